#pragma once
// Keeps the camera's target group on the whole population and on whatever hazards and heroes join it.
// Four invisible corner objects ("tgDummy") follow the edges of the population's bounding box (the grid's
// PopMinX..PopMaxX, PopMinZ..PopMaxZ) at `groundOffset` height every frame, so the framing camera widens
// as people spread; hazards and heroes add themselves for as long as they live.

#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/target_group.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The scene's camera-target controller (one per scene, on the target group's object).
class TargetGroupController : public engine::Component {
public:
    /// Name of the corner objects.
    static constexpr const char* kDummyName = "tgDummy";
    /// Weight and radius (world units) of every member this controller adds.
    static constexpr float kWeight = 1;
    static constexpr float kRadius = 5;

    /// [Units: wu] Height of the corner points.
    float groundOffset = 5;

    /// The live controller, or null: callers test it before adding targets.
    static TargetGroupController* instance() { return instance_.Get(); }

    /// Adds `target` to the group (weight 1, radius 5) and returns the call that removes it again. The
    /// callback is safe to call at any time: after the target or the controller is gone, or twice, it does
    /// nothing.
    std::function<void()> AddTemporaryTarget(engine::Transform& target);

    engine::TargetGroup* targetGroup() const { return targetGroup_.Get(); }
    /// The corner points: max-x, min-x, min-z and max-z edge, in that order.
    const std::array<engine::Ref<engine::GameObject>, 4>& dummies() const { return dummies_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<TargetGroupController> instance_;
    engine::Ref<engine::TargetGroup> targetGroup_;
    std::array<engine::Ref<engine::GameObject>, 4> dummies_;
};

}  // namespace game
