#pragma once
// The two things the simulation needs from the HUD, kept as process-wide statics so that people, coins
// and bubbles (which sit below the HUD) can reach them: the point flying coins end at, and the tutorial
// step counter. The HUD writes them when it is built; tap bubbles advance the counter.

#include <cstdint>

#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The HUD's shared statics: coin target and tutorial progress.
class HudLink {
public:
    /// Where flying coins end (the last built HUD's coin target); null when none is set or it is gone.
    static engine::Transform* CoinTarget();
    /// Null clears it.
    static void SetCoinTarget(engine::Transform* target);

    /// The tutorial step counter: 0 at process start, +1 per upgrade bought or earned, 100 once the
    /// tutorial is done. Not saved.
    static int32_t tutorialProgress() { return tutorialProgress_; }
    static void SetTutorialProgress(int32_t value) { tutorialProgress_ = value; }
    /// Adds 1 to tutorialProgress.
    static void AdvanceTutorial() { ++tutorialProgress_; }

private:
    static inline engine::Ref<engine::GameObject> coinTarget_;
    static inline int32_t tutorialProgress_ = 0;
};

}  // namespace game
