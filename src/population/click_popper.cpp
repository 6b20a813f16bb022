/*
 * Turns the pointer into pops, once per frame while the game runs. Update casts a ray from the
 * camera through the pointer: a cast on the ground mask places the tap effect and the trail, and
 * PopAlong casts on the bubble mask and calls Pop on what it hits. Without swipe mode one press
 * gives one round of pops; with it each held frame gives another. Construct must supply the state
 * service before Update does anything, and the feature answer it asks for sets the mode.
 */
#include "population/click_popper.h"

#include "economy/game_state_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reactive/timers.h"
#include "engine/render/camera.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui_event_system.h"
#include "framework/ab_manager.h"
#include "population/ipoppable.h"

namespace game {

void ClickPopper::Inject(engine::Container& container) {
    Construct(container.Resolve<GameStateService>(), container.Resolve<ABManager>());
}

void ClickPopper::SetTrail(engine::TrailRenderer* trail) {
    trail_ = trail;
}

engine::TrailRenderer* ClickPopper::trail() const {
    return trail_.Get();
}

void ClickPopper::Awake() {
    bubbleMask_ = engine::LayerMask::GetMask("Bubble");
    groundMask_ = engine::LayerMask::GetMask("clickvisual");
}

void ClickPopper::Construct(GameStateService& gameStateService, ABManager& abManager) {
    gameStateService_ = &gameStateService;
    // The answer may come frames later, when this component may be gone.
    engine::Ref<ClickPopper> self = this;
    abManager.GetValue(
        "features",
        [self](const RemoteValue& features) {
            if (ClickPopper* popper = self.Get()) popper->SetSwipeEnabled(features.Contains("NewMechanic"));
        },
        "");
}

void ClickPopper::SetSwipeEnabled(bool enabled) {
    swipeEnabled_ = enabled;
    // The trail's object is switched at this moment, so a trail has to be set before the feature
    // answer arrives to be switched with it.
    if (engine::TrailRenderer* t = trail_.Get()) t->gameObject().SetActive(enabled);
}

void ClickPopper::Update() {
    if (!gameStateService_ || gameStateService_->current() != GameState::Game) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        if (!warnedNoCamera_) engine::Log::Warning("ClickPopper: no main camera, taps are ignored");
        warnedNoCamera_ = true;
        return;
    }
    const engine::Vec2 pointer = engine::Input::mousePosition();
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vec3{pointer.x, pointer.y, 1});
    engine::TrailRenderer* trail = trail_.Get();
    engine::RaycastHit ground;
    // A press on a panel or button is the interface's: nothing behind it is popped.
    const bool pressed = engine::Input::GetMouseButtonDown(0);
    const bool held = swipeEnabled_ && engine::Input::GetMouseButton(0);
    // The interface is asked only on frames with a press or a swipe; on the others nothing below
    // reads the result.
    const bool overInterface = (pressed || held) && engine::UIEventSystem::IsPointerOverUI(pointer);

    if (pressed) {
        if (!overInterface && engine::Physics::Raycast(ray, ground, kRayLength, groundMask_))
            SpawnTapEffect(ground.point + kTapEffectOffset);
        if (trail) trail->Clear();
        if (!swipeEnabled_) {
            if (!overInterface) PopAlong(ray);
            trailOn_ = false;
            return;
        }
    } else if (!swipeEnabled_) {
        trailOn_ = false;
        return;
    }

    // Swipe mode: the press frame falls through to here too, so a press pops at once.
    if (!engine::Input::GetMouseButton(0)) {
        trailOn_ = false;
        return;
    }
    // The interface blocks the pops but not the trail, which goes on following a held finger
    // across a panel.
    if (!overInterface) PopAlong(ray);
    if (trail && engine::Physics::Raycast(ray, ground, kRayLength, groundMask_)) {
        trail->transform().SetPosition(ground.point + engine::Vec3{0, kTrailHeight, 0});
        // Cleared after the move, on the first trail frame of a swipe: otherwise a streak would
        // run from where the last swipe ended to the new point.
        if (!trailOn_) trail->Clear();
        trailOn_ = true;
    }
}

void ClickPopper::PopAlong(const engine::Ray& ray) {
    const int count =
        engine::Physics::RaycastNonAlloc(ray, hitArray_.data(), kMaxHits, kRayLength, bubbleMask_);
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = hitArray_[static_cast<size_t>(i)].collider;
        if (!collider) continue;
        // Pop can reach the same bubble repeatedly, through two colliders on one ray or on
        // successive frames of a held swipe, so implementations must bear repeated calls.
        if (IPoppable* poppable = collider->gameObject().GetComponentInParent<IPoppable>()) poppable->Pop();
    }
}

void ClickPopper::SpawnTapEffect(engine::Vec3 at) {
    if (!particleSystem.valid()) return;
    engine::GameObject* effect = particleSystem.Instantiate(at, engine::Quat::Identity());
    engine::Ref<engine::GameObject> ref = effect;
    // The Ref keeps the callback from touching an effect that was destroyed before its time was
    // up, for instance with its scene.
    engine::Timer(kTapEffectSeconds).Subscribe([ref](const engine::Unit&) {
        if (engine::GameObject* o = ref.Get()) engine::Destroy(o);
    });
}

}  // namespace game
