/*
 * Awake finds or adds the target group and enrols four corner objects in it, and Update then moves
 * those corners to the population's current bounds. Other code reaches the controller through a
 * static reference and joins extra members with AddTemporaryTarget, which needs the group stored
 * by Awake. The corners belong to this controller and are destroyed with it.
 */
#include "events/target_group_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "population/human.h"
#include "population/population_grid.h"

namespace game {

void TargetGroupController::Awake() {
    instance_ = this;
    engine::TargetGroup* group = gameObject().GetComponent<engine::TargetGroup>();
    if (!group) {
        engine::Log::Warning("TargetGroupController on '" + gameObject().name() +
                             "' found no TargetGroup on its object and adds one");
        group = gameObject().AddComponent<engine::TargetGroup>();
    }
    targetGroup_ = group;
    for (engine::Ref<engine::GameObject>& dummy : dummies_) {
        engine::GameObject* corner = engine::GameObject::Create(kDummyName);
        group->AddMember(corner->transform(), kWeight, kRadius);
        dummy = corner;
    }
}

void TargetGroupController::Update() {
    const PopulationGrid& grid = Human::Grid();
    // Each point is the middle of an edge, not a corner of the box: X 0..100, Z 20..60 and
    // groundOffset 5 give (100, 5, 40), (0, 5, 40), (50, 5, 20) and (50, 5, 60).
    const float mx = (grid.PopMinX + grid.PopMaxX) / 2;
    const float mz = (grid.PopMinZ + grid.PopMaxZ) / 2;
    const engine::Vec3 corners[4] = {{grid.PopMaxX, groundOffset, mz},
                                     {grid.PopMinX, groundOffset, mz},
                                     {mx, groundOffset, grid.PopMinZ},
                                     {mx, groundOffset, grid.PopMaxZ}};
    for (size_t i = 0; i < dummies_.size(); ++i)
        if (engine::GameObject* d = dummies_[i].Get()) d->transform().SetPosition(corners[i]);
}

void TargetGroupController::OnDestroy() {
    // Another controller may have taken over the reference since, so only its current holder
    // clears it.
    if (instance_.Get() == this) instance_.Reset();
    for (engine::Ref<engine::GameObject>& dummy : dummies_)
        if (engine::GameObject* d = dummy.Get()) engine::Destroy(d);
}

std::function<void()> TargetGroupController::AddTemporaryTarget(engine::Transform& target) {
    engine::TargetGroup* group = targetGroup_.Get();
    // Callers get a callable that does nothing, because invoking an empty std::function would
    // throw.
    if (!group) return [] {};
    group->AddMember(target, kWeight, kRadius);
    engine::Ref<engine::TargetGroup> groupRef(group);
    engine::Ref<engine::GameObject> targetRef(&target.gameObject());
    return [groupRef, targetRef] {
        if (engine::TargetGroup* g = groupRef.Get()) g->RemoveMember(targetRef);
    };
}

}  // namespace game
