#pragma once
// The desktop stand-in for the analytics service: one JSON line per event appended to analytics.jsonl in
// the data folder. Each line goes out in a single append, so a reader never sees half a line.

#include <optional>
#include <string>

#include "services/analytics_service.h"

namespace game {

/// Local analytics: appends {"event", "level", "subLevel", ["score",] "frame", "realTime"} lines.
class LocalAnalyticsLog final : public IAnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    /// `file`: where to append; without one, analytics.jsonl in the data folder at the time of each event.
    explicit LocalAnalyticsLog(std::optional<std::string> file = std::nullopt) : file_(std::move(file)) {}

    void Initialize() override;
    void OnLevelStart(const std::string& level, const std::string& subLevel) override;
    void OnLevelComplete(const std::string& level, const std::string& subLevel, int score) override;

    std::string path() const;
    bool initialized() const { return initialized_; }

private:
    /// Appends one line; a failure is logged as a warning and the game goes on.
    void Append(const std::string& line);

    std::optional<std::string> file_;
    bool initialized_ = false;
};

}  // namespace game
