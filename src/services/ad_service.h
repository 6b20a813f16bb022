#pragma once
// What the game asks of the ad service: rewarded and interstitial advertisements and the banner.

#include <functional>
#include <string>
#include <string_view>

namespace game {

/// Status texts an ad callback receives.
namespace ad_status {
/// Rewarded only: the advertisement has started; the outcome follows in a second call.
inline constexpr std::string_view kStarted = "succeeded";
/// Rewarded: the reward was earned. Interstitial: it was shown.
inline constexpr std::string_view kSuccess = "success";
/// None was ready, it failed to show, or (rewarded) it was closed without reward.
inline constexpr std::string_view kFail = "fail";
}  // namespace ad_status

/// Receives (status, the caller's text, the caller's number) for one advertisement request.
using AdCallback = std::function<void(const std::string& status, const std::string& argsString, int argsInt)>;

/// The outside ad service. Main thread only; callbacks never run inside the request call.
class IAdService {
public:
    virtual ~IAdService() = default;

    /// A rewarded advertisement can be shown now.
    virtual bool IsRewardedAdReady() const = 0;
    /// Calls back "succeeded" when it starts, then once with "success" or "fail".
    virtual void ShowRewarded(AdCallback callback, std::string argsString, int argsInt) = 0;
    /// Calls back once: "success" when shown, "fail" otherwise.
    virtual void ShowInterstitial(AdCallback callback, std::string argsString, int argsInt) = 0;
    virtual void ShowBannerAd() = 0;
};

}  // namespace game
