#pragma once
// The publisher's outside services (ads, analytics, remote configuration) as the game reaches them: one
// of each per process, installed by the program at start-up (the local stand-ins on a desktop, recording
// doubles in tests) and read by whoever shows an advertisement or reports an event. They are not part of
// the injection container because, like the SDKs they stand for, they outlive any one scene.

namespace game {

class IAdService;
class IAnalyticsService;
class IRemoteConfigService;

/// Process-wide access to the installed outside services. Not owning.
class OutsideServices {
public:
    /// The installed service; throws std::logic_error naming it when none is installed.
    static IAdService& Ads();
    static IAnalyticsService& Analytics();
    static IRemoteConfigService& RemoteConfig();

    /// Installs a service (null uninstalls) and returns the previous one. The service must stay alive
    /// while installed.
    static IAdService* SetAds(IAdService* ads);
    static IAnalyticsService* SetAnalytics(IAnalyticsService* analytics);
    static IRemoteConfigService* SetRemoteConfig(IRemoteConfigService* remoteConfig);

    static bool hasAds() { return ads_ != nullptr; }

private:
    static inline IAdService* ads_ = nullptr;
    static inline IAnalyticsService* analytics_ = nullptr;
    static inline IRemoteConfigService* remoteConfig_ = nullptr;
};

}  // namespace game
