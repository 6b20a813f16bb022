// State-bound virtual cameras: enabled only in their listed states from the first notification on,
// repeated states leave a hand-made change alone, and an empty list keeps the camera off.

#include "events/vcam_gamestate_activator.h"

#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "engine/core/game_object.h"
#include "engine/render/target_group_framer.h"
#include "engine/render/virtual_camera.h"

namespace game::testing {
namespace {

class VCamGamestateActivatorTest : public EconomyTest {
protected:
    // The state service is built on the debug service, so that one has to be made first.
    VCamGamestateActivatorTest() {
        debug = std::make_unique<DebugService>();
        state = std::make_unique<GameStateService>(*debug);
    }
    // The states are assigned before Construct because the activator applies the current state
    // during that call, and with the list still empty it would switch the camera off whatever the
    // state. The scene owns the camera that is returned.
    template <class Vcam = engine::VirtualCamera>
    Vcam* Make(std::vector<GameState> states) {
        engine::GameObject* o = engine::GameObject::Create("VCam");
        auto* vcam = o->AddComponent<Vcam>();
        auto* activator = o->AddComponent<VCamGamestateActivator>();
        activator->gameStates = std::move(states);
        activator->Construct(*state);
        return vcam;
    }
};

TEST_F(VCamGamestateActivatorTest, EnabledExactlyInItsStates) {
    engine::VirtualCamera* play = Make({GameState::Game});
    auto* wide = Make<engine::TargetGroupFramer>({GameState::Win, GameState::PreWin});
    EXPECT_FALSE(play->enabled()) << "the current state (Reload) arrives at once";
    EXPECT_FALSE(wide->enabled());

    // One row per change of state, with the expected result for both cameras. The step from Win to
    // PreWin moves between two states of the same list, so the wide camera has to stay on across
    // it.
    struct Step {
        GameState state;
        bool play, wide;
    };
    for (const Step& s : {Step{GameState::Game, true, false}, Step{GameState::Win, false, true},
                          Step{GameState::PreWin, false, true}, Step{GameState::Reload, false, false},
                          Step{GameState::Game, true, false}}) {
        state->SetState(s.state);
        EXPECT_EQ(play->enabled(), s.play) << static_cast<int>(s.state);
        EXPECT_EQ(wide->enabled(), s.wide) << static_cast<int>(s.state);
    }

    play->SetEnabled(false);  // switched off by hand: a repeated Game does not switch it back
    // The service is in Game already, so this sets the same state again. Had the activator applied
    // it afresh, the camera would be back on.
    state->SetState(GameState::Game);
    EXPECT_FALSE(play->enabled());
}

TEST_F(VCamGamestateActivatorTest, AnEmptyListKeepsTheCameraOffAndTheSubscriptionEndsWithTheObject) {
    engine::VirtualCamera* never = Make({});
    state->SetState(GameState::Game);
    EXPECT_FALSE(never->enabled());

    // The state is still Game from above, so this camera is on as soon as Make returns, with no
    // further change of state.
    engine::VirtualCamera* play = Make({GameState::Game});
    ASSERT_TRUE(play->enabled());
    engine::Destroy(&play->gameObject());
    loop.Run(1, kDt);
    // The state really changes here, from Game to Win, so subscribers are due a call. An activator
    // that was still subscribed would reach for a camera that no longer exists.
    EXPECT_NO_THROW(state->SetState(GameState::Win)) << "no call into the destroyed camera";
}

}  // namespace
}  // namespace game::testing
