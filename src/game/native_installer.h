#pragma once
// The installer of the device plugin's fronts: screen properties and haptics.

namespace engine {
class Container;
}

namespace game {

/// Binds ScreenManager (made on first request) and HapticManager (made now: enabled, default back end).
class NativeInstaller {
public:
    void InstallBindings(engine::Container& container);
};

}  // namespace game
