#pragma once
// Turns its object to face a weighted set of source objects: each LateUpdate the forward axis (+z) points
// at the weighted mean of the live sources' world positions (weights above 0 only), rolled so the object's
// up follows the world-up object's up axis, or the world's up without one. Inactive (the default) or with
// no usable source it leaves the rotation alone. Runs in LateUpdate so it sees the frame's final camera.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

/// Aims its object at weighted sources, with an optional world-up object; switched on and off.
class LookAtConstraint : public Component {
public:
    /// One source: an object held by checked reference (a destroyed one is skipped) and its weight.
    struct Source {
        Ref<GameObject> object;
        float weight = 1;
    };

    /// Appends a source and returns its index. Throws std::invalid_argument for a negative or non-finite
    /// weight.
    int AddSource(Transform& source, float weight);
    /// Replaces source `index`. Throws std::out_of_range for an index that names no source.
    void SetSource(int index, Transform& source, float weight);
    /// Removes source `index`. Throws std::out_of_range for an index that names no source.
    void RemoveSource(int index);
    int sourceCount() const { return static_cast<int>(sources_.size()); }
    const Source& GetSource(int index) const;

    /// The object whose up axis the constrained object's up follows; null uses the world's up.
    void SetWorldUpObject(Transform* up);
    Transform* worldUpObject() const;

    bool constraintActive() const { return active_; }
    void SetConstraintActive(bool active) { active_ = active; }

    /// Aims now (what LateUpdate does); false when inactive or no source can be aimed at.
    bool Apply();

protected:
    void LateUpdate() override { Apply(); }

private:
    void CheckIndex(int index, const char* what) const;
    static void CheckWeight(float weight, const char* what);

    std::vector<Source> sources_;
    Ref<GameObject> worldUp_;
    bool active_ = false;
};

}  // namespace engine
