/*
 * Turns raw events into a per-frame snapshot that the static Input queries read. Input::Inject
 * checks an event and parks it in a pending queue; once per frame the loop binding calls Frame,
 * which clears the one-frame values, ages the touches, applies the queued events in order and then
 * hands the pointer events to the listeners. Queries, queue and listeners all go through the
 * single InputState held by Context. Frame depends on its order of steps: clearing must come
 * before applying, and applying before dispatching.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/reactive/loop_binding.h"

namespace engine {
namespace {

/// Everything the input queries read, and the queue the next frame applies. Buffers keep their capacity
/// from frame to frame, so steady input allocates nothing.
class InputState {
public:
    // Cleared when its loop ends, so the context has nothing to reset.
    static InputState& Get() { return Context::Get<InputState>(); }

    // Both checks run before the push, so a rejected event leaves the queue as it was. Validation
    // comes first, so a bad button is reported as such even without a running loop.
    void Queue(const InputEvent& e) {
        Validate(e);
        binding_.Require("Input::Inject");
        pending_.push_back(e);
    }

    int AddListener(Input::PointerListener listener) {
        binding_.Require("Input::AddPointerListener");
        int id = nextListenerId_++;
        listeners_.push_back({id, std::make_unique<Input::PointerListener>(std::move(listener)), false});
        return id;
    }

    void RemoveListener(int id) {
        // Only marks the entry, because a listener may remove itself or another while Dispatch
        // walks the list; erasing then would shift the indices and destroy a callback that is
        // still running. An unknown id matches nothing and is ignored.
        for (auto& l : listeners_)
            if (l.id == id) l.removed = true;
        if (!dispatching_) CompactListeners();
    }

    // Held bits carry over between frames, while down and up bits are cleared at the start of
    // each. A click pressed and released between two frames gives down and up both true with held
    // false.
    std::bitset<Input::kMouseButtons> buttonsHeld, buttonsDown, buttonsUp;
    std::bitset<kKeyCount> keysHeld, keysDown, keysUp;
    Vec2 pointer, pointerDelta, wheel;
    // Only the first touchCount entries are meaningful; the rest may hold leftovers from lifted
    // fingers.
    Touch touches[Input::kMaxTouches];
    int touchCount = 0;

private:
    friend class engine::Context;

    struct Listener {
        int id;
        std::unique_ptr<Input::PointerListener> callback;  // stable while it runs, even if the list grows
        bool removed;
    };

    // Both callbacks capture this, so the object must stay at one address for as long as the
    // binding can call them.
    InputState()
        : binding_(
              LoopPhase::Input, [this] { Frame(); }, [this] { Reset(); }) {
        // A starting capacity, not a limit: a busier frame simply grows the vectors.
        pending_.reserve(64);
        applying_.reserve(64);
    }

    // Apply indexes the bitsets with the unchecked operator[], so an out-of-range button or a
    // KeyIndex of -1 has to be stopped before it enters the queue.
    static void Validate(const InputEvent& e) {
        using T = InputEvent::Type;
        if ((e.type == T::PointerDown || e.type == T::PointerUp) &&
            (e.button < 0 || e.button >= Input::kMouseButtons))
            throw std::invalid_argument("Input::Inject: mouse button " + std::to_string(e.button) +
                                        " is outside 0.." + std::to_string(Input::kMouseButtons - 1));
        if ((e.type == T::KeyDown || e.type == T::KeyUp) && KeyIndex(e.key) < 0)
            throw std::invalid_argument("Input::Inject: key code " +
                                        std::to_string(static_cast<int32_t>(e.key)) + " is not a known Key");
    }

    // The listener id counter is deliberately absent here: ids keep rising, so an id kept from an
    // earlier loop cannot remove a listener of the next one.
    void Reset() {
        buttonsHeld.reset();
        buttonsDown.reset();
        buttonsUp.reset();
        keysHeld.reset();
        keysDown.reset();
        keysUp.reset();
        pointer = pointerDelta = wheel = {};
        touchCount = 0;
        pending_.clear();
        applying_.clear();
        listeners_.clear();
    }

    void Frame() {
        buttonsDown.reset();
        buttonsUp.reset();
        keysDown.reset();
        keysUp.reset();
        pointerDelta = wheel = {};
        AgeTouches();
        // Events injected from here on (by listeners, or by anything later in the frame) wait a frame.
        applying_.swap(pending_);
        // The delta is net movement, not path length: a pointer going from x = 10 to 15 and back
        // to 12 within the frame reports 2.
        const Vec2 before = pointer;
        for (const InputEvent& e : applying_) Apply(e);
        pointerDelta = pointer - before;
        // The whole queue has been applied by now, so a listener that queries Input sees the
        // end-of-frame state even while it handles the frame's first event.
        Dispatch();
        // Must be empty before the next swap makes it the pending queue, or these events would be
        // applied again.
        applying_.clear();
    }

    // Compacts in place and keeps the order: with fingers 1, 2, 3 and finger 2 Ended, fingers 1
    // and 3 move to slots 0 and 1. A touch's index can therefore change between frames, while its
    // fingerId does not. Running before the new events gives a lifted finger exactly one frame as
    // Ended.
    void AgeTouches() {
        int w = 0;
        for (int i = 0; i < touchCount; ++i) {
            if (touches[i].phase == Touch::Phase::Ended) continue;
            touches[w] = touches[i];
            touches[w].phase = Touch::Phase::Stationary;
            touches[w].deltaPosition = {};
            ++w;
        }
        touchCount = w;
    }

    // Skips Ended touches, so an id that lifts and lands again within one frame gets a second
    // entry instead of reviving the first.
    Touch* FindTouch(int fingerId) {
        for (int i = 0; i < touchCount; ++i)
            if (touches[i].fingerId == fingerId && touches[i].phase != Touch::Phase::Ended)
                return &touches[i];
        return nullptr;
    }

    void Apply(const InputEvent& e) {
        using T = InputEvent::Type;
        switch (e.type) {
            case T::PointerDown:
                pointer = e.position;
                // The test needs the state before this event, so the held bit is set after it. A
                // repeated down gives no second press.
                if (!buttonsHeld[e.button]) buttonsDown[e.button] = true;
                buttonsHeld[e.button] = true;
                break;
            case T::PointerUp:
                pointer = e.position;
                // An up without a matching down still moves the pointer but reports no release.
                if (buttonsHeld[e.button]) buttonsUp[e.button] = true;
                buttonsHeld[e.button] = false;
                break;
            case T::PointerMove:
                pointer = e.position;
                break;
            case T::Wheel:
                // Summed, since several wheel events can arrive in one frame.
                wheel += e.wheel;
                break;
            case T::KeyDown: {
                int k = KeyIndex(e.key);
                if (!keysHeld[k]) keysDown[k] = true;  // key repeat does not count as a new press
                keysHeld[k] = true;
                break;
            }
            case T::KeyUp: {
                int k = KeyIndex(e.key);
                if (keysHeld[k]) keysUp[k] = true;
                keysHeld[k] = false;
                break;
            }
            case T::TouchDown:
                if (FindTouch(e.fingerId)) break;  // already down: a repeated event
                // Fingers lifted this frame still occupy their slots and count towards the limit
                // until the next AgeTouches.
                if (touchCount == Input::kMaxTouches) {
                    Log::Warning("Input: more than " + std::to_string(Input::kMaxTouches) +
                                 " fingers; finger " + std::to_string(e.fingerId) + " is ignored");
                    // Later moves and the lift of an ignored finger find no touch and do nothing.
                    break;
                }
                touches[touchCount++] = Touch{e.fingerId, e.position, {}, Touch::Phase::Began};
                break;
            case T::TouchMove:
                if (Touch* t = FindTouch(e.fingerId)) {
                    // Steps add up over the frame: x going 5, 8, 6 gives 3 - 2 = 1.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // A finger that lands and moves in the same frame stays Began, so its start is
                    // not hidden.
                    if (t->phase == Touch::Phase::Stationary) t->phase = Touch::Phase::Moved;
                }
                break;
            case T::TouchUp:
                // A tap that begins and ends within one frame is seen only as Ended, never as
                // Began.
                if (Touch* t = FindTouch(e.fingerId)) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    t->phase = Touch::Phase::Ended;
                }
                break;
        }
    }

    void Dispatch() {
        using T = InputEvent::Type;
        if (listeners_.empty()) return;
        // Makes RemoveListener defer erasing until the loops below are done.
        dispatching_ = true;
        for (const InputEvent& e : applying_) {
            if (e.type != T::PointerDown && e.type != T::PointerUp && e.type != T::PointerMove) continue;
            // Index loop: listeners added now start with the next event.
            for (size_t i = 0; i < listeners_.size(); ++i) {
                // A listener removed by an earlier one is skipped at once, even for the event
                // being delivered.
                if (listeners_[i].removed) continue;
                Input::PointerListener* callback = listeners_[i].callback.get();
                EngineLoop::Guard(nullptr, "pointer listener", [&] { (*callback)(e); });
            }
        }
        dispatching_ = false;
        CompactListeners();
    }

    // std::remove_if keeps the survivors in order, so listeners are still called in the order they
    // were added.
    void CompactListeners() {
        listeners_.erase(
            std::remove_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.removed; }),
            listeners_.end());
    }

    LoopBinding binding_;
    std::vector<InputEvent> pending_, applying_;
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    bool dispatching_ = false;
};

// Lets the queries answer false for an unknown button, where Inject throws. It must be tested
// before the bitset is indexed.
bool ValidButton(int button) {
    return button >= 0 && button < Input::kMouseButtons;
}

}  // namespace

void Input::Inject(const InputEvent& event) {
    InputState::Get().Queue(event);
}

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && InputState::Get().buttonsDown[button];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && InputState::Get().buttonsHeld[button];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && InputState::Get().buttonsUp[button];
}
Vec2 Input::mousePosition() {
    return InputState::Get().pointer;
}
Vec2 Input::mouseDelta() {
    return InputState::Get().pointerDelta;
}
Vec2 Input::mouseScrollDelta() {
    return InputState::Get().wheel;
}

int Input::touchCount() {
    return InputState::Get().touchCount;
}

// Returns a copy, which stays valid after the next frame has rearranged the array.
Touch Input::GetTouch(int index) {
    InputState& s = InputState::Get();
    if (index < 0 || index >= s.touchCount)
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " with " +
                                std::to_string(s.touchCount) + " touches");
    return s.touches[index];
}

bool Input::GetKeyDown(Key key) {
    int k = KeyIndex(key);
    return k >= 0 && InputState::Get().keysDown[k];
}
bool Input::GetKey(Key key) {
    int k = KeyIndex(key);
    return k >= 0 && InputState::Get().keysHeld[k];
}
bool Input::GetKeyUp(Key key) {
    int k = KeyIndex(key);
    return k >= 0 && InputState::Get().keysUp[k];
}
// Looks at new key presses only; held keys, mouse buttons and touches do not count.
bool Input::anyKeyDown() {
    return InputState::Get().keysDown.any();
}

int Input::AddPointerListener(PointerListener listener) {
    return InputState::Get().AddListener(std::move(listener));
}
void Input::RemovePointerListener(int id) {
    InputState::Get().RemoveListener(id);
}

}  // namespace engine
