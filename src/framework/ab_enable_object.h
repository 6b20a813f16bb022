#pragma once
// Shows or hides its object by one remote A/B text variable.

#include <string>

#include "engine/core/component.h"
#include "services/remote_value.h"

namespace game {

class ABManager;

/// Scene component: its object is active exactly when (the variable's text contains `valueShouldContain`)
/// differs from `invert`. A variable that is missing or not text matches nothing.
class ABEnableObject : public engine::Component {
public:
    // Editor fields.
    std::string key;
    std::string valueShouldContain;
    bool invert = false;

    /// Injection entry: requests the variable; the object is switched when it arrives.
    void Construct(ABManager& abManager);
    /// The variable's callback.
    void SetState(const RemoteValue& value);
};

}  // namespace game
