/*
 * Records the object's position into a ring of timed points after dropping those older than the
 * trail's time, so the index runs from oldest to newest.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    while (count_ > 0 && now - points_[static_cast<size_t>(first_)].bornAt > time_) {
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
    if (!emitting_) return;
    const Vec3 here = transform().position();
    if (count_ > 0 && Vec3::Distance(GetPosition(count_ - 1), here) < minVertexDistance_) return;
    if (count_ == kMaxPoints) {
        // A full ring drops its oldest point, so a long trail shortens at its tail.
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
    points_[static_cast<size_t>((first_ + count_) % kMaxPoints)] = {here, now};
    ++count_;
}

}  // namespace engine
