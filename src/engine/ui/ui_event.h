#pragma once
// A list of listeners an interface widget calls (a button's onClick, a toggle's onValueChanged). Listeners
// may add or remove listeners while it runs: one added during a call first runs at the next call, one
// removed during a call is not called after its removal.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine_loop.h"

namespace engine {

/// The listeners of one widget event, called in the order they were added.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        int id = nextId_++;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener)), false});
        return id;
    }
    void RemoveListener(int id) {
        for (Entry& e : listeners_)
            if (e.id == id) e.removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (Entry& e : listeners_) e.removed = true;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (const Entry& e : listeners_) n += e.removed ? 0 : 1;
        return n;
    }

    /// Calls every listener; each call is a callback boundary: an exception is logged with `owner`'s name and
    /// ends that listener only.
    void Invoke(const Component* owner, Args... args) {
        ++invoking_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners_[i].removed) continue;
            std::shared_ptr<Listener> fn = listeners_[i].fn;  // kept alive even if removed by its own call
            EngineLoop::Guard(owner, "UI event listener", [&] { (*fn)(args...); });
        }
        --invoking_;
        Compact();
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
        bool removed;
    };
    void Compact() {
        if (invoking_ > 0) return;
        std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int invoking_ = 0;
};

}  // namespace engine
