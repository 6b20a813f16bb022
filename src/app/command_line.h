#pragma once
// The executable's command line: the contract that scripts and checks rely on.

#include <optional>
#include <string>

namespace game {

/// Ad service behaviour chosen with --ads.
enum class AdsMode { Ready, None, Fail };

/// The moment a windowed run ends on and pictures, chosen with --screenshot-on.
enum class ScreenshotMoment {
    Tutorial,  ///< the mating-speed button popped in, with its hint
    Bubble,    ///< a birth bubble fully grown on screen
    Win,       ///< the win screen fully grown
    News,      ///< the news flash fully grown with its picture and hero button
    Hazard,    ///< a storm, a UFO or a meteor's impact on screen
};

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
    bool help = false;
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
