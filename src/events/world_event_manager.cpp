/*
 * Runs a countdown during play and turns each expiry into an announced hazard. Construct
 * subscribes to the game state, and SwitchTo draws a new cycle and restarts the countdown whenever
 * Game is reported. Update counts down, steps through the cycle and calls SpawnHazard, which picks
 * a spot, queues the news and leaves the creation to a delayed coroutine. That coroutine checks
 * the state again, since play may have ended during the delay.
 */
#include "events/world_event_manager.h"

#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/reactive/subscription.h"
#include "events/hazard_info.h"
#include "events/hazard_stats.h"
#include "events/news_queue.h"
#include "framework/coroutine_builder.h"
#include "population/human.h"

namespace game {
namespace {
// A function-local static is built on first use, so it does not depend on the order in which
// static objects are initialised.
engine::Ref<WorldEventManager>& Instance() {
    static engine::Ref<WorldEventManager> ref;
    return ref;
}
constexpr float kCandidateHeight = 5;
constexpr float kNavReach = 1;
}  // namespace

WorldEventManager* WorldEventManager::instance() { return Instance().Get(); }

void WorldEventManager::Awake() { Instance() = this; }

void WorldEventManager::OnDestroy() {
    if (Instance().Get() == this) Instance().Reset();
    // The statistics are shared, so the pointer is cleared only while it is still the one this
    // manager put there.
    if (HazardStats::Get().gameplay == gameplay_) HazardStats::Get().gameplay = nullptr;
}

void WorldEventManager::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container.Resolve<GameStateService>(), container,
              container.Resolve<GameConfig>());
}

void WorldEventManager::Construct(GameplayService& gameplay, GameStateService& gameState,
                                  engine::Container& container, const GameConfig& config) {
    gameplay_ = &gameplay;
    gameState_ = &gameState;
    container_ = &container;
    config_ = &config;
    Instance() = this;
    HazardStats::Get().gameplay = &gameplay;
    engine::Ref<WorldEventManager> self(this);
    engine::AddTo(engine::Observe(gameState.state())
                      .Select([](const GameState& s) { return s == GameState::Game; })
                      .Subscribe([self](const bool& game) {
                          if (WorldEventManager* m = self.Get()) m->SwitchTo(game);
                      }),
                  *this);
}

// Leaving Game only clears the flag: the old cycle and cooldown stay readable until the next entry
// replaces them.
void WorldEventManager::SwitchTo(bool game) {
    on_ = game;
    if (!game) return;
    // The cycle is drawn once per stay in Game: its order repeats until play leaves Game.
    std::vector<const HazardTemplate*> all;
    for (const auto& h : hazards)
        if (h) all.push_back(h.get());
    // Fisher-Yates shuffle from the back: with 5 templates, i runs 5, 4, 3, 2 and swaps slot i - 1
    // with a drawn slot. The draw must stay below i, or the index would leave the vector.
    for (size_t i = all.size(); i > 1; --i)
        std::swap(all[i - 1], all[static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(i)))]);
    // Cutting after the shuffle makes the choice random as well as the order: of 5 templates, any
    // 3 may remain. The cycle holds plain pointers, so `hazards` must keep the templates alive
    // while it is in use.
    if (all.size() > kCycleLength) all.resize(kCycleLength);
    cycle_ = std::move(all);
    // Update advances the index before using it, so -1 makes the first event take entry 0.
    cycleIndex_ = -1;
    cooldown_ = startCooldown;
}

void WorldEventManager::ResetCooldown() { cooldown_ = engine::Random::RangeFloat(minCooldown, maxCooldown); }

void WorldEventManager::Update() {
    if (!on_ || !gameplay_) return;
    // While a condition fails the countdown stands still and is not reset, so it resumes with the
    // time it had left.
    if (!gameplay_->TutorialShown() || gameplay_->FemalePopulation().Value() <= kMinCount ||
        gameplay_->MalePopulation().Value() <= kMinCount)
        return;
    cooldown_ -= engine::Time::deltaTime();
    if (cooldown_ >= 0) return;
    if (!cycle_.empty()) {
        // With three entries the index goes -1, 0, 1, 2, 0 and so on. It moves on even when
        // SpawnHazard finds no spot, so that hazard waits for its next turn.
        cycleIndex_ = (cycleIndex_ + 1) % static_cast<int>(cycle_.size());
        SpawnHazard(*cycle_[static_cast<size_t>(cycleIndex_)]);
    }
    // Also runs when nothing was spawned, so a failed search is followed by a full new delay and
    // not by another 50 attempts in the next frame.
    ResetCooldown();
}

std::optional<engine::Vec3> WorldEventManager::GetEventPosition() const {
    engine::Navigation* nav = engine::Navigation::Current();
    if (!nav) return std::nullopt;
    const GridCell offset = Human::Grid().worldOffset();
    for (int attempt = 0; attempt < kSpotAttempts; ++attempt) {
        const int cx = engine::Random::RangeInt(0, Consts::WorldX);
        const int cz = engine::Random::RangeInt(0, Consts::WorldY);
        // The offset is a two-dimensional grid cell, so its y is added to world z.
        const engine::Vec3 candidate{static_cast<float>(cx * PopulationGrid::kCellSize + 5 + offset.x),
                                     kCandidateHeight,
                                     static_cast<float>(cz * PopulationGrid::kCellSize + 5 + offset.y)};
        engine::NavMeshHit hit;
        // The reach is measured from the candidate at height 5, so only navmesh at heights between
        // 4 and 6 can match.
        if (!nav->navMesh().SamplePosition(candidate, hit, kNavReach, engine::NavMesh::kAllAreas)) continue;
        if (!Human::CheckNearbyPopulation(candidate)) continue;
        // Walking hazards start from the navmesh, not from the cell centre above it.
        return hit.position;
    }
    return std::nullopt;
}

void WorldEventManager::SpawnHazard(const HazardTemplate& hazard) {
    const std::optional<engine::Vec3> point = GetEventPosition();
    if (!point) return;
    std::string area;
    const auto& unlocked = gameplay_->unlockedAreas().Value();
    // The area is named after the last entry in the unlocked list; with no entry or no matching
    // level the name stays empty.
    if (!unlocked.empty() && config_) {
        for (const Level& l : config_->levels)
            if (l.id == unlocked.back()) {
                area = l.name;
                break;
            }
    }
    NewsMessage message{"WARNING!", hazard.hazardName + " in " + area + "!", *point, hazard.counter, &hazard};
    engine::Log::Info("World event: " + message.bottomText);
    // Counted at the announcement, so this may run ahead of `spawned` when a creation is dropped.
    ++HazardStats::Get().announced;
    NewsQueue::Enqueue(std::move(message));
    engine::Ref<WorldEventManager> self(this);
    const HazardTemplate* which = &hazard;
    const engine::Vec3 at = *point;
    // The default time source is game time, so the delay between news and hazard stretches when
    // the game slows down.
    CoroutineBuilder::Duration(this, kCreateDelay)
        ->AddOnComplete([self, which, at](float) {
            WorldEventManager* m = self.Get();
            // Dropped when play has left Game meanwhile (a win, a restart).
            if (!m || !m->gameState_ || m->gameState_->current() != GameState::Game || !m->container_) return;
            engine::GameObject* made = m->container_->Instantiate(which->prefab, at, engine::Quat::Identity());
            if (auto* info = made ? made->GetComponent<HazardInfo>() : nullptr) info->SetTemplate(*which);
            ++HazardStats::Get().spawned;
        })
        ->Run();
}

}  // namespace game
