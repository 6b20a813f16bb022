/*
 * Builds, chains and inverts the maps that carry points between an object's local space and the
 * world. LocalToWorld folds FromTRS maps up the parent chain with operator*, and Inverse gives the
 * way back.
 */
#include "engine/physics/affine.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Affine Affine::FromTRS(Vec3 position, Quat rotation, Vec3 scale) {
    Affine a;
    // Each column is where a scaled local axis lands: scale (2, 1, 1) without rotation makes the
    // first column (2, 0, 0).
    const Vec3 cols[3] = {rotation * Vec3{scale.x, 0, 0}, rotation * Vec3{0, scale.y, 0},
                          rotation * Vec3{0, 0, scale.z}};
    for (int c = 0; c < 3; ++c) {
        a.m[0][c] = cols[c].x;
        a.m[1][c] = cols[c].y;
        a.m[2][c] = cols[c].z;
    }
    a.t = position;
    return a;
}

Affine Affine::LocalToWorld(const Transform& transform) {
    Affine a = FromTRS(transform.localPosition(), transform.localRotation(), transform.localScale());
    // Parents multiply from the left, so the object's own map applies first and the root's last.
    for (const Transform* p = transform.parent(); p; p = p->parent())
        a = FromTRS(p->localPosition(), p->localRotation(), p->localScale()) * a;
    return a;
}

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    r.t = ApplyPoint(o.t);
    return r;
}

bool Affine::Inverse(Affine& out) const {
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // Cofactors over the determinant. On failure out is left untouched; on success it must be a
    // different object, as m is still read while out is written.
    if (!std::isfinite(det) || std::fabs(det) < 1e-20f) return false;
    const float inv = 1.0f / det;
    out.m[0][0] = c00 * inv;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out.m[1][0] = c01 * inv;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out.m[2][0] = c02 * inv;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    // Needs the finished inverse linear part: x = inv(m) * (y - t), so the offset is -inv(m) * t.
    out.t = -out.ApplyVector(t);
    return true;
}

}  // namespace engine
