#include "app/run_report.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/files.h"

namespace game {

double RunReport::FramePercentile(double p) const {
    if (frameMs_.empty()) return 0;
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
    size_t lo = static_cast<size_t>(std::floor(rank)), hi = static_cast<size_t>(std::ceil(rank));
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (rank - static_cast<double>(lo));
}

double RunReport::FrameMax() const {
    return frameMs_.empty() ? 0 : *std::max_element(frameMs_.begin(), frameMs_.end());
}

std::string RunReport::ToJson() const {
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
    j["features"] = features ? nlohmann::ordered_json(*features) : nlohmann::ordered_json(nullptr);
    if (screenshotFocus) j["screenshotFocus"] = {{"x", screenshotFocus->x}, {"y", screenshotFocus->y}};
    return j.dump(2) + "\n";
}

void RunReport::Write(const std::string& path) const { engine::files::WriteAtomic(path, ToJson()); }

}  // namespace game
