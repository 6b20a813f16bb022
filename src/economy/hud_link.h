#pragma once
// The two things the simulation needs from the HUD, kept process-wide (in the engine context) so that people, coins
// and bubbles (which sit below the HUD) can reach them: the point flying coins end at, and the tutorial
// step counter. The HUD writes them when it is built; tap bubbles advance the counter.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/context.h"
#include "engine/core/object.h"
#include "engine/render/screen.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The HUD's shared state: coin target and tutorial progress.
class HudLink {
public:
    /// Where flying coins end (the last built HUD's coin target); null when none is set or it is gone.
    static engine::Transform* CoinTarget();
    /// Null clears it.
    static void SetCoinTarget(engine::Transform* target);

    /// The part of the screen the HUD leaves free for the world, in screen pixels: below the bottom edge of
    /// `top` (the counters) and above the top edge of `bottom` (the button bar). An edge whose object is
    /// unset, gone or inactive falls back to the screen's edge. Tappable things keep inside it.
    static engine::Rect Playfield();
    static void SetPlayfieldEdges(engine::GameObject* top, engine::GameObject* bottom);

    /// Panels of the HUD that stand over the playfield at its sides (the bonus offers, the global summon
    /// button): tappable things move sideways off them while they are in view.
    static constexpr size_t kMaxSidePanels = 8;
    /// Registers a panel (its RectTransform is read); beyond kMaxSidePanels panels are ignored.
    static void AddSidePanel(engine::GameObject* panel);
    /// The screen rectangles of the registered panels in view now (active, not collapsed), into `out`;
    /// returns how many. Allocates nothing.
    static size_t SidePanels(std::array<engine::Rect, kMaxSidePanels>& out);

    /// Where and when (unscaled time) the player last collected something from the world, such as a
    /// popped bubble's coins, so the HUD can show the gain there.
    struct Collect {
        bool known = false;
        engine::Vec2 screen;
        double at = 0;
    };
    static Collect LastCollect() { return state().lastCollect; }
    static void NoteCollect(engine::Vec2 screen);

    /// The tutorial step counter: 0 at process start, +1 per upgrade bought or earned, 100 once the
    /// tutorial is done. Not saved.
    static int32_t tutorialProgress() { return state().tutorialProgress; }
    static void SetTutorialProgress(int32_t value) { state().tutorialProgress = value; }
    /// Adds 1 to tutorialProgress.
    static void AdvanceTutorial() { ++state().tutorialProgress; }

private:
    /// What the HUD last wrote; a reset returns to the process's start.
    struct State {
        engine::Ref<engine::GameObject> coinTarget;
        engine::Ref<engine::GameObject> playfieldTop, playfieldBottom;
        std::array<engine::Ref<engine::GameObject>, kMaxSidePanels> sidePanels;
        size_t sidePanelCount = 0;
        Collect lastCollect;
        int32_t tutorialProgress = 0;
        void ResetForTests() { *this = State{}; }
    };
    static State& state() { return engine::Context::Get<State>(); }
};

}  // namespace game
