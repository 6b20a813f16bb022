#pragma once
// The alternative tap bubble: the same pop, no tutorial step, and a hint that wiggles on the very first
// bubble a player ever sees.

#include <functional>

#include "engine/core/context.h"
#include "population/poppable_bubble.h"

namespace game {

template <class T>
class SavedValue;

/// A tap bubble whose first use in a run may show the first-bubble hint (saved "firstBubble").
class PoppableBubble2 : public PoppableBubble {
public:
    static constexpr const char* kFirstBubbleKey = "firstBubble";
    /// One back-and-forth of the hint along its local x axis.
    static constexpr float kHintSeconds = 2.0f;
    static constexpr float kHintDistance = 1.0f;

    /// As PoppableBubble::Init; the first bubble initialised in this run also shows the hint, animated for
    /// as long as the bubble lives, unless "firstBubble" is saved true already (it is then saved true).
    void Init(std::function<void()> onPopped, std::function<void()> dispose) override;
    /// As PoppableBubble::Pop, without advancing the tutorial.
    void Pop() override;

    /// The saved flag "firstBubble" (default false), made on first use; one per process.
    static SavedValue<bool>& FirstBubbleSaved();
    /// Whether a bubble of this kind has been initialised since the run (or the last ResetRun) began.
    static bool firstBubbleSeen() { return run().firstBubbleSeen; }
    /// Starts a new run: the next bubble initialised checks the saved flag again (a new game scene, tests).
    static void ResetRun() { run().ResetForTests(); }

    const char* TypeName() const override { return "PoppableBubble2"; }

private:
    void ShowHint();

    /// Whether a bubble of this kind has been initialised in this run.
    struct RunState {
        bool firstBubbleSeen = false;
        void ResetForTests() { firstBubbleSeen = false; }
    };
    static RunState& run() { return engine::Context::Get<RunState>(); }
};

}  // namespace game
