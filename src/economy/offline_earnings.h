#pragma once
// Money earned while the game was away. The saved "lastOnline" follows play (every loss of focus and
// every person added to the population marks the game online); on regaining focus after more than ten
// minutes away the game pauses and a pop-up offers the money earned meanwhile: a full 8 hours pay the
// price of the next five levels of the least upgraded upgrade. The player collects it, or watches a
// rewarded advertisement to triple it.
//
// The pop-up's look is built elsewhere; this component owns its logic and state (open or not, the time
// and money it shows) and animates the three objects it is given: the pop-up and its two buttons.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/platform/clock.h"
#include "engine/tween/tween_handle.h"
#include "framework/saved_value.h"

namespace engine {
class UIText;
}  // namespace engine

namespace game {

class GameplayService;
class GameStateService;
class TimeHandle;

/// The offline-earnings pop-up and the "last online" stamp (exactly one active in the scene).
class OfflineEarnings : public engine::Component {
public:
    /// Cap on the counted time away, minutes.
    static constexpr int32_t maxOffline = 480;
    /// Time away after which the pop-up opens, minutes (strictly more than this).
    static constexpr int32_t kMinimumAwayMinutes = 10;

    /// The component that was active at injection, for MarkOnline calls from elsewhere; null if none.
    static OfflineEarnings* instance() { return instance_.Get(); }

    /// Editor fields: the pop-up panel and its rewarded-offer and plain-collect buttons. Any left unset
    /// when Construct runs is made as a child object ("PopUp", "YesButton", "NoButton").
    void SetView(engine::GameObject* popUp, engine::GameObject* yesButton, engine::GameObject* noButton);

    /// Editor fields: the labels of the money earned and of the time away (optional; the texts are also
    /// readable below).
    void SetLabels(engine::UIText* babiesCount, engine::UIText* timeText);

    void Inject(engine::Container& container) override;
    /// Nothing when the object is inactive. Otherwise logs "OFFLINE", opens "lastOnline" (stamping it now
    /// on a first start), becomes the instance, closes the pop-up at once and starts following the
    /// application's focus.
    void Construct(GameplayService& gameplayService, GameStateService& gameStateService);

    /// Stamps "lastOnline" with the current local time.
    void MarkOnline();
    /// Opens the pop-up (if not open): pauses the game, computes the time away and the money.
    void Show();
    /// fast: closes at once and leaves the pause alone; otherwise shrinks away on real time, then ends
    /// the pause.
    void Hide(bool fast = false);
    /// The buttons: true for the rewarded offer, false for plain collection. Only the first press of an
    /// open pop-up counts.
    void OnClick(bool reward);
    /// Closes the pop-up and pays `cash` (times the money multiplier).
    void Finish();

    bool visible() const { return visible_; }
    bool clicked() const { return clicked_; }
    /// The amount offered by the current pop-up.
    int32_t cash() const { return cash_; }
    /// The counted minutes away of the current pop-up (capped at maxOffline).
    int32_t countedMinutes() const { return countedMinutes_; }
    /// "Offline for\n2h 0m".
    const std::string& timeText() const { return timeText_; }
    /// "You earned $3810!".
    const std::string& babiesCountText() const { return babiesCountText_; }
    engine::GameObject* popUp() const { return popUp_.Get(); }
    engine::GameObject* yesButton() const { return yesButton_.Get(); }
    engine::GameObject* noButton() const { return noButton_.Get(); }
    /// The saved stamp; null before Construct.
    SavedValue<engine::DateTime>* lastOnline() const { return lastOnline_.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnFocus(bool focused);
    void OnRewardedResult(const std::string& status);
    void EnsureView();
    void EaseOutPause();
    void SetEarnedText();

    static inline engine::Ref<OfflineEarnings> instance_;

    engine::Ref<engine::GameObject> popUp_, yesButton_, noButton_;
    engine::Ref<engine::UIText> babiesCount_, timeLabel_;
    std::unique_ptr<SavedValue<engine::DateTime>> lastOnline_;
    GameplayService* gameplayService_ = nullptr;
    int32_t cash_ = 0;
    GameStateService* gameStateService_ = nullptr;  // kept, as every receiver of the state does
    bool clicked_ = false;
    std::shared_ptr<TimeHandle> timeHandle_;
    bool visible_ = false;

    int32_t countedMinutes_ = 0;
    std::string timeText_, babiesCountText_;
    bool focusSeen_ = false;
    engine::tween::TweenHandle popUpTween_;
};

}  // namespace game
