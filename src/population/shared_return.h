#pragma once
// A leased effect can be given back by several owners (its own animation's end, its person's death, a
// new life of that person); whichever comes first returns it, the others find nothing to do.

#include <memory>
#include <utility>

#include "population/pool.h"

namespace game {

/// A return action shared by copies: the first call gives the item back, later calls do nothing.
class SharedReturn {
public:
    SharedReturn() = default;
    explicit SharedReturn(ReturnAction action) : action_(std::make_shared<ReturnAction>(std::move(action))) {}

    /// Gives the item back if no copy has done so yet.
    void operator()() const {
        if (!action_ || !*action_) return;
        ReturnAction action = std::move(*action_);
        *action_ = nullptr;
        action();
    }
    /// True while the item is still out.
    bool pending() const { return action_ && *action_; }
    explicit operator bool() const { return pending(); }
    /// Forgets the item without giving it back (this copy only).
    void Reset() { action_.reset(); }

private:
    std::shared_ptr<ReturnAction> action_;
};

}  // namespace game
