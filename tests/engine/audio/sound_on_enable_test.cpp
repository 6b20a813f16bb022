// A pooled effect that sounds on every lease: not when it is made and parked, once per showing after.

#include "engine/audio/sound_on_enable.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_output.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

class SoundOnEnableTest : public ::testing::Test {
protected:
    // The plays go to the fixture's own output, whose requests() the tests count. The destructor
    // body runs before the members are destroyed, so the default output is back in place while
    // this one still exists.
    SoundOnEnableTest() { SetAudioOutput(&output); }
    ~SoundOnEnableTest() override { SetAudioOutput(nullptr); }

    EngineLoop loop;
    SilentAudioOutput output;
};

TEST_F(SoundOnEnableTest, ItSoundsOnItsFirstFrameAndOnEveryLaterActivationOnly) {
    GameObject* hearts = GameObject::Create("Hearts");
    hearts->AddComponent<SoundOnEnable>()->sound = Sound::Heart;
    EXPECT_EQ(output.requests(Sound::Heart), 0);
    loop.Step(0.1f);
    EXPECT_EQ(output.requests(Sound::Heart), 1);
    // A second frame with no new activation must add nothing, as the count read after
    // SetActive(false) shows.
    loop.Step(0.1f);
    hearts->SetActive(false);
    EXPECT_EQ(output.requests(Sound::Heart), 1);
    // The first frame has passed, so the activation itself asks for the sound: the count is 2 with
    // no Step between.
    hearts->SetActive(true);
    EXPECT_EQ(output.requests(Sound::Heart), 2);
}

TEST_F(SoundOnEnableTest, AnItemMadeAndParkedBeforeItsFirstFrameSoundsOnlyWhenShown) {
    GameObject* parked = GameObject::Create("Parked");
    parked->AddComponent<SoundOnEnable>()->sound = Sound::Heart;
    parked->SetActive(false);
    loop.Run(3, 0.1f);
    EXPECT_EQ(output.requests(Sound::Heart), 0);
    parked->SetActive(true);
    loop.Step(0.1f);
    EXPECT_EQ(output.requests(Sound::Heart), 1);
}

}  // namespace
}  // namespace engine
