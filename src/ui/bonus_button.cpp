/*
 * Takes one HUD bonus offer from its wait to its payout. Inject supplies the two services, and
 * without them Update does nothing. Update runs the cooldown down and slides the panel in; OnClick
 * then grants a free use directly or asks for a rewarded advertisement, whose answer returns
 * through OnReward, and both paths meet in RewardedOnOnAdReceivedRewardEvent. A boom pays out at
 * once, while money and speed run as a timed routine that takes its hold at the start and returns
 * it through ReleaseBonus. Delayed callbacks hold an engine::Ref, because the button may be gone
 * by then.
 */
#include "ui/bonus_button.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "economy/timed_interstitial.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/time_manager.h"
#include "population/human.h"
#include "services/ad_service.h"

namespace game {
namespace tw = engine::tween;

namespace {
// Run-wide count of granted bonuses, for the report.
struct BonusStats {
    int64_t taken = 0;
    void ResetForTests() { taken = 0; }
};
}  // namespace

const char* BonusButton::BonusName(BonusType type) {
    switch (type) {
        case BonusType::Money: return "Money";
        case BonusType::Speed: return "Speed";
        case BonusType::Boom: return "Boom";
    }
    throw std::out_of_range("unknown bonus type " + std::to_string(static_cast<int32_t>(type)));
}

std::string BonusButton::FirstFreeKey(BonusType type) {
    switch (type) {
        case BonusType::Money: return "firstfreeMoney";
        case BonusType::Speed: return "firstfreeSpeed";
        case BonusType::Boom: return "firstfreeBoom";
    }
    throw std::out_of_range("unknown bonus type " + std::to_string(static_cast<int32_t>(type)));
}

// The array is built on the first call and lives until the process ends. Its order must follow the
// enum values (Money 0, Speed 1, Boom 2), since the type is used directly as the index.
SavedValue<bool>& BonusButton::FirstFree(BonusType type) {
    // A key may be owned by one instance only: every button (of any scene) shares these.
    static std::array<SavedValue<bool>, 3> saved{SavedValue<bool>(FirstFreeKey(BonusType::Money), true),
                                                 SavedValue<bool>(FirstFreeKey(BonusType::Speed), true),
                                                 SavedValue<bool>(FirstFreeKey(BonusType::Boom), true)};
    const auto index = static_cast<size_t>(type);
    if (index >= saved.size()) throw std::out_of_range("unknown bonus type " + std::to_string(index));
    return saved[index];
}

int64_t BonusButton::BonusesTaken() { return engine::Context::Get<BonusStats>().taken; }

void BonusButton::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container.Resolve<GameStateService>());
}

void BonusButton::Construct(GameplayService& gameplayService, GameStateService& gameStateService) {
    // Returning here leaves both service pointers null, which is what keeps Update inert.
    if (!gameObject().activeInHierarchy()) return;
    gameplay_ = &gameplayService;
    gameState_ = &gameStateService;
    if (FirstFree(bonusType).Value()) {
        free_ = true;
        SetAdImageShown(false);
    }
}

void BonusButton::Start() {
    // Taken before the first punch: Update and OnClick put the scale back to this value.
    restScale_ = transform().localScale();
    if (engine::GameObject* s = slider.Get()) s->transform().SetLocalPosition(kHidden);
}

void BonusButton::SetAdImageShown(bool shown) {
    if (engine::UIImage* ad = adImage.Get()) ad->gameObject().SetActive(shown);
}

void BonusButton::Update() {
    if (!gameplay_ || !gameState_) return;
    // Outside play or before the tutorial the count stands still. It may run below zero while no
    // advertisement is ready, and the offer then appears on the first frame one is.
    if (gameState_->current() == GameState::Game && gameplay_->TutorialShown())
        cooldown -= engine::Time::unscaledDeltaTime();

    // A free use skips the advertisement check, so it can be offered with no ad service present.
    if (cooldown <= 0 && !visible_ &&
        (free_ || (OutsideServices::hasAds() && OutsideServices::Ads().IsRewardedAdReady()))) {
        visible_ = true;
        SlideIn();
        if (bonusType == BonusType::Boom) SetBabyBoomValue();
        ApplyTouchRule();
        return;
    }
    if (visible_) {
        if (!bounceTween_.IsActive()) {
            // The attention punch, kBounceWait after the last one ended (game time).
            transform().SetLocalScale(restScale_);
            bounceTween_ = tw::Sequence()
                               .AppendInterval(kBounceWait)
                               .Append(tw::DOPunchScale(transform(), {0.2f, 0.2f, 0.2f}, kBounceSeconds, 10, 1))
                               .SetTarget(this);
        }
    } else if (engine::UIImage* fill = goldFill.Get()) {
        fill->SetFillAmount(1 - progress_);
    }
    ApplyTouchRule();
}

// A touch puts the whole wait back. With cooldownDuration 60, a player who taps every 50 seconds
// gets no offer until gameplay progress reaches kHoldProgress.
void BonusButton::ApplyTouchRule() {
    if (!requireInactive || !gameplay_ || gameplay_->progress() >= kHoldProgress) return;
    if (engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0) cooldown = cooldownDuration;
}

void BonusButton::SlideIn() {
    engine::GameObject* s = slider.Get();
    if (!s) return;
    slideTween_.Kill();
    slideTween_ = tw::DOLocalMove(s->transform(), kShown, kSlideSeconds).SetEase(tw::Ease::OutBounce).SetUpdate(true);
}

// With afterBonus the panel is also reset for the next offer. Without it, as after a failed
// advertisement, it only moves away.
void BonusButton::SlideOut(bool afterBonus) {
    engine::GameObject* s = slider.Get();
    slideTween_.Kill();
    engine::Ref<BonusButton> self(this);
    auto done = [self, afterBonus] {
        BonusButton* b = self.Get();
        if (!b) return;
        // A boom's grant ends when its panel is away.
        if (b->bonusType == BonusType::Boom && afterBonus) b->rewardOn_ = false;
        if (afterBonus) {
            b->SetAdImageShown(!b->free_);
            if (engine::GameObject* g = b->gold.Get()) g->SetActive(false);
        }
    };
    // With no panel there is no tween to complete, so the closing work runs here; otherwise a boom
    // would keep rewardOn_ set.
    if (!s) {
        done();
        return;
    }
    slideTween_ = tw::DOLocalMove(s->transform(), kHidden, kSlideSeconds)
                      .SetEase(tw::Ease::InBack)
                      .SetUpdate(true)
                      .OnComplete(std::move(done));
}

void BonusButton::SetBabyBoomValue() {
    const int32_t f = gameplay_ ? gameplay_->FemalePopulation().Value() : 0;
    // At least one, below the number of women: a boom never promises more than could come.
    const int32_t r = f > 0 ? engine::Random::RangeInt(f / 3, f) : 0;
    // One woman starts the range at 1 / 3 = 0, and none gives r = 0, so this floor keeps the label
    // from reading +0. With 10 women the draw starts at 3.
    babyBoomAmount_ = std::max(1, r);
    if (engine::UIText* t = valueText.Get()) {
        char label[16];
        std::snprintf(label, sizeof label, "+%d", static_cast<int>(babyBoomAmount_));
        t->SetText(label);
    }
    // Each refresh calls this method again and starts the next one. Stopping the old routine first
    // keeps a new offer from adding a second chain beside it.
    if (bbRefresh_) bbRefresh_->Stop();
    engine::Ref<BonusButton> self(this);
    bbRefresh_ = CoroutineBuilder::Duration(this, kBoomRefreshSeconds)
                     ->AddOnComplete([self](float) {
                         if (BonusButton* b = self.Get()) b->SetBabyBoomValue();
                     })
                     ->Run();
}

void BonusButton::OnClick() {
    if (!visible_) return;
    visible_ = false;
    cooldown = cooldownDuration;
    bounceTween_.Kill();
    transform().SetLocalScale(restScale_);
    if (free_) {
        // Cleared before the grant: a boom with no panel finishes inside that call and reads free_
        // to decide whether the advertisement image shows.
        free_ = false;
        FirstFree(bonusType).SetValue(false);
        RewardedOnOnAdReceivedRewardEvent();
        return;
    }
    if (!OutsideServices::hasAds() || !OutsideServices::Ads().IsRewardedAdReady()) return;
    // Numbers start at 1 and OnReward resets adRequest_ to 0 after a final answer, so a repeated
    // answer, or a late one to an older request, no longer matches and cannot grant twice.
    const int request = nextRequest_++;
    adRequest_ = request;
    engine::Ref<BonusButton> self(this);
    OutsideServices::Ads().ShowRewarded(
        [self, request](const std::string& status, const std::string&, int) {
            BonusButton* b = self.Get();
            if (!b || b->adRequest_ != request) return;
            b->OnReward(status);
        },
        "", 0);
    TimedInterstitial::ResetTimer();
}

void BonusButton::OnReward(const std::string& status) {
    engine::Log::Info(status);
    // kStarted is only a notice; the request number stays, so the final answer still gets through.
    if (status == ad_status::kStarted) return;
    adRequest_ = 0;
    if (status == ad_status::kSuccess) {
        RewardedOnOnAdReceivedRewardEvent();
        TimedInterstitial::ResetTimer();
    }
    // A timed bonus has just set rewardOn_ and keeps its panel out until EndTimedBonus. A failed
    // advertisement sends the panel away here, unless an earlier bonus is still running.
    if (!rewardOn_) SlideOut(false);
}

void BonusButton::RewardedOnOnAdReceivedRewardEvent() {
    bounceTween_.Kill();
    rewardOn_ = true;
    ++engine::Context::Get<BonusStats>().taken;
    switch (bonusType) {
        case BonusType::Boom: {
            std::vector<Human*> people;
            if (engine::EngineLoop* loop = engine::EngineLoop::Current()) loop->scene().FindObjectsOfType(people);
            std::erase_if(people, [](const Human* h) { return !h->alive(); });
            // A partial shuffle: only the first babyBoomAmount places are drawn.
            const size_t n = std::min(people.size(), static_cast<size_t>(std::max(0, babyBoomAmount_)));
            for (size_t i = 0; i < n; ++i) {
                const auto j = static_cast<size_t>(
                    engine::Random::RangeInt(static_cast<int>(i), static_cast<int>(people.size())));
                std::swap(people[i], people[j]);
                // Men and girls are only released; a woman already expecting stays as she is.
                people[i]->MagicPregnant();
            }
            SlideOut(true);
            return;
        }
        case BonusType::Speed:
        case BonusType::Money: {
            // Adds the bonus length to the wait set by OnClick: 60 + 120 gives 180 after a free
            // use.
            cooldown += duration;
            engine::Ref<BonusButton> self(this);
            GameStateService* state = gameState_;
            // The old routine must stop before its replacement starts, or its completion would end
            // the new bonus early.
            if (bonusRoutine_) bonusRoutine_->Stop();
            // AddOnBefore takes the hold, AddOngoing feeds the gold bar, and AddOnComplete returns
            // everything. Leaving GameState::Game completes it early through the same
            // EndTimedBonus.
            bonusRoutine_ = CoroutineBuilder::Duration(this, duration)
                                ->AddOnBefore([self] {
                                    BonusButton* b = self.Get();
                                    if (!b) return;
                                    b->ReleaseBonus();  // a grant while one ran replaces it
                                    if (b->bonusType == BonusType::Speed) {
                                        b->speedHandle_ = TimeManager::ModifyTime(2, 0);
                                    } else if (b->gameplay_) {
                                        b->gameplay_->SetMoneyMultiplier(2);
                                        b->moneyHeld_ = true;
                                    }
                                    b->SetAdImageShown(false);
                                    if (engine::GameObject* g = b->gold.Get()) g->SetActive(true);
                                })
                                ->AddOngoing([self](float t) {
                                    if (BonusButton* b = self.Get()) b->progress_ = t;
                                })
                                ->AddCompleteConditions([state](float) { return !state || state->current() != GameState::Game; })
                                ->AddOnComplete([self](float) {
                                    if (BonusButton* b = self.Get()) b->EndTimedBonus();
                                })
                                ->Run();
            return;
        }
    }
    throw std::out_of_range("unknown bonus type " + std::to_string(static_cast<int32_t>(bonusType)));
}

// Each hold is cleared as it is returned, so a second call does nothing and the several exits need
// not know which ran first.
void BonusButton::ReleaseBonus() {
    if (speedHandle_) {
        speedHandle_->EaseOut(0);
        speedHandle_.reset();
    }
    if (moneyHeld_) {
        moneyHeld_ = false;
        // At quit the services may already be gone, and the multiplier is not saved.
        const engine::EngineLoop* loop = engine::EngineLoop::Current();
        if (gameplay_ && !(loop && loop->quitting())) gameplay_->SetMoneyMultiplier(1);
    }
}

void BonusButton::EndTimedBonus() {
    bonusRoutine_.reset();
    ReleaseBonus();
    rewardOn_ = false;
    SlideOut(true);
}

void BonusButton::OnDisable() {
    // The routine would stop silently with the object and never give back what the bonus holds.
    if (bonusRoutine_) {
        bonusRoutine_->Stop();
        bonusRoutine_.reset();
    }
    ReleaseBonus();
    // True while a grant is in progress, which includes a boom whose panel is still sliding out.
    if (rewardOn_) {
        // Its slide-out will not come either: the panel goes away at once.
        rewardOn_ = false;
        progress_ = 0;
        slideTween_.Kill();
        if (engine::GameObject* s = slider.Get()) s->transform().SetLocalPosition(kHidden);
        if (engine::GameObject* g = gold.Get()) g->SetActive(false);
        SetAdImageShown(!free_);
    }
}

// After OnDisable both holds are already empty and ReleaseBonus has nothing to do.
void BonusButton::OnDestroy() {
    ReleaseBonus();
    if (bbRefresh_) bbRefresh_->Stop();
}

}  // namespace game
