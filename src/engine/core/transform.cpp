/*
 * Computes world placement on demand by walking the parent chain, with no cached world values, so
 * a write to a parent shows up in its descendants at the next read. World setters convert into the
 * parent's space and store local values. Writes that can move a watched transform then pass a
 * number from one shared counter down the tree, which lets an outside system see what moved.
 * Re-parenting edits both child lists, restores or keeps the placement, and refreshes the owner's
 * active state.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

Vec3 Transform::position() const {
    Vec3 p = localPosition_;
    // Each step applies scale, then rotation, then translation, nearest parent first. A local
    // (1,0,0) under an unrotated root at (5,0,0) with scale 2 becomes (2,0,0), then (7,0,0).
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localRotation_ * Vec3::Scale(p, t->localScale_) + t->localPosition_;
    return p;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    PositionWritten();
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quat world) {
    // Normalizing keeps rounding in the product from leaving a quaternion that is no longer of
    // unit length.
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
    PoseWrittenAbove();
}

void Transform::SetPositionAndRotation(Vec3 world, const Quat* worldRotation) {
    if (!parent_) {
        localPosition_ = world;
        if (worldRotation) localRotation_ = *worldRotation;
    } else {
        localPosition_ = parent_->InverseTransformPoint(world);
        if (worldRotation) localRotation_ = (parent_->rotation().Inverse() * *worldRotation).Normalized();
    }
    // This one call covers the rotation too, since it stamps this transform and the watched ones
    // below it.
    PositionWritten();
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale_);
    return s;
}

void Transform::LookAt(Vec3 worldPoint) {
    Vec3 d = worldPoint - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation_ * Vec3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    // A zero scale flattens its axis and has no inverse; returning 0 there keeps infinities and
    // NaN out of stored positions.
    auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safe(p.x, localScale_.x), safe(p.y, localScale_.y), safe(p.z, localScale_.z)};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Both must be read before parent_ changes, because they are computed through the old chain.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Even when the world placement stays, it is recomputed through the new parents and may round.
    if (positionStamp_ || watchedBelow_) {
        MarkAncestorsWatched();
        StampWatched(true);
    }
    // A root has no parent to switch it off, so it counts as being under an active one.
    owner_->RefreshActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

// Stamps at once, so a new watcher sees the transform as moved without waiting for a write.
void Transform::WatchPosition(uint64_t* stamp) {
    positionStamp_ = stamp;
    if (!stamp) return;
    *stamp = ++positionWrites_;
    MarkAncestorsWatched();
}

void Transform::MarkAncestorsWatched() {
    // An ancestor already marked has its own ancestors marked.
    for (Transform* t = parent_; t && !t->watchedBelow_; t = t->parent_) t->watchedBelow_ = true;
}

// One number serves the whole pass, so everything moved by the same write carries the same stamp.
void Transform::StampWatched(bool self) {
    const uint64_t n = ++positionWrites_;
    if (self) StampSubtree(n);
    else StampChildren(n);
}

void Transform::StampSubtree(uint64_t n) {
    if (positionStamp_) *positionStamp_ = n;
    StampChildren(n);
}

// An unmarked node has nothing watched beneath it, so the walk stops there and skips that whole
// subtree.
void Transform::StampChildren(uint64_t n) {
    if (watchedBelow_)
        for (Transform* child : children_) child->StampSubtree(n);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
