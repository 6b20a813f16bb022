#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the parent-child tree.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

/// The placement of one GameObject; owned by it. World values are computed through the parent chain.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        PositionWritten();
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = q;
        PoseWrittenAbove();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        PoseWrittenAbove();
    }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    /// SetPosition, then SetRotation(*worldRotation) unless it is null, storing the same values bit for bit
    /// with one call and one pass over the parent chain (the navigation's write-back of moved walkers).
    void SetPositionAndRotation(Vec3 world, const Quat* worldRotation);
    /// Asks for the lines SetPositionAndRotation touches (a hint, for a pass that writes many transforms).
    void PrefetchPose() const {
        __builtin_prefetch(&parent_, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&localRotation_ + 1) - 1, 1);
    }
    Vec3 lossyScale() const;
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void LookAt(Vec3 worldPoint);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Makes room for `count` children, so that parenting up to that many later allocates nothing.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();

    /// From now on every write that may move this transform's world position (its own position, its
    /// re-parenting, any ancestor's position, rotation, scale or re-parenting) stores a number larger than
    /// any PositionWrites() returned before it into *stamp, which must outlive the watch; null ends it.
    /// Lets a system that keeps many transforms in its own arrays tell which of them moved without
    /// reading them.
    void WatchPosition(uint64_t* stamp);
    /// The number the latest watched write stored.
    static uint64_t PositionWrites() { return positionWrites_; }

private:
    friend class GameObject;
    friend class Scene;
    void PositionWritten() {
        if (positionStamp_ || watchedBelow_) StampWatched(true);
    }
    // A rotation or scale moves the children only.
    void PoseWrittenAbove() {
        if (watchedBelow_) StampWatched(false);
    }
    void StampWatched(bool self);
    void StampSubtree(uint64_t n);
    void StampChildren(uint64_t n);
    void MarkAncestorsWatched();

    // What a moved walker's write-back reads and writes (the parent, the watch, its mark and the position
    // and rotation) lies in the first 48 bytes, which PrefetchPose asks for.
    Transform* parent_ = nullptr;
    uint64_t* positionStamp_ = nullptr;
    // Some descendant is or was watched (never cleared: a write here then only walks the children once
    // too often).
    bool watchedBelow_ = false;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    GameObject* owner_;
    std::vector<Transform*> children_;
    static inline uint64_t positionWrites_ = 0;
};

}  // namespace engine
