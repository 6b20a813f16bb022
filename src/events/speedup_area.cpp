/*
 * Turns taps into a burst of game speed that fades out. Start takes a time handle, OnPointerDown
 * notes the moment of an accepted tap, and Update works out the handle's modifier and the prompt's
 * fade from the time since then. The tap also grows a shockwave, which a watching coroutine
 * shrinks again once the time scale is back near normal. Taps are timed in real time, so the burst
 * does not shorten itself.
 */
#include "events/speedup_area.h"

#include <algorithm>
#include <cmath>

#include "economy/game_state_service.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_text.h"
#include "framework/haptic_service.h"
#include "framework/time_manager.h"

namespace game {
namespace tw = engine::tween;

namespace {
// Shared by all zones of one engine context, so the count outlives a single zone.
struct SpeedupStats {
    int64_t taps = 0;
    void ResetForTests() { taps = 0; }
};
}  // namespace

int64_t SpeedupArea::AcceptedTaps() { return engine::Context::Get<SpeedupStats>().taps; }

void SpeedupArea::Inject(engine::Container& container) {
    Construct(container.Resolve<GameStateService>(), container.Resolve<HapticService>());
}

void SpeedupArea::Construct(GameStateService& gameStateService, HapticService& hapticService) {
    gameState_ = &gameStateService;
    haptics_ = &hapticService;
}

void SpeedupArea::Start() {
    // Kept for the zone's whole life; a value of 1 changes nothing.
    timeHandle_ = TimeManager::GetActiveHandle(1, 0);
    // Puts the last tap a full falloff in the past, so the zone starts without a burst.
    lastTap_ = -falloffTime;
    started_ = true;
    if (engine::UIText* p = prompt.Get()) promptScale_ = p->transform().localScale();
    if (engine::GameObject* s = shockwave.Get()) s->SetActive(false);
}

void SpeedupArea::OnDisable() {
    // Hidden mid-burst (the HUD goes with the state), the zone stops updating its share: leave it neutral.
    if (timeHandle_) timeHandle_->SetModifier(1);
}

void SpeedupArea::OnDestroy() {
    // A zone that goes gives its handle back, so the manager can stop recalculating.
    if (timeHandle_) timeHandle_->EaseOut(0);
    timeHandle_.reset();
    if (shockWatch_) shockWatch_->Stop();
}

void SpeedupArea::OnPointerDown(engine::Vec2 screen) {
    if (!started_ || !gameState_ || gameState_->current() != GameState::Game) return;
    const float now = engine::Time::realtimeSinceStartup();
    // The gap must be longer than minWait. A refused tap leaves lastTap_ alone, so fast tapping
    // still gets one through each time the wait has passed.
    if (!(now - lastTap_ > minWait)) return;
    lastTap_ = now;
    ++engine::Context::Get<SpeedupStats>().taps;
    if (haptics_) haptics_->Impact(HapticImpactType::Medium);
    ShowShockwave(screen);
}

void SpeedupArea::ShowShockwave(engine::Vec2 screen) {
    engine::GameObject* s = shockwave.Get();
    if (!s) return;
    s->SetActive(true);
    engine::Transform& t = s->transform();
    t.SetPosition({screen.x, screen.y, t.position().z});
    // A shrink from the previous wave may still be running and would fight the new growth.
    shockTween_.Kill();
    t.SetLocalScale({});
    shockTween_ = tw::DOScale(t, 1.0f, kShockwaveSeconds).SetUpdate(true);
    // An older watch left running could hide the new wave too early.
    if (shockWatch_) shockWatch_->Stop();
    engine::Ref<SpeedupArea> self(this);
    // The tap has not reached the time handle yet, as Update sets the modifier after this returns;
    // the short first step leaves time for that before the open-ended wait.
    shockWatch_ = CoroutineBuilder::Duration(this, 0.1f)
                      ->ContinueWithInfinite()
                      ->AddCompleteConditions([](float) { return engine::Time::timeScale() < kBackToNormal; })
                      ->AddOnComplete([self](float) {
                          if (SpeedupArea* a = self.Get()) a->HideShockwave();
                      })
                      ->Run();
}

void SpeedupArea::HideShockwave() {
    engine::GameObject* s = shockwave.Get();
    if (!s) return;
    shockTween_.Kill();
    // Lets the callback check that the shockwave still exists when the shrink ends.
    engine::Ref<engine::GameObject> ref(s);
    shockTween_ = tw::DOScale(s->transform(), 0.0f, kShockwaveSeconds).SetUpdate(true).OnComplete([ref] {
        if (engine::GameObject* o = ref.Get()) o->SetActive(false);
    });
}

// Presses are handled before the modifier is worked out, so a tap speeds the game up in the same
// frame.
void SpeedupArea::Update() {
    if (!started_) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vec2 at = engine::Input::mousePosition();
        const auto* rect = gameObject().GetComponent<engine::RectTransform>();
        // A press on a panel or button belongs to it, not to the zone beneath.
        if ((!rect || rect->ContainsScreenPoint(at)) && !engine::UIEventSystem::IsPointerOverUI(at)) OnPointerDown(at);
    }
    const float now = engine::Time::realtimeSinceStartup();
    const float remaining = std::max(0.0f, lastTap_ + falloffTime - now);
    // Full strength for the first two thirds of the falloff, then a straight fade. With
    // falloffTime 3, 2 s left gives 2, clamped to 1, and 0.5 s left gives 0.5; a speedup of 1 then
    // makes the modifier 1.5.
    const float k = falloffTime > 0 ? std::clamp(remaining / falloffTime * 3, 0.0f, 1.0f) : 0.0f;
    if (timeHandle_) timeHandle_->SetModifier(1 + k * speedup);
    if (engine::UIText* p = prompt.Get()) {
        engine::Color c = p->color();
        // A tap hides the prompt, which fades back over one second after textDelay: with a delay
        // of 2, the alpha is 0.25 at 2.25 s.
        c.a = std::clamp(now - lastTap_ - textDelay, 0.0f, 1.0f);
        p->SetColor(c);
        // Swings between 0.9 and 1.1 every 2 s, applied to the scale saved in Start so the changes
        // do not build up.
        const float pulse = 1 + 0.1f * std::sin(now * engine::kPi);
        p->transform().SetLocalScale(promptScale_ * pulse);
    }
}

}  // namespace game
