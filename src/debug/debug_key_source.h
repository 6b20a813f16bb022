#pragma once
// Where the debug keys come from: each frame the keyboard's key-downs become the frame's debug operation
// on DebugService (the first bound key in table order wins), and F1 or the back-quote opens and closes
// the debug options panel. KeyScript presses keys at given times of the run, so headless runs and
// scenario tests reach the same path as a hardware keyboard.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key.h"

namespace engine {
class GameObject;
}

namespace game {

class DebugService;

/// Reads the debug keys every frame and publishes the frame's operation.
class DebugKeySource : public engine::Component {
public:
    /// The keys that open and close the options panel.
    static constexpr engine::Key kPanelKeys[] = {engine::Key::F1, engine::Key::BackQuote};
    /// The engine key of a letter of DebugService's table ('R' is Key::R).
    static engine::Key KeyForLetter(char letter);

    /// Editor field: shown while the options panel is open, hidden while it is closed (the frame rate).
    engine::Ref<engine::GameObject> shownWithPanel;

    void Inject(engine::Container& container) override;
    void Construct(DebugService& debugService);

protected:
    void Update() override;

private:
    DebugService* debugService_ = nullptr;
};

/// Key presses at set times of the run: each goes down in the first frame that starts at or after its
/// time and up in the next one.
class KeyScript {
public:
    /// One press: the key and the run time [Units: s] it goes down at.
    struct Press {
        engine::Key key;
        double at;
    };

    explicit KeyScript(std::vector<Press> presses);
    /// Before each frame, with the run's clock at the frame's start: queues that frame's key events.
    void BeforeFrame(double runSeconds);
    /// Presses not made yet.
    size_t pending() const { return presses_.size() - next_; }

private:
    std::vector<Press> presses_;  // by time, ties in the given order
    size_t next_ = 0;
    std::vector<engine::Key> held_;
};

}  // namespace game
