// The "NewMechanic" camera switch: the framing camera rises above the touch camera only when the remote
// features name it, also when the answer arrives frames after the injection.

#include "events/new_camera_switch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/platform/files.h"
#include "engine/render/virtual_camera.h"
#include "framework/ab_manager.h"
#include "services/local_remote_config_service.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

class NewCameraSwitchTest : public ::testing::Test {
protected:
    ~NewCameraSwitchTest() override {
        loop.scene().Clear();
    }

    /// A framing camera at priority 5 whose switch asks an A/B manager serving `features`; returns its
    /// priority after the fetch.
    int PriorityWith(const std::string& features) {
        const std::string file = dataDir_.path() + "/remote.json";
        std::ofstream(file) << "{\"features\": \"" << features << "\"}";
        LocalRemoteConfigService remote(loop, file, 2);
        ABManager ab(remote);
        ab.Construct("");
        engine::GameObject* o = engine::GameObject::Create("Framer");
        auto* vcam = o->AddComponent<engine::VirtualCamera>();
        vcam->SetPriority(5);
        auto* sw = o->AddComponent<NewCameraSwitch>();
        sw->featurePriority = 25;
        sw->Construct(ab);
        EXPECT_EQ(vcam->priority(), 5) << "unchanged until the values arrive";
        loop.Run(5);
        EXPECT_TRUE(ab.loaded());
        EXPECT_EQ(sw->featureOn(), vcam->priority() == 25);
        return vcam->priority();
    }

    engine::EngineLoop loop;

private:
    // Last: the data folder is in place once the rest is made, and gone once the destructor has run.
    testing::ScratchDataDir dataDir_{"events"};
};

TEST_F(NewCameraSwitchTest, RaisesTheCameraOnlyWhenTheFeaturesNameNewMechanic) {
    EXPECT_EQ(PriorityWith("Skins,NewMechanic"), 25);
    EXPECT_EQ(PriorityWith(""), 5);
    EXPECT_EQ(PriorityWith("newmechanic"), 5) << "the test is case-sensitive";
}

}  // namespace
}  // namespace game
