#pragma once
// Keeps the first scene object of a given name and destroys any later one, such as the copy of a
// surviving object that a newly loaded scene brings along.

#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

/// Destroys its object when an object of the same name came first in this process. Names are never
/// released: a later object of that name is destroyed even after the first one is gone.
class OnlyOneInstanceOfThisObject : public engine::Component {
protected:
    void Awake() override;

private:
    static std::unordered_map<std::string, engine::Ref<engine::GameObject>>& savedInstances();
};

}  // namespace game
