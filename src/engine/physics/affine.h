#pragma once
// A 3x4 affine map (linear part + translation) built from a transform chain, so colliders can test a ray in
// their own local space: the map is linear, so the ray parameter is the same on both sides.

#include "engine/core/math.h"

namespace engine {

class Transform;

/// x -> m * x + t. Row-major 3x3 linear part.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    /// Local-to-world map of a transform, parents included.
    static Affine LocalToWorld(const Transform& transform);
    static Affine FromTRS(Vec3 position, Quat rotation, Vec3 scale);

    Vec3 ApplyPoint(Vec3 p) const { return ApplyVector(p) + t; }
    Vec3 ApplyVector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    /// The transpose of the linear part applied to v (turns local normals into world ones when used on the
    /// inverse map).
    Vec3 ApplyTransposed(Vec3 v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    Affine operator*(const Affine& o) const;
    /// False when the linear part is singular (a zero scale), which flattens a collider to nothing.
    bool Inverse(Affine& out) const;
};

}  // namespace engine
