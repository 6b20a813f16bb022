#pragma once
// The powers of the flying heroes. A field is a component on its hero, disabled until the player has
// watched an advertisement for the hero; then, for 45 s, it casts every `cooldownDuration` seconds of game
// time around the hero: cupid makes the women of the cells around it pregnant, the bat strikes a murderer
// with a flickering beam, the super hero strikes every hazard within `radius`. The cooldown runs only
// while the field is enabled; a cast's beam and shrinking finish even if the field is disabled meanwhile
// (they are routines and tweens of the hero's object, which stays active).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class ShapeRenderer;
}  // namespace engine

namespace game {

class HazardInfo;

/// A straight beam between two world points, drawn by a cylinder child stretched between them. The near
/// end is where the beam's own object stands when it is drawn.
class BeamLine : public engine::Component {
public:
    /// [Units: wu] Thickness of the beam.
    float width = 0.35f;
    /// Editor field: the cylinder that draws the beam (a child; it is shown and hidden with the beam).
    engine::Ref<engine::ShapeRenderer> ray;

    /// Draws the beam from this object's position to `to` (world space), without showing or hiding it.
    void DrawTo(engine::Vec3 to);
    void Show(bool shown);
    bool shown() const;
    engine::Vec3 from() const { return from_; }
    engine::Vec3 to() const { return to_; }

    const char* TypeName() const override { return "BeamLine"; }

private:
    engine::Vec3 from_, to_;
};

/// What every field shares: the cooldown between casts and the per-frame step that casts.
class HeroField : public engine::Component {
public:
    /// [Units: s, game time] Between two casts.
    float cooldownDuration = 10;
    /// [Units: wu] Reach of a cast; its meaning depends on the kind.
    float radius = 10;
    /// Editor field, may be empty: shown while the field is enabled (its aura).
    engine::Ref<engine::GameObject> aura;

    /// [Units: s] Until the next cast may happen.
    float cooldown() const { return cooldown_; }
    /// Casts that acted.
    int casts() const { return casts_; }
    virtual void OnClick() {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// One cast; true when it acted, and the cooldown starts again. False: nothing to act on, and the
    /// field looks again on the next frame.
    virtual bool Cast() = 0;

    float cooldown_ = 0;
    int casts_ = 0;
};

/// Cupid: every person registered in the square of grid cells around the hero gets a magic pregnancy
/// (which leaves men, girls and women already expecting as they are). It casts on every cooldown, with
/// people around or not.
class CupidField : public HeroField {
public:
    /// The cells a cast covers on each side of the hero's cell: ceil(radius / 10).
    int32_t CellReach() const;
    const char* TypeName() const override { return "CupidField"; }

protected:
    bool Cast() override;
};

/// The bat: one murderer in the scene is struck by a beam that blinks four times, then shrinks away.
/// With none, nothing happens and it looks again on the next frame.
class BatField : public HeroField {
public:
    /// [Units: s, game time] One blink of the beam (shown in its second half); four blinks in all.
    static constexpr float kBlink = 0.5f;
    static constexpr int kBlinks = 4;
    /// [Units: s, game time] After each blink, before the murderer shrinks (the first blink's ends it).
    static constexpr float kAfterBlink = 0.1f;
    /// [Units: s, game time]
    static constexpr float kShrink = 1.0f;

    engine::Ref<BeamLine> lineRenderer;
    const char* TypeName() const override { return "BatField"; }

protected:
    bool Cast() override;
};

/// The super hero: every hazard within `radius` (horizontally) is struck by the beam for 0.65 s and then
/// shrinks away. All hazards in range are struck at once and share the one beam.
class SuperField : public HeroField {
public:
    /// [Units: s, game time]
    static constexpr float kStrike = 0.65f;
    static constexpr float kShrink = 1.0f;

    engine::Ref<BeamLine> lineRenderer;
    const char* TypeName() const override { return "SuperField"; }

protected:
    bool Cast() override;

private:
    void Strike(HazardInfo& hazard);
};

}  // namespace game
