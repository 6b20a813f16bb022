/*
 * Binds the play HUD to the economy in one Construct call and then runs on callbacks. Service
 * observables push money, population and births into the labels, while the upgrade buttons read
 * levels and prices through getters and come back through the Increase methods, which advance the
 * tutorial counter, pay and raise the level. The Tutorial routine polls that counter in Step and
 * moves on once it leaves the expected value. Entering Game refreshes the money, greets the area
 * and starts the tutorial if it is still owed. CurrentLevel ties the last unlocked area to its
 * name and goal.
 */
#include "ui/game_ui.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/hud_link.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/subscription.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/ab_manager.h"
#include "framework/coroutine_builder.h"
#include "population/human.h"
#include "ui/buy_button.h"
#include "ui/go_away_item.h"
#include "ui/money_gain_popup.h"

namespace game {
namespace tw = engine::tween;

namespace {
// Clocks advance by float deltas summed in double; a wait of exactly N frames must not need N + 1.
constexpr double kWaitEpsilon = 1e-5;

// Only the Canvas component is switched, so the button's object stays active and its scale is
// untouched. A null button or one without a canvas is skipped.
void SetCanvasEnabled(BuyButton* button, bool enabled) {
    if (!button) return;
    if (auto* canvas = button->gameObject().GetComponent<engine::Canvas>()) canvas->SetEnabled(enabled);
}

void SetInteractable(BuyButton* button, bool interactable) {
    if (!button) return;
    if (auto* b = button->gameObject().GetComponent<engine::UIButton>()) b->SetInteractable(interactable);
}

// Shows a button: its canvas on, and a pop-in from 0 back to the scale it had.
void ShowButton(BuyButton* button) {
    if (!button) return;
    SetCanvasEnabled(button, true);
    engine::Transform& t = button->transform();
    // Read before the scale is zeroed, because it is the end value of the tween.
    const engine::Vec3 scale = t.localScale();
    t.SetLocalScale({0, 0, 0});
    tw::DOScale(t, scale, GameUI::kPopInSeconds);
}
}  // namespace

// ---- Tutorial ----

/// The first-play tutorial as a frame-stepped routine on the HUD. Each phase either finishes at once
/// (and the next one starts in the same step) or waits; a check that waits makes its first test on the
/// frame its phase begins.
class GameUI::Tutorial final : public engine::Routine {
public:
    // The flag is shared with the HUD and outlives whichever of the two goes first. Clearing it in
    // the destructor also covers a routine that is dropped halfway, not just one that finishes.
    Tutorial(GameUI& ui, std::shared_ptr<bool> running) : ui_(&ui), running_(std::move(running)) { *running_ = true; }
    ~Tutorial() override { *running_ = false; }

    // Returning true waits for the next step, false ends the routine, and a `break` falls to
    // `++phase_` and loops into the next phase at once. Phase 0, for example, sets a deadline and
    // phase 1 tests it in the same call.
    bool Step() override {
        GameUI* ui = ui_.Get();
        if (!ui) return false;
        // Looked up again on every step, since a button may disappear between steps; the helpers
        // accept null.
        BuyButton* mating = ui->matingSpeed.Get();
        BuyButton* baby = ui->babyRate.Get();
        BuyButton* aging = ui->agingRate.Get();
        for (;;) {
            switch (phase_) {
                case 0:
                    SetCanvasEnabled(aging, false);
                    SetCanvasEnabled(baby, false);
                    SetCanvasEnabled(mating, false);
                    WaitReal(kTutorialStartWait);
                    break;
                case 1:
                    if (!WaitDone()) return true;
                    break;
                case 2:
                    ShowButton(mating);
                    ShowHint(*ui, kHintMating, true);
                    break;
                case 3:
                    // IncreaseMating moves the counter from 0 to 1. The test is for equality, so a
                    // counter that has already passed 0 does not wait here at all.
                    if (tutorialProgress() == 0) return true;
                    break;
                case 4:
                    // Ends the hold on courting that Construct put in place for a first play.
                    Human::datingEnabled = true;
                    ShowHint(*ui, kHintMating, false);
                    // The counter does not record which upgrade was bought. Locking this button
                    // keeps a second mating purchase from being taken for the baby rate step.
                    SetInteractable(mating, false);
                    WaitReal(kTutorialStepWait);
                    break;
                case 5:
                    if (!WaitDone()) return true;
                    break;
                case 6:
                    ShowHint(*ui, kHintBabyRate, true);
                    ShowButton(baby);
                    break;
                case 7:
                    // Released by IncreaseBabyRate, which takes the counter from 1 to 2.
                    if (tutorialProgress() == 1) return true;
                    break;
                case 8:
                    Human::forceTwins = true;
                    ShowHint(*ui, kHintBabyRate, false);
                    // Locked for the same reason as the mating button, so that the next advance
                    // comes from the aging button.
                    SetInteractable(baby, false);
                    WaitReal(kTutorialStepWait);
                    break;
                case 9:
                    if (!WaitDone()) return true;
                    break;
                case 10:
                    ShowHint(*ui, kHintAging, true);
                    ShowButton(aging);
                    break;
                case 11:
                    // Released by IncreaseAging, which takes the counter from 2 to 3, the value
                    // phase 15 then waits on.
                    if (tutorialProgress() == 2) return true;
                    break;
                case 12:
                    ShowHint(*ui, kHintAging, false);
                    // Only these two were locked on the way; the aging button stayed interactable.
                    SetInteractable(baby, true);
                    SetInteractable(mating, true);
                    // This wait follows the time scale.
                    until_ = engine::Time::timeAsDouble() + kTutorialEndWait;
                    // Makes WaitDone compare with the game clock the deadline was taken from; the
                    // two clocks can differ widely after a pause.
                    gameClock_ = true;
                    break;
                case 13:
                    if (!WaitDone()) return true;
                    break;
                case 14:
                    // The feature flag is first read here, so the A/B answer has the whole
                    // tutorial to arrive. Without the feature the tutorial counts as shown at this
                    // point.
                    if (!ui->showCoinTuto_) {
                        ui->gameplayService_->SetTutorialShown(true);
                        return false;
                    }
                    if (engine::GameObject* hint = ui->tutorials[kHintPopping].Get()) {
                        hint->SetActive(true);
                        hint->transform().SetLocalScale({0, 0, 0});
                        tw::DOScale(hint->transform(), 1.0f, kHintTweenSeconds).SetEase(tw::Ease::OutBounce);
                    }
                    break;
                case 15: {
                    // Holds while the counter is exactly 3; whatever advances it, a purchase
                    // included, lets the routine finish.
                    if (tutorialProgress() == 3) return true;
                    if (engine::GameObject* hint = ui->tutorials[kHintPopping].Get()) {
                        // The shrink goes on after this routine has ended, so its completion needs
                        // a reference of its own that can turn null.
                        engine::Ref<engine::GameObject> ref(hint);
                        tw::DOScale(hint->transform(), 0.0f, kHintTweenSeconds)
                            .SetEase(tw::Ease::InBack)
                            .OnComplete([ref] {
                                if (engine::GameObject* h = ref.Get()) h->SetActive(false);
                            });
                    }
                    // Marked only at the two finishing points. A routine dropped earlier leaves
                    // the tutorial unshown, which is what lets a later Game start it again.
                    ui->gameplayService_->SetTutorialShown(true);
                    return false;
                }
                default:
                    return false;
            }
            ++phase_;
        }
    }

private:
    static void ShowHint(GameUI& ui, size_t hint, bool show) {
        if (engine::GameObject* h = ui.tutorials[hint].Get()) h->SetActive(show);
    }
    // Sets deadline and clock together, so a wait that followed game time cannot leave its clock
    // behind for this one.
    void WaitReal(float seconds) {
        until_ = engine::Time::unscaledTimeAsDouble() + seconds;
        gameClock_ = false;
    }
    bool WaitDone() const {
        const double now = gameClock_ ? engine::Time::timeAsDouble() : engine::Time::unscaledTimeAsDouble();
        // With a deadline of 5, a clock summed to 4.999995 already counts as done instead of
        // costing one more frame.
        return now >= until_ - kWaitEpsilon;
    }

    engine::Ref<GameUI> ui_;
    std::shared_ptr<bool> running_;
    int phase_ = 0;
    double until_ = 0;
    bool gameClock_ = false;
};

// ---- Statics ----

engine::Transform* GameUI::CoinTarget() { return HudLink::CoinTarget(); }
int32_t GameUI::tutorialProgress() { return HudLink::tutorialProgress(); }
void GameUI::SetTutorialProgress(int32_t value) { HudLink::SetTutorialProgress(value); }
void GameUI::AdvanceTutorial() { HudLink::AdvanceTutorial(); }

std::string GameUI::FormatProgress(float progress) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(progress * 100.0f));
    return buffer;
}

std::string GameUI::FormatBirthsPerSecond(float perSecond) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(perSecond));
    std::string text = buffer;
    // Zeros are trimmed only when there is a point, so the digits of a whole number survive:
    // "0.50" becomes "0.5", and "100.00" becomes "100." and then "100".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative rate such as -0.001 prints as "-0.00" and is trimmed to "-0".
    if (text == "-0") text = "0";
    return text + " /s";
}

// ---- Construction and bindings ----

void GameUI::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container.Resolve<GameStateService>(),
              container.Resolve<GameConfig>(), container.Resolve<ABManager>());
}

void GameUI::Construct(GameplayService& gameplayService, GameStateService& gameStateService,
                       const GameConfig& gameConfig, ABManager& abManager) {
    // On this path the service pointers stay null, which is why CurrentLevel and the Increase
    // methods check them.
    if (!gameObject().activeInHierarchy()) return;
    // Both pointers must be set before the subscriptions below, which can deliver their current
    // value at once to handlers that use them.
    gameplayService_ = &gameplayService;
    gameConfig_ = &gameConfig;
    GameModeUIView::Construct(gameStateService, GameState::Game, 0);
    HudLink::SetCoinTarget(coinTarget ? &coinTarget->transform() : nullptr);

    const auto isGame = [](const GameState& s) { return s == GameState::Game; };
    // The order of the operators matters. For Game, Win, Game the repeat filter passes all three
    // and Where keeps both Games; the other way round, the second Game would look like a repeat
    // and be dropped.
    engine::AddTo(engine::Observe(gameStateService.state())
                      .DistinctUntilChanged()
                      .Where(isGame)
                      .Subscribe([this](const GameState&) { OnEnterGame(); }),
                  *this);

    // Captured before the money subscription, whose first delivery already resizes and punches the
    // label. If OnEnterGame ran earlier, the size was still 0 here and SetMoneyText left the
    // designed font alone.
    if (engine::UIText* label = money.Get()) {
        moneyScale_ = label->transform().localScale();
        moneyFontSize_ = label->fontSize();
    }
    engine::AddTo(gameplayService.Money().Subscribe([this](const int32_t& value) { ShowMoney(value); }), *this);

    engine::AddTo(gameplayService.MalePopulation().Subscribe([this](const int32_t&) { UpdateProgress(); }), *this);
    engine::AddTo(gameplayService.FemalePopulation().Subscribe([this](const int32_t&) { UpdateProgress(); }), *this);

    TimeWindowCounter& births = Human::BabiesPerSecond();
    // Turns the windowed sum into a rate: with a window of 30, a sum of 4 shows as "0.13 /s".
    const float window = births.window();
    engine::AddTo(births.Subscribe([this, window](const int32_t& sum) {
        if (engine::UIText* label = babiesPerSecond.Get())
            label->SetText(FormatBirthsPerSecond(static_cast<float>(sum) / window));
    }),
                  *this);

    // The getters hold the plain service pointer, so the service must outlive the buttons. The
    // claims go through a Ref to the HUD and do nothing once it is destroyed.
    GameplayService* g = &gameplayService;
    const BuyButton::IntGetter moneyGetter = [g] { return g->Money().Value(); };
    engine::Ref<GameUI> self(this);
    if (BuyButton* b = matingSpeed.Get())
        b->SetData([g] { return g->MatingSpeed().Value(); }, moneyGetter, [g] { return g->MatingSpeedCost(); },
                   [self](bool free) {
                       if (GameUI* ui = self.Get()) ui->IncreaseMating(free);
                   });
    if (BuyButton* b = agingRate.Get())
        b->SetData([g] { return g->Aging().Value(); }, moneyGetter, [g] { return g->AgingRateCost(); },
                   [self](bool free) {
                       if (GameUI* ui = self.Get()) ui->IncreaseAging(free);
                   });
    if (BuyButton* b = babyRate.Get())
        b->SetData([g] { return g->BabyRate().Value(); }, moneyGetter, [g] { return g->BabyRateCost(); },
                   [self](bool free) {
                       if (GameUI* ui = self.Get()) ui->IncreaseBabyRate(free);
                   });

    // Cleared before the request, so an answer that comes back immediately is not overwritten.
    showCoinTuto_ = false;
    abManager.GetValue(
        "features",
        [self](const RemoteValue& value) {
            if (GameUI* ui = self.Get()) ui->showCoinTuto_ = value.Contains("NewMechanic");
        },
        RemoteValue(""));

    if (!gameplayService.TutorialShown()) {
        // Turned off before the subscription below, which may start the tutorial at once; phase 4
        // of the routine turns it on again.
        Human::datingEnabled = false;
        // Started at the first Game. A tutorial cut off by the HUD hiding (a restart of the area before
        // mating speed was bought) would leave courting off for good, so one that no longer runs starts
        // again from the beginning at the next Game, as it does at the next start of the program.
        engine::AddTo(engine::Observe(gameStateService.state())
                          .DistinctUntilChanged()
                          .Where(isGame)
                          .Subscribe([this](const GameState&) {
                              if (!gameplayService_->TutorialShown() && !tutorialRunning()) StartTutorial();
                          }),
                      *this);
    } else {
        // Later purchases still add 1 each, which only moves the counter further from the values 0
        // to 3 that the steps test.
        SetTutorialProgress(kTutorialDone);
    }
}

// The last entry of the unlocked areas is the current one. Returns null before Construct has bound
// the services, with no areas, or when no level in the config has that id, so callers must check.
const Level* GameUI::CurrentLevel() const {
    if (!gameplayService_ || !gameConfig_) return nullptr;
    const std::vector<std::string>& areas = gameplayService_->unlockedAreas().Value();
    if (areas.empty()) return nullptr;
    for (const Level& level : gameConfig_->levels)
        if (level.id == areas.back()) return &level;
    return nullptr;
}

void GameUI::OnEnterGame() {
    // Sets only the text and font size; unlike ShowMoney it neither punches the label nor touches
    // `shownMoney_`, so no gain is reported.
    if (engine::UIText* label = money.Get()) SetMoneyText(*label, gameplayService_->Money().Value());
    GoAwayItem* card = welcome.Get();
    if (!card) return;
    const Level* level = CurrentLevel();
    // An area whose id is not in the config is greeted by the id itself.
    const std::string& name = level ? level->name : gameplayService_->unlockedAreas().Value().back();
    card->Init("Welcome to " + name + "!");
    // The card may be destroyed during the ten seconds, so the timer keeps a Ref and checks it.
    engine::Ref<GoAwayItem> ref(card);
    CoroutineBuilder::Duration(this, kWelcomeSeconds)
        ->AddOnComplete([ref](float) {
            if (GoAwayItem* w = ref.Get()) w->OnClick();
        })
        ->Run();
}

void GameUI::SetMoneyText(engine::UIText& label, int32_t value) {
    std::string text = std::to_string(value);
    // The frame holds five characters at the designed size; a longer amount shrinks instead of breaking
    // onto a second line.
    if (moneyFontSize_ > 0) {
        // Up to five characters the ratio is 1. Seven characters at a designed size of 42 give 42
        // x 5 / 7 = 30. It starts from the stored size each time, so repeated calls do not shrink
        // the label further.
        const size_t chars = std::max(text.size(), kMoneyFullSizeChars);
        label.SetFontSize(moneyFontSize_ * static_cast<float>(kMoneyFullSizeChars) / static_cast<float>(chars));
    }
    label.SetText(std::move(text));
}

void GameUI::ShowMoney(int32_t value) {
    engine::UIText* label = money.Get();
    if (!label) return;
    SetMoneyText(*label, value);
    // Going from 100 to 130 pops up 30, while spending pops up nothing. The starting -1 keeps the
    // first amount, such as a loaded balance, from appearing as a gain.
    if (MoneyGainPopup* gain = moneyGain.Get(); gain && shownMoney_ >= 0 && value > shownMoney_)
        gain->Gain(value - shownMoney_);
    shownMoney_ = value;
    // Amounts can change faster than a punch lasts. Putting the resting scale back first stops
    // each new punch from starting at a half-finished one and letting the size drift.
    moneyPunch_.Kill();
    label->transform().SetLocalScale(moneyScale_);
    moneyPunch_ = tw::DOPunchScale(label->transform(), {kMoneyPunch, kMoneyPunch, kMoneyPunch}, kMoneyPunchSeconds, 10, 1)
                      .SetUpdate(true);
}

// Runs when either population changes and reads both from the service, so it does not matter which
// one triggered it.
void GameUI::UpdateProgress() {
    const int32_t count = gameplayService_->MalePopulation().Value() + gameplayService_->FemalePopulation().Value();
    if (engine::UIText* label = workerCount.Get()) {
        label->SetText(std::to_string(count));
        // The bounce is applied to the parent, so the whole frame moves with the number. It is
        // reset to 1 rather than to a saved scale, so the frame has to be laid out at scale 1.
        if (engine::Transform* frame = label->transform().parent()) {
            counterBounce_.Kill();
            frame->SetLocalScale({1, 1, 1});
            counterBounce_ =
                tw::DOPunchScale(*frame, {kCounterPunch, kCounterPunch, kCounterPunch}, kCounterPunchSeconds, 10, 1)
                    .SetUpdate(true);
        }
    }
    // With 37 people and a goal of 130 the progress is 0.2846 and reads "28.5%". It is not capped
    // here: 150 people for a goal of 100 read "150.0%".
    const Level* level = CurrentLevel();
    float progress = 0;
    if (level && level->goal > 0)
        progress = static_cast<float>(count) / static_cast<float>(level->goal);
    else if (count > 0)
        progress = 1;  // a goal of 0 (a damaged config) counts as reached rather than dividing by it
    if (engine::UIImage* bar = progressSlider.Get()) bar->SetFillAmount(progress);
    if (engine::UIText* label = progressText.Get()) label->SetText(FormatProgress(progress));
}

void GameUI::StartTutorial() {
    // Created once and reused by later runs. The routine's constructor sets it to true, so
    // tutorialRunning() already holds before the first step.
    if (!tutorialAlive_) tutorialAlive_ = std::make_shared<bool>(false);
    StartRoutine(std::make_unique<Tutorial>(*this, tutorialAlive_));
}

bool GameUI::tutorialRunning() const { return tutorialAlive_ && *tutorialAlive_; }

// ---- Claims ----

void GameUI::IncreaseMating(bool free) {
    // The counter advances for free claims too, so an upgrade earned without paying also completes
    // the tutorial step.
    AdvanceTutorial();
    if (!gameplayService_) return;
    // The cost is read before the level goes up, so a price that depends on the level is the one
    // for this purchase, not the next.
    if (!free) gameplayService_->UseMoney(gameplayService_->MatingSpeedCost());
    gameplayService_->LevelUpMating();
}

void GameUI::IncreaseBabyRate(bool free) {
    AdvanceTutorial();
    if (!gameplayService_) return;
    // Paid before the level is raised, as in IncreaseMating.
    if (!free) gameplayService_->UseMoney(gameplayService_->BabyRateCost());
    gameplayService_->LevelUpBabyRate();
}

void GameUI::IncreaseAging(bool free) {
    AdvanceTutorial();
    if (!gameplayService_) return;
    // The same order again: the current price is taken first, then the level changes.
    if (!free) gameplayService_->UseMoney(gameplayService_->AgingRateCost());
    gameplayService_->LevelUpAging();
}

}  // namespace game
