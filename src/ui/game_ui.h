#pragma once
// The heads-up display of play, shown while the state is Game: money, the current area's population and
// progress towards its goal, births per second and a welcome card; it wires the three upgrade buttons to
// the economy. On a first play it runs the tutorial: the upgrade buttons appear one at a time and nobody
// courts until mating speed is bought; with the "NewMechanic" feature it then waits for a popped bubble.
//
// The coin target and the tutorial counter are process-wide (people, coins and bubbles below the HUD
// read them through HudLink); GameUI's statics are the same values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "ui/game_mode_ui_view.h"

namespace engine {
class GameObject;
class Transform;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class ABManager;
class BuyButton;
class GameplayService;
class GoAwayItem;
class MoneyGainPopup;
struct GameConfig;
struct Level;

/// The HUD panel: its labels, upgrade buttons, welcome card and tutorial.
class GameUI : public GameModeUIView {
public:
    /// Hints in `tutorials`, by index.
    enum Hint : size_t { kHintMating = 0, kHintBabyRate = 1, kHintAging = 2, kHintPopping = 3, kHintCount = 4 };

    static constexpr float kWelcomeSeconds = 10.0f;       ///< [Units: game s] until the card leaves
    static constexpr float kTutorialStartWait = 5.0f;     ///< [Units: real s] before the first button
    static constexpr float kTutorialStepWait = 2.0f;      ///< [Units: real s] between the buttons
    static constexpr float kTutorialEndWait = 2.0f;       ///< [Units: game s] after the last purchase
    static constexpr float kPopInSeconds = 1.0f;
    static constexpr float kHintTweenSeconds = 0.5f;
    static constexpr float kMoneyPunch = 0.075f;
    static constexpr float kMoneyPunchSeconds = 0.1f;
    /// Characters of money the label shows at its designed font size; longer amounts get a smaller size.
    static constexpr size_t kMoneyFullSizeChars = 5;
    static constexpr float kCounterPunch = 0.237f;
    static constexpr float kCounterPunchSeconds = 0.2f;
    /// tutorialProgress of a HUD made after the tutorial: no step or bubble test ever matches it.
    static constexpr int32_t kTutorialDone = 100;

    /// Editor fields.
    engine::Ref<BuyButton> matingSpeed, babyRate, agingRate;
    engine::Ref<engine::UIText> progressText;
    engine::Ref<engine::UIText> workerCount;  ///< its parent object is the counter's frame
    engine::Ref<engine::UIText> money;
    engine::Ref<engine::UIText> babiesPerSecond;
    engine::Ref<engine::UIImage> progressSlider;  ///< a Filled image
    engine::Ref<GoAwayItem> welcome;
    engine::Ref<engine::GameObject> coinTarget;   ///< where flying coins end
    std::array<engine::Ref<engine::GameObject>, kHintCount> tutorials;
    engine::Ref<MoneyGainPopup> moneyGain;  ///< shows money gains as "+N"; may be unset

    /// Where flying coins end (coinTarget of the last constructed HUD); null when none.
    static engine::Transform* CoinTarget();
    /// The tutorial step counter (process-wide, not saved).
    static int32_t tutorialProgress();
    static void SetTutorialProgress(int32_t value);
    /// Adds 1 to tutorialProgress (a bubble popped while it is 3).
    static void AdvanceTutorial();

    /// "28.5%": progress x 100 with one decimal.
    static std::string FormatProgress(float progress);
    /// "0.13 /s": at most two decimals, trailing zeros dropped.
    static std::string FormatBirthsPerSecond(float perSecond);

    void Inject(engine::Container& container) override;
    /// Nothing at all when the HUD's object is inactive. Otherwise binds the labels and buttons for the
    /// HUD's life and, before the tutorial is done, holds back courting and runs the tutorial at the first
    /// Game (again at a later Game if hiding the HUD cut it off).
    void Construct(GameplayService& gameplayService, GameStateService& gameStateService, const GameConfig& gameConfig,
                   ABManager& abManager);

    /// The buttons' claims: advance the tutorial, pay the price unless `free`, raise the level.
    void IncreaseMating(bool free);
    void IncreaseBabyRate(bool free);
    void IncreaseAging(bool free);

    /// Whether the popping hint ends the tutorial (the A/B features contain "NewMechanic").
    bool showCoinTuto() const { return showCoinTuto_; }
    /// True while the tutorial routine runs.
    bool tutorialRunning() const;

private:
    class Tutorial;

    const Level* CurrentLevel() const;
    void OnEnterGame();
    void ShowMoney(int32_t value);
    /// Sets the money label's text, at a font size that keeps a long amount on one line of its frame.
    void SetMoneyText(engine::UIText& label, int32_t value);
    void UpdateProgress();
    void StartTutorial();

    GameplayService* gameplayService_ = nullptr;
    const GameConfig* gameConfig_ = nullptr;
    engine::Vec3 moneyScale_{1, 1, 1};
    float moneyFontSize_ = 0;  // the label's size at construction, for amounts of up to kMoneyFullSizeChars
    int32_t shownMoney_ = -1;  // the amount last shown; -1 before the first
    engine::tween::TweenHandle moneyPunch_;
    engine::tween::TweenHandle counterBounce_;
    bool showCoinTuto_ = false;
    // Set by the tutorial routine while it lives (it may be dropped with the HUD's object at any time).
    std::shared_ptr<bool> tutorialAlive_;
};

}  // namespace game
