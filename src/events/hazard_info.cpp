/*
 * Keeps a shared list of markers and uses it to pass the primary role on. A primary marker
 * registers as a camera target in Start and counts down to hero offers in Update; an accepted
 * offer summons the hero and records it through MarkCountered. OnDestroy takes the marker off the
 * list and the camera, then promotes a successor.
 */
#include "events/hazard_info.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "events/hazard_stats.h"
#include "events/news_queue.h"
#include "events/target_group_controller.h"
#include "events/world_event_manager.h"

namespace game {
namespace {
struct LiveMarkers {
    std::vector<HazardInfo*> items;
};
std::vector<HazardInfo*>& Markers() { return engine::Context::Get<LiveMarkers>().items; }
}  // namespace

const std::vector<HazardInfo*>& HazardInfo::Live() { return Markers(); }

void HazardInfo::SetTemplate(const HazardTemplate& hazard) {
    hazardName = hazard.hazardName;
    sprite = hazard.sprite;
    counter = hazard.counter;
}

void HazardInfo::Inject(engine::Container& container) { container_ = &container; }

void HazardInfo::Awake() {
    Markers().push_back(this);
    listed_ = true;
}

// A marker made secondary before this runs skips the camera target; one made so later has it
// withdrawn by SetSecondary.
void HazardInfo::Start() {
    if (!secondary_) BecomeTarget();
}

void HazardInfo::BecomeTarget() {
    // A held handle means the target is already registered; registering again would overwrite the
    // only means of removing the first.
    if (removeTargetHandle_) return;
    if (TargetGroupController* tg = TargetGroupController::instance())
        removeTargetHandle_ = tg->AddTemporaryTarget(transform());
}

void HazardInfo::MarkCountered(engine::GameObject* c) {
    countered_ = c;
    if (WorldEventManager* m = WorldEventManager::instance()) m->ResetCooldown();
}

void HazardInfo::SetSecondary() {
    secondary_ = true;
    if (removeTargetHandle_) {
        // Moved out and cleared before the call, so the removal cannot run twice even if the call
        // leads back here.
        auto remove = std::move(removeTargetHandle_);
        removeTargetHandle_ = nullptr;
        remove();
    }
}

engine::GameObject* HazardInfo::SummonCounter(engine::Container* container, const HeroTemplate& hero,
                                              engine::Vec3 point) {
    if (!container || !hero.prefab.valid()) return nullptr;
    // A random direction and distance: an angle of 90 degrees with d = 3 puts the hero 3 units
    // towards negative x.
    const float a = engine::Random::RangeFloat(0, 360) * engine::kDeg2Rad;
    const float d = engine::Random::RangeFloat(1, 5);
    const engine::Vec3 at = point + engine::Vec3{-std::sin(a), 0, std::cos(a)} * d;
    engine::GameObject* made = container->Instantiate(hero.prefab, at, engine::Quat::Identity());
    ++HazardStats::Get().heroesSummoned;
    return made;
}

void HazardInfo::Update() {
    // `countered_` is a weak reference, so once the fighter is gone the countdown resumes from
    // where it stood.
    if (secondary_ || countered_) return;
    IHeroOffers* offers = IHeroOffers::global();
    if (!offers) return;
    delay_ -= engine::Time::deltaTime();
    if (delay_ > 0) return;
    delay_ = kOfferEvery;
    if (!counter) return;
    // The answer can come after the marker has been destroyed, hence the weak reference.
    engine::Ref<HazardInfo> self(this);
    offers->SetData(counter, [self](bool granted) {
        HazardInfo* h = self.Get();
        if (!granted || !h || !h->counter) return;
        h->MarkCountered(SummonCounter(h->container_, *h->counter, h->transform().position()));
    });
}

void HazardInfo::OnDestroy() {
    if (listed_) {
        // Taken off the list before the search below, so the marker cannot choose itself as
        // successor.
        auto& all = Markers();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        listed_ = false;
    }
    if (removeTargetHandle_) {
        auto remove = std::move(removeTargetHandle_);
        removeTargetHandle_ = nullptr;
        remove();
    }
    if (secondary_) return;
    for (HazardInfo* other : Markers()) {
        // The list is in creation order, so the oldest match takes over; one already due for
        // destruction would lose the role at once.
        if (other->hazardName != hazardName || other->gameObject().destroyRequested()) continue;
        other->secondary_ = false;
        other->delay_ = kFirstOffer;
        other->BecomeTarget();
        return;
    }
}

}  // namespace game
