#pragma once
// What the tap-bubble tests share: a fresh data folder, an engine loop stepped at a fixed delta, the
// game-state service and an A/B manager whose fetch ends when the test says so.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/debug_service.h"
#include "economy/game_state_service.h"
#include "engine/core/engine_loop.h"
#include "engine/platform/files.h"
#include "framework/ab_manager.h"
#include "services/remote_config_service.h"
#include "support/manual_remote_config.h"

namespace game::testing {

/// Points the persistent data folder at an empty folder of its own (saved keys stay taken per process).
class ScratchDataDir {
public:
    ScratchDataDir() : previous_(engine::files::PersistentDataPath()) {
        static int counter = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("tn_tap_" + std::to_string(::getpid()) + "_" + std::to_string(++counter)))
                    .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        engine::files::SetPersistentDataPath(path_);
    }
    ~ScratchDataDir() {
        engine::files::SetPersistentDataPath(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

private:
    std::string previous_, path_;
};

/// Loop and services; Step() runs frames of kDt.
class TapTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.05f;

    TapTest() { ab.Construct(""); }

    void Step(int frames = 1) { loop.Run(frames, kDt); }
    /// Runs frames until `seconds` of game time have passed.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
    /// Ends the A/B fetch with "features" = `features`.
    void DeliverFeatures(const std::string& features) {
        remote.remote.Set("features", features);
        remote.Complete();
    }

    ScratchDataDir dataDir;
    engine::EngineLoop loop;
    DebugService debug;
    GameStateService state{debug};
    ManualRemoteConfig remote;
    ABManager ab{remote};
};

}  // namespace game::testing
