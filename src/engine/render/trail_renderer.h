#pragma once
// A trail left behind a moving object: the positions it passed through during the last `time` seconds,
// for the renderer to draw as a ribbon. Storage is a fixed ring made once, so a trail that follows a
// finger every frame allocates nothing.

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_list.h"

namespace engine {

/// Records where its object has been (game time), oldest first; Clear starts it afresh.
class TrailRenderer : public Component {
public:
    /// Points kept at most; the oldest is dropped when a new one would not fit.
    static constexpr int kMaxPoints = 128;

    /// [Units: s] How long a point stays. [Limit: >= 0]
    float time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds > 0 ? seconds : 0; }
    /// [Units: wu] A new point is added once the object is this far from the newest one. [Limit: >= 0]
    float minVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float distance) { minVertexDistance_ = distance > 0 ? distance : 0; }
    /// While false no points are added (the old ones still expire).
    bool emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }

    /// Drops every point.
    void Clear() { count_ = 0; }
    int positionCount() const { return count_; }
    /// Point i, 0 being the oldest; i in [0, positionCount()).
    Vec3 GetPosition(int i) const { return points_[static_cast<size_t>((first_ + i) % kMaxPoints)].position; }

    const char* TypeName() const override { return "TrailRenderer"; }

    /// [Units: wu] Ribbon width at the newest point; it narrows to nothing at the oldest. [Limit: >= 0]
    float width = 0.8f;
    /// Ribbon colour at the newest point; it fades out towards the oldest.
    Color color{1, 1, 1, 0.9f};

    /// Every enabled trail on an active object (unordered), for the drawer.
    static const std::vector<TrailRenderer*>& enabledTrails() { return RenderList<TrailRenderer>::items(); }

protected:
    void OnEnable() override {
        Clear();
        RenderList<TrailRenderer>::Add(this);
    }
    void OnDisable() override { RenderList<TrailRenderer>::Remove(this); }
    void OnDestroy() override { RenderList<TrailRenderer>::Remove(this); }
    void LateUpdate() override;

private:
    friend class RenderList<TrailRenderer>;
    int32_t renderListIndex_ = -1;
    struct Point {
        Vec3 position;
        float bornAt = 0;
    };
    std::array<Point, kMaxPoints> points_{};
    int first_ = 0;
    int count_ = 0;
    float time_ = 0.5f;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
};

}  // namespace engine
