/*
 * Keeps the members a camera should frame and computes the box around those that count, meaning
 * alive with a weight above 0. Adding and removing purge members whose object is gone, while the
 * const queries only skip them. An index from FindMember therefore holds only until the next
 * change.
 */
#include "engine/render/target_group.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"

namespace engine {

void TargetGroup::AddMember(Transform& target, float weight, float radius) {
    // The negated >= comparisons refuse NaN as well as negative values.
    if (!(weight >= 0) || !std::isfinite(weight) || !(radius >= 0) || !std::isfinite(radius))
        throw std::invalid_argument(
            "TargetGroup::AddMember: weight and radius must be finite and >= 0, got " +
            std::to_string(weight) + " and " + std::to_string(radius));
    // Purging shifts entries, so it comes before the search that yields an index.
    DropDead();
    Ref<GameObject> ref(&target.gameObject());
    const int i = FindMember(ref);
    if (i >= 0) {
        targets_[static_cast<size_t>(i)].weight = weight;
        targets_[static_cast<size_t>(i)].radius = radius;
        return;
    }
    targets_.push_back(Target{ref, weight, radius});
}

void TargetGroup::RemoveMember(const Ref<GameObject>& target) {
    const int i = FindMember(target);
    // Erased before the purge, which could move another member to index i.
    if (i >= 0) targets_.erase(targets_.begin() + i);
    DropDead();
}

void TargetGroup::RemoveMember(Transform& target) {
    RemoveMember(Ref<GameObject>(&target.gameObject()));
}

int TargetGroup::FindMember(const Ref<GameObject>& target) const {
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].object.SameSlot(target)) return static_cast<int>(i);
    return -1;
}

void TargetGroup::DropDead() {
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return !t.object; }),
        targets_.end());
}

int TargetGroup::framedCount() const {
    int n = 0;
    for (const Target& t : targets_)
        if (t.weight > 0 && t.object) ++n;
    return n;
}

// Leaves min and max untouched when it returns false. Members at x = 0 with radius 1 and x = 10
// with radius 2 give an x range of -1 to 12.
bool TargetGroup::FramedBounds(Vec3& min, Vec3& max) const {
    bool any = false;
    for (const Target& t : targets_) {
        GameObject* o = t.object.Get();
        if (!o || !(t.weight > 0)) continue;
        const Vec3 p = o->transform().position();
        const Vec3 r{t.radius, t.radius, t.radius};
        const Vec3 lo = p - r, hi = p + r;
        // The first framed member sets the box, so whatever the caller had in min and max has no
        // influence.
        if (!any) {
            min = lo;
            max = hi;
            any = true;
            continue;
        }
        min = {std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z)};
        max = {std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z)};
    }
    return any;
}

}  // namespace engine
