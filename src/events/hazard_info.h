#pragma once
// The marker every hazard carries: what the news flash and the heroes need to know of it, the camera
// keeping it in view while it lives, and the offers of its counter hero while nobody fights it. Only one
// marker per hazard kind is primary at a time (the ones made by spreading are secondary), so an outbreak
// makes one offer and one camera target; when the primary goes, a secondary one of its kind takes over.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "events/hazard_template.h"
#include "population/hazard_marker.h"

namespace engine {
class Container;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// A hazard's marker (see above); the area start-up clears hazards through its base.
class HazardInfo : public HazardMarker {
public:
    /// [Units: s, game time] First offer after creation or promotion, then the pause between offers.
    static constexpr float kFirstOffer = 5.0f;
    static constexpr float kOfferEvery = 30.0f;

    std::string hazardName;
    std::string sprite;
    std::shared_ptr<const HeroTemplate> counter;
    /// The point heroes aim at; the marker's own object when unset.
    engine::Ref<engine::GameObject> visualPivot;
    /// A hero has struck it down; it is shrinking away.
    bool struck = false;

    /// Takes the template's marker data.
    void SetTemplate(const HazardTemplate& hazard);
    void Inject(engine::Container& container) override;
    /// `c` fights this hazard (offers stop while it exists); restarts the world events' cooldown.
    void MarkCountered(engine::GameObject* c);
    /// Made by spreading: no camera target, no offers, until promoted.
    void SetSecondary();
    bool secondary() const { return secondary_; }
    float delay() const { return delay_; }
    engine::GameObject* countered() const { return countered_.Get(); }
    /// Creates the counter hero 1 to 5 units from `point` and returns it (null without a container).
    static engine::GameObject* SummonCounter(engine::Container* container, const HeroTemplate& hero,
                                             engine::Vec3 point);

    /// The markers alive now, oldest first.
    static const std::vector<HazardInfo*>& Live();

    const char* TypeName() const override { return "HazardInfo"; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BecomeTarget();

    engine::Ref<engine::GameObject> countered_;
    float delay_ = kFirstOffer;
    bool secondary_ = false;
    bool listed_ = false;
    engine::Container* container_ = nullptr;
    std::function<void()> removeTargetHandle_;
};

}  // namespace game
