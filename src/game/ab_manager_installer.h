#pragma once
// The installer of the remote A/B variables.

#include <string>

namespace engine {
class Container;
}

namespace game {

/// Binds ABManager, made on first request over the installed remote-config service.
class ABManagerInstaller {
public:
    /// Editor field: the features text the debug marker file forces.
    std::string debugFeatures;

    void InstallBindings(engine::Container& container);
};

}  // namespace game
