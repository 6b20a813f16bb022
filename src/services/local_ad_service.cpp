/*
 * Turns ad requests into a timed card and delayed callbacks. An accepted request fills the single
 * current_ slot, a refused one joins failures_, and both wait for OnFrame on a later frame.
 * OnFrame first advances or ends the card, then brings up a waiting one, then collects the
 * failures that are due. Callbacks run only after that, so they see settled state and may request
 * again.
 */
#include "services/local_ad_service.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {
namespace {
// Float countdowns over many frames land a hair off zero.
constexpr float kCountdownEpsilon = 1e-4f;

const char* KindName(AdCard::Kind kind) {
    return kind == AdCard::Kind::Rewarded ? "rewarded" : "interstitial";
}
}  // namespace

std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text) {
    if (text == "ready") return LocalAdMode::Ready;
    if (text == "none") return LocalAdMode::None;
    if (text == "fail") return LocalAdMode::Fail;
    return std::nullopt;
}

// hook_ is declared last in the class, so the state OnFrame uses is built before it and destroyed
// after it.
LocalAdService::LocalAdService(engine::EngineLoop& loop, LocalAdMode mode)
    : mode_(mode), hook_(loop, engine::LoopPhase::Input, [this] { OnFrame(); }) {}

// Fail mode also answers true, since its requests are refused before current_ is set.
bool LocalAdService::IsRewardedAdReady() const {
    return mode_ != LocalAdMode::None && !current_;
}

void LocalAdService::ShowRewarded(AdCallback callback, std::string argsString, int argsInt) {
    Request(AdCard::Kind::Rewarded, std::move(callback), std::move(argsString), argsInt);
}

void LocalAdService::ShowInterstitial(AdCallback callback, std::string argsString, int argsInt) {
    Request(AdCard::Kind::Interstitial, std::move(callback), std::move(argsString), argsInt);
}

void LocalAdService::ShowBannerAd() {
    if (mode_ != LocalAdMode::Ready) {
        engine::Log::Info("Local ads: no banner to show");
        return;
    }
    bannerShown_ = true;
}

// Ignored while a requested ad has not come up yet, because card_.kind is still None then.
void LocalAdService::RequestClose() {
    if (card_.kind != AdCard::Kind::None) card_.closeRequested = true;
}

void LocalAdService::Request(AdCard::Kind kind, AdCallback callback, std::string argsString, int argsInt) {
    if (mode_ == LocalAdMode::None)
        return Fail(std::move(callback), std::move(argsString), argsInt, "none ready");
    if (mode_ == LocalAdMode::Fail)
        return Fail(std::move(callback), std::move(argsString), argsInt, "failed to show");
    // One ad at a time: a second request is not queued but fails.
    if (current_) return Fail(std::move(callback), std::move(argsString), argsInt, "another ad is playing");
    current_ = Current{
        kind, std::move(callback), std::move(argsString), argsInt, engine::Time::frameCount(), false, 0};
}

void LocalAdService::Fail(AdCallback callback, std::string argsString, int argsInt, const char* why) {
    engine::Log::Info(std::string("Local ads: request failed: ") + why);
    failures_.push_back(
        {std::move(callback), std::move(argsString), argsInt, ad_status::kFail, engine::Time::frameCount()});
}

void LocalAdService::OnFrame() {
    const int frame = engine::Time::frameCount();
    std::vector<Delivery> due;

    // The frame that brought the card up is skipped, so its delta time does not shorten the
    // countdown.
    if (current_ && current_->shown && frame > current_->shownFrame) {
        card_.secondsLeft -= engine::Time::unscaledDeltaTime();
        bool timeUp = card_.secondsLeft <= kCountdownEpsilon;
        if (timeUp || card_.closeRequested) {
            // Reaching zero wins over a close in the same frame: with 0.01 s left, a 0.016 s frame
            // pays even if close was pressed, while a close with 2 s left fails. An interstitial
            // already had its one call when it appeared.
            if (current_->kind == AdCard::Kind::Rewarded)
                due.push_back({std::move(current_->callback), std::move(current_->argsString),
                               current_->argsInt, timeUp ? ad_status::kSuccess : ad_status::kFail, frame});
            card_ = AdCard{};
            current_.reset();
        }
    }
    if (current_ && !current_->shown && frame > current_->requestFrame) {
        current_->shown = true;
        current_->shownFrame = frame;
        card_.kind = current_->kind;
        card_.secondsLeft =
            current_->kind == AdCard::Kind::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
        card_.closeRequested = false;
        engine::Log::Info(std::string("Local ads: showing ") + KindName(current_->kind));
        // The interstitial's only call comes now; the rewarded one keeps its callback for the outcome.
        if (current_->kind == AdCard::Kind::Rewarded)
            due.push_back(
                {current_->callback, current_->argsString, current_->argsInt, ad_status::kStarted, frame});
        else
            due.push_back({std::move(current_->callback), current_->argsString, current_->argsInt,
                           ad_status::kSuccess, frame});
    }
    // The index stays put after an erase because the next entry slides into its place; failures
    // keep their request order.
    for (size_t i = 0; i < failures_.size();) {
        if (frame > failures_[i].afterFrame) {
            due.push_back(std::move(failures_[i]));
            failures_.erase(failures_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    // Callbacks may request the next ad at once; that request waits for a later frame like any other.
    for (Delivery& d : due) {
        // Calling an empty std::function would throw std::bad_function_call.
        if (!d.callback) continue;
        // The callback takes a std::string, to which a string_view does not convert implicitly.
        const std::string status(d.status);
        engine::EngineLoop::Guard(nullptr, "ad callback",
                                  [&] { d.callback(status, d.argsString, d.argsInt); });
    }
}

}  // namespace game
