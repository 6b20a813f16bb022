#pragma once
// The --report file: what a run did, for scripts, scenario tests and the window tests.

#include <optional>
#include <string>
#include <vector>

#include "app/frame_time_summary.h"

namespace game {

/// Summarises per-frame CPU times during a run (in fixed memory) and the game's final numbers, and writes
/// them as JSON.
class RunReport {
public:
    void AddFrame(double cpuMs) { frameMs_.Add(cpuMs); }

    long long frames = 0;
    double seconds = 0;
    int levelsWon = 0;
    std::string currentArea;
    std::vector<std::string> unlockedAreas;
    int population = 0;
    int alive = 0;
    int money = 0;
    int errors = 0;
    /// Saved-value writes that failed during the run (a full disk, a folder in the way).
    long long saveErrors = 0;
    /// World events: hazards announced and created, people they killed, counter heroes summoned.
    long long hazardsAnnounced = 0;
    long long hazardsSpawned = 0;
    long long hazardDeaths = 0;
    long long heroesSummoned = 0;
    /// The player's helpers: bonuses granted, speed-up taps accepted.
    long long bonusesTaken = 0;
    long long speedupTaps = 0;
    /// Flying heroes: passes begun, and heroes called by an advertisement.
    long long heroFlights = 0;
    long long heroesCalled = 0;
    /// The A/B "features" text in force (after the debug marker files); absent while the fetch had not ended.
    std::optional<std::string> features;
    /// Where the --screenshot-on moment is to be looked at, in screenshot pixels; absent otherwise.
    struct Point {
        double x = 0, y = 0;
    };
    std::optional<Point> screenshotFocus;
    /// On-screen sizes of the last frame (window pixels): the median adult's height and the smallest pick
    /// radius of a grown bubble; absent when none was in view.
    std::optional<double> medianPersonPx;
    std::optional<double> minBubblePx;
    /// Frames in which a grown bubble was drawn over one of the HUD's buttons.
    long long bubbleHudOverlapFrames = 0;
    /// Frames that showed a grown bubble (what the overlap count is out of).
    long long bubbleFrames = 0;

    /// Percentile (0..100) of the recorded frame times, within FrameTimeSummary's stated error; 0 without
    /// frames.
    double FramePercentile(double p) const { return frameMs_.Percentile(p); }
    /// The longest recorded frame time, exact; 0 without frames.
    double FrameMax() const { return frameMs_.Max(); }
    std::string ToJson() const;
    /// Writes the JSON atomically; throws std::runtime_error naming the path on failure.
    void Write(const std::string& path) const;

private:
    FrameTimeSummary frameMs_;
};

}  // namespace game
