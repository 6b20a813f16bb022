#pragma once
// The executable's command line: the contract that scripts and checks rely on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"

namespace game {

/// Ad service behaviour chosen with --ads.
enum class AdsMode { Ready, None, Fail };

/// The moment a windowed run ends on and pictures, chosen with --screenshot-on.
enum class ScreenshotMoment {
    Tutorial,  ///< the mating-speed button popped in, with its hint
    Bubble,    ///< a birth bubble fully grown on screen
    Win,       ///< the win screen fully grown
    Debug,     ///< the debug options panel open, with the frame rate shown
    People,    ///< the play HUD shown with at least CommandLine::screenshotPeople people counted
    News,      ///< the news flash fully grown with its picture and hero button
    Hazard,    ///< a storm, a UFO or a meteor's impact on screen
    Bonus,     ///< a bonus offer slid in and at rest
    Hero,      ///< a flying hero crossing the country with its bubble
    Field,     ///< a hero's field acting: a beam drawn, or cupid's hearts just cast
};

/// A key pressed at a time of the run, given with --keys.
struct KeyPress {
    engine::Key key;
    double at;  ///< [Units: s] of the run's clock, as --seconds counts it
};

/// The keys --keys takes: the debug letters R, N, P, C, B, V, J, and F1 or ` for the options panel.
std::optional<engine::Key> KeyPressKey(std::string_view name);

/// The word --screenshot-on takes for `moment`.
const char* MomentName(ScreenshotMoment moment);

/// Everything the command line can set.
struct CommandLine {
    bool headless = false;
    float dt = 1.0f / 60.0f;
    /// --dt was given: windowed frames then step by exactly dt too, without the frame-rate cap.
    bool dtGiven = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::string> dataDir;
    /// The seed of a run without --seed.
    static constexpr unsigned long long kDefaultSeed = 1;
    std::optional<unsigned long long> seed;
    bool autoplay = false;
    std::optional<std::string> remoteConfig;
    AdsMode ads = AdsMode::Ready;
    std::optional<std::string> report;
    std::optional<std::string> screenshot;
    std::optional<ScreenshotMoment> screenshotOn;
    std::vector<KeyPress> keys;
    /// Play the intro before the game (always in a window; headless only when asked).
    bool intro = false;
    /// The population the People moment waits for (--screenshot-on people:N).
    int screenshotPeople = 0;
    bool help = false;
    bool version = false;
};

/// Result of parsing: the options, or a one-line reason they were rejected.
struct ParseResult {
    CommandLine options;
    std::string error;  // empty on success
};

ParseResult ParseCommandLine(int argc, const char* const* argv);
/// The --help text, naming the default data folder as resolved on this machine.
std::string UsageText();

}  // namespace game
