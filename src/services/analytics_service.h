#pragma once
// What the game sends to the analytics service: level start and level complete.

#include <string>

namespace game {

/// The outside service that receives the game's analytics events. Main thread only.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    /// Called once at start-up, before the first event.
    virtual void Initialize() = 0;
    virtual void OnLevelStart(const std::string& level, const std::string& subLevel) = 0;
    virtual void OnLevelComplete(const std::string& level, const std::string& subLevel, int score) = 0;
};

}  // namespace game
