/*
 * Turns the numbers gathered during a run into indented JSON text and hands it whole to the atomic
 * file writer.
 */
#include "app/run_report.h"

#include <nlohmann/json.hpp>

#include "engine/platform/files.h"

namespace game {

std::string RunReport::ToJson() const {
    // Keeps the keys in the order assigned below, where plain json would sort them by name.
    nlohmann::ordered_json j;
    j["frames"] = frames;
    j["seconds"] = seconds;
    j["levelsWon"] = levelsWon;
    j["currentArea"] = currentArea;
    j["unlockedAreas"] = unlockedAreas;
    j["population"] = population;
    j["alive"] = alive;
    j["money"] = money;
    j["frameMsP50"] = FramePercentile(50);
    j["frameMsP99"] = FramePercentile(99);
    j["frameMsMax"] = FrameMax();
    j["errors"] = errors;
    j["saveErrors"] = saveErrors;
    j["hazardsAnnounced"] = hazardsAnnounced;
    j["hazardsSpawned"] = hazardsSpawned;
    j["hazardDeaths"] = hazardDeaths;
    j["heroesSummoned"] = heroesSummoned;
    j["bonusesTaken"] = bonusesTaken;
    j["speedupTaps"] = speedupTaps;
    j["heroFlights"] = heroFlights;
    j["heroesCalled"] = heroesCalled;
    // Both arms are wrapped to give the conditional one type; an absent text becomes null, an
    // empty one "".
    j["features"] = features ? nlohmann::ordered_json(*features) : nlohmann::ordered_json(nullptr);
    auto optional = [](const std::optional<double>& v) {
        return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
    };
    j["medianPersonPx"] = optional(medianPersonPx);
    j["minBubblePx"] = optional(minBubblePx);
    j["bubbleFrames"] = bubbleFrames;
    j["bubbleHudOverlapFrames"] = bubbleHudOverlapFrames;
    // Unlike the optional values above, an absent focus leaves its key out, so readers must test
    // for the key, not for null.
    if (screenshotFocus) j["screenshotFocus"] = {{"x", screenshotFocus->x}, {"y", screenshotFocus->y}};
    return j.dump(2) + "\n";
}

// The text is complete before the writer runs, so an exception from ToJson leaves the path
// untouched.
void RunReport::Write(const std::string& path) const { engine::files::WriteAtomic(path, ToJson()); }

}  // namespace game
