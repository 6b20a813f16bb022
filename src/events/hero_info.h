#pragma once
// The mark of a counter hero: kept in the camera's view while it lives.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}

namespace game {

/// A counter hero's marker; the camera follows `visualPivot` (or the hero itself) while it lives.
class HeroInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> visualPivot;
    const char* TypeName() const override { return "HeroInfo"; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::function<void()> removeTargetHandle_;
};

/// The counter hero of the area hazards: for `lifetime` seconds it strikes down every hazard within
/// `radius` of it (horizontally) once a second, then leaves.
class HazardBuster : public engine::Component {
public:
    float lifetime = 25;     ///< [Units: s, game time]
    float radius = 25;       ///< [Units: wu]
    float strikeEvery = 1;   ///< [Units: s, game time]

    /// Hazards struck so far.
    int struck() const { return struck_; }
    const char* TypeName() const override { return "HazardBuster"; }

protected:
    void Update() override;

private:
    float age_ = 0;
    float nextStrike_ = 0;
    bool leaving_ = false;
    int struck_ = 0;
};

}  // namespace game
