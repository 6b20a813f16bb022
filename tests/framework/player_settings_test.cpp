// The player's settings: saved in the data folder one file each, read back by the next run, and applied to
// the audio output and the engine's accessibility flags at start and on every change.

#include "framework/player_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/accessibility.h"
#include "engine/core/context.h"
#include "engine/platform/files.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

// Every test has its own data folder and a silent output that records what it is asked. The
// settings object is created inside each test, so files and output state can be prepared before it
// reads them.
class PlayerSettingsTest : public ::testing::Test {
protected:
    PlayerSettingsTest() { engine::SetAudioOutput(&output); }
    ~PlayerSettingsTest() override {
        // The engine holds a plain pointer to a member of this fixture, so it is cleared before
        // that member is destroyed.
        engine::SetAudioOutput(nullptr);
        engine::Context::ResetForTests();
    }
    // Returns the raw contents, so a trailing newline would fail a comparison. A missing file
    // gives an empty string.
    std::string Saved(const std::string& key) const {
        std::ifstream in(dir.File(SavedValue<>::Context() + "/" + key));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Save(const std::string& key, const std::string& text) const {
        // An output file stream does not create folders, so without this line nothing would be
        // written.
        engine::files::CreateDirectories(dir.File(SavedValue<>::Context()));
        // The temporary stream closes at the end of the statement, so the text is complete before
        // any settings are read.
        std::ofstream(dir.File(SavedValue<>::Context() + "/" + key)) << text;
    }

    testing::ScratchDataDir dir{"settings"};
    engine::SilentAudioOutput output;
};

TEST_F(PlayerSettingsTest, AFirstRunHasSoundAndMusicOnAndTheAccessibilityOptionsOff) {
    // Turned off first, so finding music on below proves that the constructor applies the default.
    output.SetMusicEnabled(false);
    PlayerSettings settings;
    EXPECT_TRUE(settings.soundOn());
    EXPECT_TRUE(settings.musicOn());
    EXPECT_TRUE(output.soundEnabled());
    EXPECT_TRUE(output.musicEnabled());
    EXPECT_FALSE(engine::Accessibility::colorBlindSafe());
    EXPECT_FALSE(engine::Accessibility::reducedMotion());
}

TEST_F(PlayerSettingsTest, EveryChangeIsSavedAndAppliedAtOnce) {
    PlayerSettings settings;
    settings.SetSoundOn(false);
    settings.SetMusicOn(false);
    settings.SetColorBlindSafe(true);
    settings.SetReducedMotion(true);
    EXPECT_FALSE(output.soundEnabled());
    EXPECT_FALSE(output.musicEnabled());
    EXPECT_TRUE(engine::Accessibility::colorBlindSafe());
    EXPECT_TRUE(engine::Accessibility::reducedMotion());
    EXPECT_EQ(Saved("sound"), "false");
    EXPECT_EQ(Saved("music"), "false");
    EXPECT_EQ(Saved("colorBlind"), "true");
    EXPECT_EQ(Saved("reducedMotion"), "true");
    engine::PlaySound(engine::Sound::Coin);
    EXPECT_EQ(output.requests(engine::Sound::Coin), 0) << "sound off reaches the output";
}

TEST_F(PlayerSettingsTest, TheNextRunStartsWithTheSavedChoices) {
    Save("sound", "false");
    Save("music", "true");
    Save("colorBlind", "true");
    Save("reducedMotion", "not a bool");  // a damaged file reads as the default
    // Reads the files while being constructed, so every Save has to come before this line.
    PlayerSettings settings;
    EXPECT_FALSE(settings.soundOn());
    EXPECT_FALSE(output.soundEnabled());
    EXPECT_TRUE(output.musicEnabled());
    EXPECT_TRUE(engine::Accessibility::colorBlindSafe());
    EXPECT_FALSE(settings.reducedMotion());
    EXPECT_FALSE(engine::Accessibility::reducedMotion());
}

}  // namespace
}  // namespace game
