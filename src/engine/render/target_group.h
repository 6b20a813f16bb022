#pragma once
// A set of weighted points with radii for a camera to frame (see TargetGroupFramer). Members are held by
// checked reference: one whose object is destroyed is skipped and dropped on the next change of the set.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

/// The weighted transforms a framing camera keeps in view.
class TargetGroup : public Component {
public:
    /// One member: a sphere of `radius` world units around the object's world position. Only members
    /// with a weight above 0 are framed.
    struct Target {
        Ref<GameObject> object;
        float weight = 1;
        float radius = 1;
    };

    /// Adds `target`, or updates its weight and radius if it is a member already. Throws
    /// std::invalid_argument for a weight or radius that is negative or not finite.
    void AddMember(Transform& target, float weight, float radius);
    /// Removes the member for this object, if there is one; removing a non-member does nothing. The
    /// object may already be destroyed.
    void RemoveMember(const Ref<GameObject>& target);
    void RemoveMember(Transform& target);
    /// Index of the member for the object, or -1.
    int FindMember(const Ref<GameObject>& target) const;

    /// Every member, dead ones included until the next change.
    const std::vector<Target>& targets() const { return targets_; }
    /// Live members with a weight above 0.
    int framedCount() const;
    /// The box around every framed member's sphere; false when there is none.
    bool FramedBounds(Vec3& min, Vec3& max) const;

private:
    void DropDead();
    std::vector<Target> targets_;
};

}  // namespace engine
