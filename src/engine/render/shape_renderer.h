#pragma once
// A simple solid drawn instanced: the primitives landmarks are built from and the shapes of effects
// (hearts, bubbles, sparks). A shape can also stand for a small particle effect: several copies of it
// moving around the object, computed by the drawer from the clock, so an effect costs no objects.

#include <cstdint>
#include <vector>

#include "engine/render/render_list.h"
#include "engine/render/renderer.h"

namespace engine {

/// The meshes a ShapeRenderer can draw; each fits the unit box around the origin (base at y = -0.5).
enum class Shape : uint8_t { Cube, Cylinder, Cone, Sphere, Pyramid, Heart, Coin, Spark, Ring, Count };

/// How the copies of a particle shape move.
enum class ParticleMotion : uint8_t {
    None,  ///< One copy at the object's placement.
    Rise,  ///< Copies drift up from around the object and shrink away, looping while enabled.
    Burst  ///< Copies fly outwards once from the moment the object is enabled, shrinking to nothing.
};

/// Draws `shape` at its object's placement in `color` (translucent when alpha < 1).
class ShapeRenderer : public Renderer {
public:
    static const std::vector<ShapeRenderer*>& enabledShapes() { return RenderList<ShapeRenderer>::items(); }

    Shape shape = Shape::Cube;
    Color color = Color::White();

    /// Particle settings (ignored with ParticleMotion::None).
    ParticleMotion motion = ParticleMotion::None;
    int particleCount = 6;        ///< Copies drawn. [Limit: 1..64]
    float particleSize = 0.4f;    ///< Copy size relative to the object's scale.
    float spread = 1.0f;          ///< [Units: local units] Radius the copies start in (Rise) or reach (Burst).
    float rise = 2.0f;            ///< [Units: local units] Height a copy climbs during one period.
    float period = 1.2f;          ///< [Units: s, game time] One copy's life.

    /// Game time at which the object was last enabled (bursts start there).
    float enabledAt() const { return enabledAt_; }

    Bounds localBounds() const override;
    const char* TypeName() const override { return "ShapeRenderer"; }

protected:
    void OnEnable() override;
    void OnDisable() override { RenderList<ShapeRenderer>::Remove(this); }
    void OnDestroy() override { RenderList<ShapeRenderer>::Remove(this); }

private:
    friend class RenderList<ShapeRenderer>;
    float enabledAt_ = 0;
    int32_t renderListIndex_ = -1;
};

}  // namespace engine
