/*
 * Holds one raw pointer per service, which the setters swap and the getters check before
 * dereferencing. Nothing is created or deleted here, so whoever installs a service keeps
 * ownership.
 */
#include "economy/outside_services.h"

#include <stdexcept>
#include <utility>

#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/remote_config_service.h"

namespace game {

IAdService& OutsideServices::Ads() {
    // Callers that can do without advertisements should ask hasAds() first.
    if (!ads_) throw std::logic_error("No ad service installed (OutsideServices::SetAds)");
    return *ads_;
}

IAnalyticsService& OutsideServices::Analytics() {
    if (!analytics_) throw std::logic_error("No analytics service installed (OutsideServices::SetAnalytics)");
    return *analytics_;
}

IRemoteConfigService& OutsideServices::RemoteConfig() {
    if (!remoteConfig_)
        throw std::logic_error("No remote-config service installed (OutsideServices::SetRemoteConfig)");
    return *remoteConfig_;
}

// Returning the previous pointer lets a caller install a temporary service and later put the old
// one back.
IAdService* OutsideServices::SetAds(IAdService* ads) { return std::exchange(ads_, ads); }
IAnalyticsService* OutsideServices::SetAnalytics(IAnalyticsService* analytics) {
    return std::exchange(analytics_, analytics);
}
IRemoteConfigService* OutsideServices::SetRemoteConfig(IRemoteConfigService* remoteConfig) {
    return std::exchange(remoteConfig_, remoteConfig);
}

}  // namespace game
