#pragma once
// What the population and render benchmarks both measure on: the "fr" level, its navmesh, and a settled
// area there, built the way the composition root and the area start-up build one (services, the person
// template, a founder whose saved population comes back around it through Human::ReloadSpawning).

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/person_prefab.h"
#include "economy/debug_service.h"
#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/inject/container.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/navigation.h"
#include "engine/platform/files.h"
#include "framework/ab_manager.h"
#include "framework/haptic_service.h"
#include "game/area_initer.h"
#include "population/human.h"
#include "services/local_remote_config_service.h"

namespace bench {

inline constexpr float kDt = 1.0f / 60.0f;

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline const engine::LevelGround& France() {
    static const engine::LevelGround level =
        engine::ParseLevelGround(ReadText(std::string(TN_SOURCE_DIR) + "/assets/levels/fr.json"), "fr.json");
    return level;
}

inline const engine::NavMeshData& FranceNavMesh() {
    static const engine::NavMeshData data = engine::BuildNavMeshData(France());
    return data;
}

/// The value below which a share `q` of `v` lies (nearest rank); 0 for no values.
inline double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

/// A settled France in the Game state: `people` saved (half men), spread by a progress of 0.8, with the
/// area's founder standing at the centre. Courtship runs when `dating` is set.
class SettledFrance {
public:
    SettledFrance(int people, bool dating, const game::PersonEffectTemplates& effects, const std::string& tag)
        : dataFolder_(tag) {
        using namespace game;
        engine::Log::SetInfoEnabled(false);
        engine::Random::InitState(42);
        Human::ResetShared();
        Human::datingEnabled = dating;

        navigation_.navMesh().AddNavMeshData(FranceNavMesh());
        config_ = LoadGameConfig(std::string(TN_SOURCE_DIR) + "/assets/config/game_config.json");
        for (Level& l : config_.levels) l.goal = 1000000000;  // the area must not be won while measured
        state_ = std::make_unique<GameStateService>(debug_);
        gameplay_.Construct(*state_, config_);
        remote_ = std::make_unique<LocalRemoteConfigService>(loop_, std::nullopt, 1);
        ab_ = std::make_unique<ABManager>(*remote_);
        ab_->Construct("");
        for (int i = 0; i < 5 && !ab_->loaded(); ++i) loop_.Step(kDt);

        container_.BindInstance(config_);
        container_.BindInstance(*state_);
        container_.BindInstance(gameplay_);
        container_.BindInstance(haptics_);
        container_.BindInstance(*ab_);
        person_ = MakePersonPrefab(PersonTemplateSettings{}, effects, proxy_);

        const engine::LevelGround& fr = France();
        Human::SetGridOffset(AreaIniter::GridOffset(fr.minX), AreaIniter::GridOffset(fr.minZ));
        // The saved counters name the people; progress spreads them over the land.
        gameplay_.MalePopulation().SetValue(people / 2);
        gameplay_.FemalePopulation().SetValue(people - people / 2);
        gameplay_.SetProgress(0.8f);
        area_ = engine::GameObject::Create("Area");
        engine::NavMeshHit hit;
        if (!navigation_.navMesh().SamplePosition(centre(), hit, 30, -1))
            throw std::runtime_error("no land near the centre of fr");
        engine::GameObject* o =
            container_.Instantiate(person_, hit.position, engine::Quat(), &area_->transform());
        Human* founder = o->GetComponent<Human>();
        founder->firstHuman = true;
        founder->SetSex(Sex::Male);
        founder->SetAge(18);
        founder->Init();
        founder->WarmPools();  // as the area's start-up does
        state_->SetState(GameState::Game);
        AddNewcomers(*founder, people);
    }
    ~SettledFrance() {
        loop_.scene().Clear();
        game::Human::ResetShared();
    }
    SettledFrance(const SettledFrance&) = delete;
    SettledFrance& operator=(const SettledFrance&) = delete;

    /// Makes one more person from the template and puts it away, calling `measure` around the making.
    template <class F>
    void MakeOnePerson(F&& measure) {
        measure(true);
        engine::GameObject* o = container_.Instantiate(person_, centre(), engine::Quat(), &area_->transform());
        measure(false);
        o->SetActive(false);
    }

    /// The middle of the country's bounds at the height of the land.
    static engine::Vec3 centre() {
        const engine::LevelGround& fr = France();
        return {(fr.minX + fr.maxX) / 2, 5, (fr.minZ + fr.maxZ) / 2};
    }

    engine::EngineLoop& loop() { return loop_; }
    /// The container the area's people were made through (hazards are made through it too).
    engine::Container& container() { return container_; }
    engine::Navigation& navigation() { return navigation_; }
    game::GameState state() const { return state_->current(); }
    game::GameStateService& stateService() { return *state_; }
    game::GameplayService& gameplay() { return gameplay_; }
    game::HapticService& haptics() { return haptics_; }
    /// The area object the people live under.
    engine::GameObject& area() { return *area_; }

    /// Every live person (pooled ones excluded).
    std::vector<game::Human*> People() {
        std::vector<game::Human*> found;
        loop_.scene().FindObjectsOfType(found);
        return found;
    }

private:
    /// The saved population is re-created only up to the area's places; the rest of `people` arrive as
    /// adults spread over the land, find no place and migrate for as long as they live.
    void AddNewcomers(game::Human& founder, int people) {
        using namespace game;
        const int extra = people - static_cast<int>(People().size());
        if (extra <= 0) return;
        const PopulationGrid& grid = Human::Grid();
        std::vector<GridCell> cells;
        for (int32_t i = 0; i < Consts::WorldX; ++i)
            for (int32_t j = 0; j < Consts::WorldY; ++j)
                if (grid.maxPop(i, j) > 3) cells.push_back({i, j});
        const GridCell o = grid.worldOffset();
        Human::dontLogSpawn = true;
        for (int k = 0; k < extra; ++k) {
            const GridCell c = cells[static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(cells.size())))];
            const engine::Vec3 at{static_cast<float>(o.x + c.x * PopulationGrid::kCellSize) + 5, 0,
                                  static_cast<float>(o.y + c.y * PopulationGrid::kCellSize) + 5};
            founder.Spawn(at, nullptr, k % 2 ? Sex::Female : Sex::Male, 18);
        }
        Human::dontLogSpawn = false;
    }

    /// Saved-value paths stay owned for the whole process, so every area gets a folder of its own, set
    /// before any member (the economy's saved values) opens a file in it.
    struct DataFolder {
        std::string path;
        explicit DataFolder(const std::string& tag) {
            static int areas = 0;
            path = (std::filesystem::temp_directory_path() /
                    ("tn_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++areas)))
                       .string();
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
            engine::files::SetPersistentDataPath(path);
        }
        ~DataFolder() {
            engine::files::SetPersistentDataPath("");
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    DataFolder dataFolder_;
    engine::EngineLoop loop_;
    engine::Navigation navigation_{loop_};
    game::GameConfig config_;
    game::DebugService debug_;
    std::unique_ptr<game::GameStateService> state_;
    game::GameplayService gameplay_;
    std::unique_ptr<game::LocalRemoteConfigService> remote_;
    std::unique_ptr<game::ABManager> ab_;
    game::HapticService haptics_;
    engine::Container container_;
    std::shared_ptr<game::TemplateProxy> proxy_ = std::make_shared<game::TemplateProxy>();
    engine::Prefab person_;
    engine::GameObject* area_ = nullptr;
};

}  // namespace bench
