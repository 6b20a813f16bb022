#pragma once
// The desktop stand-in for the ad service. A full-screen card plays the advertisement: the rewarded card
// counts down 5 s of real time and pays on reaching 0, or declines when closed early; the interstitial
// card reports "success" as it appears. The banner is a strip at the bottom. The renderer draws the card
// and the banner from the state below; headless runs get the same outcomes with nothing drawn.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ad_service.h"
#include "services/loop_hook.h"

namespace game {

/// How the local ad service behaves (--ads): every ad available, none available, or every ad failing
/// to show although one claims to be ready.
enum class LocalAdMode { Ready, None, Fail };

/// Parses "ready", "none" or "fail".
std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text);

/// The full-screen card the renderer draws while an advertisement plays.
struct AdCard {
    enum class Kind { None, Rewarded, Interstitial };
    Kind kind = Kind::None;
    /// Real seconds left on the countdown shown on the card.
    float secondsLeft = 0;
    /// The player pressed the card's close button; honoured on the next frame.
    bool closeRequested = false;
};

/// Local ad service: outcomes per LocalAdMode, every callback on a later frame, inside the loop's input
/// phase and guarded.
class LocalAdService final : public IAdService {
public:
    /// Length of the rewarded card's countdown, real seconds.
    static constexpr float kRewardedSeconds = 5.0f;
    /// How long the interstitial card stays up unless closed, real seconds.
    static constexpr float kInterstitialSeconds = 5.0f;
    /// Height of the banner strip in reference canvas units (1080 x 1920).
    static constexpr float kBannerHeight = 90.0f;

    LocalAdService(engine::EngineLoop& loop, LocalAdMode mode);

    /// False in mode None and while a card is up or about to come up.
    bool IsRewardedAdReady() const override;
    void ShowRewarded(AdCallback callback, std::string argsString, int argsInt) override;
    void ShowInterstitial(AdCallback callback, std::string argsString, int argsInt) override;
    void ShowBannerAd() override;

    LocalAdMode mode() const { return mode_; }
    /// The card on screen (kind None when there is none).
    const AdCard& card() const { return card_; }
    bool bannerShown() const { return bannerShown_; }
    /// The card's close button. A rewarded card closed before its countdown ends pays nothing.
    void RequestClose();

private:
    /// A callback waiting for its frame.
    struct Delivery {
        AdCallback callback;
        std::string argsString;
        int argsInt;
        std::string_view status;
        int afterFrame;  // delivered on the first frame after this one
    };
    /// The ad that was requested and has not come up yet, or is up.
    struct Current {
        AdCard::Kind kind;
        AdCallback callback;
        std::string argsString;
        int argsInt;
        int requestFrame;
        bool shown;
        int shownFrame;
    };

    void Request(AdCard::Kind kind, AdCallback callback, std::string argsString, int argsInt);
    void Fail(AdCallback callback, std::string argsString, int argsInt, const char* why);
    void OnFrame();

    LocalAdMode mode_;
    AdCard card_;
    bool bannerShown_ = false;
    std::optional<Current> current_;
    std::vector<Delivery> failures_;
    LoopHook hook_;
};

}  // namespace game
