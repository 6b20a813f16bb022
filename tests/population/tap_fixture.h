#pragma once
// What the tap-bubble tests share: a fresh data folder, an engine loop stepped at a fixed delta, the
// game-state service and an A/B manager whose fetch ends when the test says so.

#include <gtest/gtest.h>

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
#include "support/scratch_data_dir.h"

namespace game::testing {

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

    ScratchDataDir dataDir{"tap"};
    engine::EngineLoop loop;
    DebugService debug;
    GameStateService state{debug};
    ManualRemoteConfig remote;
    ABManager ab{remote};
};

}  // namespace game::testing
