#pragma once
// The economy and progress keeper: population counters of the current area, the three upgrade levels,
// money, the unlocked areas and the tutorial flag, all saved; upgrade prices; the two durations that
// drive the simulation; the win check after every population change; win and restart.
//
// Money and prices are 32-bit integers that saturate at the int range instead of wrapping: a price is
// 1.25 to the power 5 x level in single precision, truncated, then multiplied by the upgrade's factor,
// and stays at the int maximum once it no longer fits; money stops at the int maximum (and minimum).

#include <cstdint>
#include <string>
#include <vector>

#include "economy/saved_value_view.h"
#include "engine/reactive/observer.h"
#include "framework/saved_value.h"
#include "economy/balance_parameter.h"
#include "economy/game_config.h"
#include "economy/consts.h"
#include "economy/level.h"

namespace game {

class GameStateService;

/// Money, upgrades, population counters and unlocked areas of the running game (one instance).
class GameplayService {
public:
    /// Price factors of the three upgrades.
    static constexpr int32_t kMatingPriceFactor = 120;
    static constexpr int32_t kBabyRatePriceFactor = 100;
    static constexpr int32_t kAgingPriceFactor = 80;
    /// Money of a fresh install, and of every area started after a win or a restart.
    static constexpr int32_t kStartMoney = 1000;
    static constexpr int32_t kRestartMoney = 700;
    static constexpr const char* kFirstAreaId = "uk";
    /// The highest upgrade level: from here on every price is saturated at the int maximum.
    static constexpr int32_t kMaxUpgradeLevel = 20;
    /// The most a population counter can read: no area holds more people than the grid has places.
    static constexpr int32_t kMaxCounter = Consts::WorldX * Consts::WorldY * Consts::CellPopulation;

    /// Owns the saved values (keys "male", "female", "mating", "babies", "aging", "money",
    /// "unlockedAreas", "tutorialShown"); nothing is read yet.
    GameplayService();
    ~GameplayService();
    GameplayService(const GameplayService&) = delete;
    GameplayService& operator=(const GameplayService&) = delete;

    /// Keeps both (they must outlive this service), finishes a win or restart that a killed run left
    /// half saved, and runs CheckWin on every assignment of either population counter, at once for the
    /// current values too. Saved values outside their domain (counters outside 0..kMaxCounter, levels
    /// outside 0..kMaxUpgradeLevel, unknown or repeated area ids) read clamped, with one warning each; an
    /// unlocked-areas list left empty is replaced by the first area. A config without the first area
    /// "uk" throws std::invalid_argument.
    void Construct(GameStateService& gameStateService, const GameConfig& gameConfig);

    /// People added to the current area's population, by sex (deaths do not count down).
    SavedValue<int32_t>& MalePopulation() { return male_; }
    SavedValue<int32_t>& FemalePopulation() { return female_; }

    SavedValueView<int32_t>& Money() { return moneyView_; }
    SavedValueView<int32_t>& MatingSpeed() { return matingView_; }
    SavedValueView<int32_t>& BabyRate() { return babiesView_; }
    SavedValueView<int32_t>& Aging() { return agingView_; }
    /// Ids of the unlocked areas in unlock order; the last one is the current area.
    SavedValueView<std::vector<std::string>>& unlockedAreas() { return unlockedView_; }
    /// Id of the current area (the last unlocked one).
    const std::string& CurrentAreaId();
    /// The level of the current area; throws std::runtime_error naming the id when the config has none.
    const Level& CurrentLevel();

    /// Price of the next level of each upgrade.
    int32_t MatingSpeedCost() { return MatingSpeedCostFor(matingSpeed_.Value()); }
    int32_t BabyRateCost() { return BabyRateCostFor(babyRate_.Value()); }
    int32_t AgingRateCost() { return AgingRateCostFor(aging_.Value()); }
    static int32_t MatingSpeedCostFor(int32_t lvl) { return CostFor(lvl, kMatingPriceFactor); }
    static int32_t BabyRateCostFor(int32_t lvl) { return CostFor(lvl, kBabyRatePriceFactor); }
    static int32_t AgingRateCostFor(int32_t lvl) { return CostFor(lvl, kAgingPriceFactor); }
    /// Sum of the prices of the current level and the four after it.
    int32_t MatingSpeedNext5() { return Next5(matingSpeed_.Value(), kMatingPriceFactor); }
    int32_t BabyRateNext5() { return Next5(babyRate_.Value(), kBabyRatePriceFactor); }
    int32_t AgingRateNext5() { return Next5(aging_.Value(), kAgingPriceFactor); }
    /// 1.25^(5 lvl) in single precision, truncated, times `factor`; saturated at the int maximum where
    /// the power or the product leaves the int range, so a price is never negative.
    static int32_t CostFor(int32_t lvl, int32_t factor);

    /// Seconds of a mating and of a pregnancy at the current mating-speed level (recomputed only when the
    /// level changed since the last call).
    float MatingDuration();
    /// Seconds of game time one year of a person's growth lasts at the current aging level.
    float AgingDuration();
    /// bs.baseValue + bs.flatIncrease * (sum of bs.increaseCurve^i for i < level), in single precision.
    static float CalculateFinal(const BalanceParameter& bs, int32_t level);

    /// One level up, stopping at kMaxUpgradeLevel.
    void LevelUpMating();
    void LevelUpBabyRate();
    void LevelUpAging();

    /// money -= cost, unchecked: callers check affordability, and the balance may go negative (it saturates).
    void UseMoney(int32_t cost);
    /// money += amount * moneyMultiplier, saturating at the int range.
    void EarnMoney(int32_t amount);
    void SetMoneyMultiplier(int32_t value) { moneyMultiplier_ = value; }
    int32_t moneyMultiplier() const { return moneyMultiplier_; }

    /// Population of the current area over its goal, as of the last CheckWin. Not saved.
    float progress() const { return progress_; }
    void SetProgress(float value) { progress_ = value; }

    bool TutorialShown() { return tutorialShown_.Value(); }
    void SetTutorialShown(bool shown) { tutorialShown_.SetValue(shown); }

    /// Recomputes progress; at 1 or more while the state is Game: unlocks the next area (the list
    /// slides once every area is unlocked), sets Win, starts the next area's economy (counters 1 and 1,
    /// levels 0, money 700), all saved as one (see SaveTransaction), then reports the level end.
    void CheckWin();
    /// Plays the current area again: counters 1 and 1, levels 0, money 700 (saved as one), state Reload.
    void Restart();

private:
    static int32_t Next5(int32_t lvl, int32_t factor);
    void RepairUnlockedAreas();
    void SetDomains();
    void FinishInterruptedSave();
    const Level& LevelWithId(const std::string& id) const;
    void ResetEconomy();

    SavedValue<int32_t> male_{"male", 0};
    SavedValue<int32_t> female_{"female", 0};
    SavedValue<int32_t> matingSpeed_{"mating", 0};
    SavedValue<int32_t> babyRate_{"babies", 0};
    SavedValue<int32_t> aging_{"aging", 0};
    float matingDurationLast_ = 0;
    int32_t matingDurationLastLevel_ = -1;
    SavedValue<int32_t> money_{"money", kStartMoney};
    const GameConfig* gameConfig_ = nullptr;
    GameStateService* gameStateService_ = nullptr;
    SavedValue<std::vector<std::string>> unlockedAreas_{"unlockedAreas", {kFirstAreaId}};
    int32_t moneyMultiplier_ = 1;
    SavedValue<bool> tutorialShown_{"tutorialShown", false};
    float progress_ = 0;

    SavedValueView<int32_t> moneyView_{money_};
    SavedValueView<int32_t> matingView_{matingSpeed_};
    SavedValueView<int32_t> babiesView_{babyRate_};
    SavedValueView<int32_t> agingView_{aging_};
    SavedValueView<std::vector<std::string>> unlockedView_{unlockedAreas_};
    engine::DisposablePtr maleWatch_, femaleWatch_;
};

}  // namespace game
