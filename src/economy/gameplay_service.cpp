#include "economy/gameplay_service.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include "economy/game_state_service.h"
#include "economy/outside_services.h"
#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "framework/save_transaction.h"
#include "services/analytics_service.h"

namespace game {
namespace {

// The journal note of a win whose report is still to be made.
constexpr const char* kLevelCompleteNote = "levelComplete";

// Level counters wrap like the 32-bit integers the prices were tuned with; unsigned arithmetic makes
// that defined behaviour.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// Prices stay at the int maximum once they leave the range: a wrapped price would turn negative, and
// buying at a negative price would pay the player.
int32_t SaturatingPrice(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}
// Money stays within the int range: a large balance (offline earnings, the money bonus) that wrapped
// would turn into a debt.
int32_t SaturatingMoney(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

GameplayService::GameplayService() = default;

GameplayService::~GameplayService() {
    if (maleWatch_) maleWatch_->Dispose();
    if (femaleWatch_) femaleWatch_->Dispose();
}

void GameplayService::Construct(GameStateService& gameStateService, const GameConfig& gameConfig) {
    gameStateService_ = &gameStateService;
    gameConfig_ = &gameConfig;
    SetDomains();
    FinishInterruptedSave();
    RepairUnlockedAreas();
    maleWatch_ = male_.Subscribe([this](const int32_t&) { CheckWin(); });
    femaleWatch_ = female_.Subscribe([this](const int32_t&) { CheckWin(); });
}

void GameplayService::SetDomains() {
    auto within = [](int32_t lo, int32_t hi) {
        return [lo, hi](int32_t& v) {
            const int32_t clamped = std::clamp(v, lo, hi);
            const bool ok = clamped == v;
            v = clamped;
            return ok;
        };
    };
    // A damaged or edited file must not make the game loop for ever, rebuild a million people or
    // overflow what is shown: every key keeps to what play can produce.
    male_.SetDomain(within(0, kMaxCounter));
    female_.SetDomain(within(0, kMaxCounter));
    for (SavedValue<int32_t>* level : {&matingSpeed_, &babyRate_, &aging_}) level->SetDomain(within(0, kMaxUpgradeLevel));
    const GameConfig* config = gameConfig_;
    unlockedAreas_.SetDomain([config](std::vector<std::string>& areas) {
        // Known ids only, each once; a repeat keeps its latest place, since the last entry is the current area.
        std::vector<std::string> kept;
        for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
            const bool known = std::any_of(config->levels.begin(), config->levels.end(),
                                           [&](const Level& l) { return l.id == *it; });
            if (known && std::find(kept.begin(), kept.end(), *it) == kept.end()) kept.push_back(*it);
        }
        std::reverse(kept.begin(), kept.end());
        if (kept.empty()) kept.push_back(kFirstAreaId);
        const bool ok = kept == areas;
        areas = std::move(kept);
        return ok;
    });
}

void GameplayService::FinishInterruptedSave() {
    std::optional<std::map<std::string, std::string>> notes = SaveTransaction::Recover();
    if (!notes) return;
    // The values of a win reached the disk, its report did not.
    if (auto it = notes->find(kLevelCompleteNote); it != notes->end())
        OutsideServices::Analytics().OnLevelComplete(it->second, "", -1);
    SaveTransaction::Finish();
}

void GameplayService::RepairUnlockedAreas() {
    bool hasFirst = false;
    for (const Level& level : gameConfig_->levels) hasFirst = hasFirst || level.id == kFirstAreaId;
    if (!hasFirst)
        throw std::invalid_argument(std::string("The game config has no level with id \"") + kFirstAreaId +
                                    "\", the area every new game starts in");
    const std::vector<std::string>& areas = unlockedAreas_.Value();
    std::string problem;
    if (areas.empty()) {
        problem = "is empty";
    } else {
        bool known = false;
        for (const Level& level : gameConfig_->levels) known = known || level.id == areas.back();
        if (!known) problem = "ends with \"" + areas.back() + "\", which names no level of the game config";
    }
    if (problem.empty()) return;
    engine::Log::Warning("Saved value " + unlockedAreas_.Path() + " (unlockedAreas) " + problem +
                         "; starting again from the first area");
    unlockedAreas_.SetValue({kFirstAreaId});
}

const std::string& GameplayService::CurrentAreaId() {
    const std::vector<std::string>& areas = unlockedAreas_.Value();
    if (areas.empty()) throw std::runtime_error("The unlocked-areas list is empty");
    return areas.back();
}

const Level& GameplayService::LevelWithId(const std::string& id) const {
    if (!gameConfig_) throw std::logic_error("GameplayService used before Construct");
    for (const Level& level : gameConfig_->levels)
        if (level.id == id) return level;
    throw std::runtime_error("The game config has no level with id \"" + id + "\"");
}

const Level& GameplayService::CurrentLevel() { return LevelWithId(CurrentAreaId()); }

int32_t GameplayService::CostFor(int32_t lvl, int32_t factor) {
    const float power = std::pow(1.25f, static_cast<float>(WrapMul(5, lvl)));
    // From level 20 on the power leaves the int range; such prices saturate, and so does the product.
    int32_t truncated;
    if (!(power < 2147483648.0f))
        truncated = std::numeric_limits<int32_t>::max();
    else
        truncated = static_cast<int32_t>(power);
    return SaturatingPrice(static_cast<int64_t>(truncated) * factor);
}

int32_t GameplayService::Next5(int32_t lvl, int32_t factor) {
    int32_t sum = 0;
    for (int32_t i = 0; i < 5; ++i) sum = SaturatingPrice(static_cast<int64_t>(sum) + CostFor(WrapAdd(lvl, i), factor));
    return sum;
}

float GameplayService::CalculateFinal(const BalanceParameter& bs, int32_t level) {
    float sum = 0;
    for (int32_t i = 0; i < level; ++i) sum += std::pow(bs.increaseCurve, static_cast<float>(i));
    return bs.baseValue + bs.flatIncrease * sum;
}

float GameplayService::MatingDuration() {
    const int32_t level = matingSpeed_.Value();
    if (level != matingDurationLastLevel_) {
        if (!gameConfig_) throw std::logic_error("GameplayService used before Construct");
        matingDurationLast_ = CalculateFinal(gameConfig_->matingSpeed, level);
        matingDurationLastLevel_ = level;
    }
    return matingDurationLast_;
}

float GameplayService::AgingDuration() {
    if (!gameConfig_) throw std::logic_error("GameplayService used before Construct");
    return CalculateFinal(gameConfig_->agingSpeed, aging_.Value());
}

void GameplayService::LevelUpMating() { matingSpeed_.SetValue(static_cast<int32_t>(std::min<int64_t>(int64_t{matingSpeed_.Value()} + 1, kMaxUpgradeLevel))); }
void GameplayService::LevelUpBabyRate() { babyRate_.SetValue(static_cast<int32_t>(std::min<int64_t>(int64_t{babyRate_.Value()} + 1, kMaxUpgradeLevel))); }
void GameplayService::LevelUpAging() { aging_.SetValue(static_cast<int32_t>(std::min<int64_t>(int64_t{aging_.Value()} + 1, kMaxUpgradeLevel))); }

void GameplayService::UseMoney(int32_t cost) {
    money_.SetValue(SaturatingMoney(static_cast<int64_t>(money_.Value()) - cost));
}

void GameplayService::EarnMoney(int32_t amount) {
    money_.SetValue(SaturatingMoney(static_cast<int64_t>(money_.Value()) +
                                    static_cast<int64_t>(amount) * moneyMultiplier_));
    // Every coin that lands pays here, so this is where it clinks.
    engine::PlaySound(engine::Sound::Coin);
}

void GameplayService::CheckWin() {
    if (!gameConfig_ || !gameStateService_) throw std::logic_error("GameplayService used before Construct");
    const std::string currentId = CurrentAreaId();
    const Level& level = LevelWithId(currentId);
    progress_ = static_cast<float>(WrapAdd(male_.Value(), female_.Value())) / static_cast<float>(level.goal);
    if (!(progress_ >= 1.0f) || gameStateService_->current() != GameState::Game) return;

    const std::vector<std::string> areas = unlockedAreas_.Value();
    size_t index = 0;
    while (areas[index] != currentId) ++index;  // the current id is the last entry, so this ends
    const std::string levelText = std::to_string(index) + " " + currentId;
    engine::Log::Info("JUBLY LEVEL END: " + levelText);
    // The win reaches the disk as one: a run killed halfway must not start the next area with this one's
    // population and money, nor win this area twice. The report follows once the values are saved.
    SaveTransaction win;
    win.Note(kLevelCompleteNote, levelText);

    // The areas repeat endlessly: after the last level comes the first again.
    const std::vector<Level>& levels = gameConfig_->levels;
    size_t at = 0;
    while (levels[at].id != currentId) ++at;  // LevelWithId found it
    const std::string& nextId = levels[(at + 1) % levels.size()].id;

    // The list grows until every area is unlocked, then slides: the oldest entry drops out.
    std::vector<std::string> unlocked;
    const size_t drop = areas.size() >= levels.size() ? 1 : 0;
    unlocked.assign(areas.begin() + static_cast<std::ptrdiff_t>(drop), areas.end());
    unlocked.push_back(nextId);
    unlockedAreas_.SetValue(std::move(unlocked));

    // Win listeners run now, while counters and money still hold the won area's values.
    gameStateService_->SetState(GameState::Win);
    ResetEconomy();
    win.Commit();
    OutsideServices::Analytics().OnLevelComplete(levelText, "", -1);
    SaveTransaction::Finish();
}

void GameplayService::Restart() {
    if (!gameStateService_) throw std::logic_error("GameplayService used before Construct");
    {
        SaveTransaction restart;
        ResetEconomy();
        restart.Commit();
        SaveTransaction::Finish();
    }
    gameStateService_->SetState(GameState::Reload);
}

void GameplayService::ResetEconomy() {
    male_.SetValue(1);
    female_.SetValue(1);
    matingSpeed_.SetValue(0);
    babyRate_.SetValue(0);
    aging_.SetValue(0);
    money_.SetValue(kRestartMoney);
}

}  // namespace game
