#pragma once
// What the population tests share: a fresh data folder, a loop with navigation over a 100 x 100 island
// (grid corner at the origin: cells 0..9 on each axis hold 40, the rest is sea), the services a person
// is injected with, the real person template with small effect templates, a camera and a coin target.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/person_prefab.h"
#include "economy/debug_service.h"
#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/hud_link.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/navigation.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "framework/ab_manager.h"
#include "framework/haptic_service.h"
#include "population/human.h"
#include "population/human_appearance.h"
#include "population/poppable_bubble.h"
#include "services/local_remote_config_service.h"
#include "support/rectangle_level.h"
#include "support/scratch_data_dir.h"

namespace game::testing {

/// A square island from (0, 0) to (100, 100), its navmesh built once for the whole test program.
inline const engine::NavMeshData& IslandNavMesh() {
    static const engine::NavMeshData data =
        engine::BuildNavMeshData(RectangleLevel("square", "Square", 0, 0, 100, 100));
    return data;
}

/// A bubble template: an object with a PoppableBubble (tests pop it by hand).
inline engine::Prefab BubblePrefab(const std::string& name) {
    return engine::Prefab(name, [name](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* o = scene.CreateGameObject(name, parent);
        o->AddComponent<PoppableBubble>();
        return o;
    });
}

/// The scene of a map area with its services, as the composition root and the area start-up make it.
class PopulationTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.05f;

    /// `features`: the remote "features" text the A/B manager serves.
    explicit PopulationTest(const std::string& features = "") {
        Human::ResetShared();
        engine::Context::ResetForTests();
        engine::Random::InitState(1234);
        if (!features.empty()) {
            std::ofstream(dataDir.path() + "/remote_config.json") << "{\"features\": \"" << features << "\"}";
        }
        navigation.navMesh().AddNavMeshData(IslandNavMesh());

        config = std::make_shared<GameConfig>();
        config->matureAge = 3;
        config->matingSpeed = {6.0f, -0.6f, 0.8f};
        config->agingSpeed = {7.0f, -0.7f, 0.8f};
        config->pathingFailDuration = 8;
        config->levels = {{"United Kingdom", "uk", 100000, "levels/uk.json"}};

        debug = std::make_unique<DebugService>();
        state = std::make_unique<GameStateService>(*debug);
        gameplay = std::make_unique<GameplayService>();
        gameplay->Construct(*state, *config);
        remote = std::make_unique<LocalRemoteConfigService>(loop, std::nullopt, 1);
        ab = std::make_unique<ABManager>(*remote);
        ab->Construct("");
        for (int i = 0; i < 5 && !ab->loaded(); ++i) loop.Step(kDt);

        container.BindInstance(*config);
        container.BindInstance(*state);
        container.BindInstance(*gameplay);
        container.BindInstance(haptics);
        container.BindInstance(*ab);

        effects.heartParticles = MakeHeartParticlesPrefab();
        effects.coin = MakeCoinPrefab();
        effects.birthBubble = BubblePrefab("BirthBubble");
        effects.moneyBubble = BubblePrefab("MoneyBubble");
        personPrefab = MakePersonPrefab(settings, effects, proxy);

        area = engine::GameObject::Create("Area");
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        cam->transform().SetPosition({50, 120, 50});
        cam->transform().SetRotation(engine::Quat::Euler(90, 0, 0));
        camera = cam->AddComponent<engine::Camera>();
        coinTarget = engine::GameObject::Create("CoinTarget");
        HudLink::SetCoinTarget(&coinTarget->transform());

        Human::SetGridOffset(0, 0);
        state->SetState(GameState::Game);
    }
    ~PopulationTest() override {
        loop.scene().Clear();
        Human::ResetShared();
        engine::Context::ResetForTests();
    }

    /// A person placed by hand in the area (as the area start-up finds them), initialised.
    Human* FirstPerson(engine::Vec3 position, Sex sex = Sex::Unassigned, int32_t age = 18, Gene gene = {}) {
        Human* h = MakeObject(position);
        h->agent()->Warp(position);
        h->firstHuman = true;
        h->SetSex(sex);
        h->SetAge(age);
        h->SetGeneValue(gene);
        h->Init();
        return h;
    }
    /// A person made from the template but not initialised.
    Human* MakeObject(engine::Vec3 position) {
        engine::GameObject* o = container.Instantiate(personPrefab, position, engine::Quat(), &area->transform());
        return o->GetComponent<Human>();
    }
    /// A pooled person born (without a father) near `position`, as a birth makes one.
    Human* Baby(Human& mother, Sex sex, int32_t age = 18) {
        return mother.Spawn(mother.transform().position(), nullptr, sex, age);
    }

    void Step(int frames = 1) { loop.Run(frames, kDt); }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
    void SetCounters(int32_t male, int32_t female) {
        gameplay->MalePopulation().SetValue(male);
        gameplay->FemalePopulation().SetValue(female);
    }
    float MatingDuration() { return gameplay->MatingDuration(); }
    /// Every live person in the scene.
    std::vector<Human*> People() {
        std::vector<Human*> out;
        loop.scene().FindObjectsOfType(out);
        return out;
    }
    /// Active objects of the scene that carry a T.
    template <class T>
    int CountActive() {
        std::vector<T*> out;
        loop.scene().FindObjectsOfType(out);
        return static_cast<int>(out.size());
    }

    testing::ScratchDataDir dataDir{"population"};
    engine::EngineLoop loop;
    engine::Navigation navigation{loop};
    std::shared_ptr<GameConfig> config;
    std::unique_ptr<DebugService> debug;
    std::unique_ptr<GameStateService> state;
    std::unique_ptr<GameplayService> gameplay;
    std::unique_ptr<LocalRemoteConfigService> remote;
    std::unique_ptr<ABManager> ab;
    HapticService haptics;
    engine::Container container;
    PersonTemplateSettings settings;
    PersonEffectTemplates effects;
    std::shared_ptr<TemplateProxy> proxy = std::make_shared<TemplateProxy>();
    engine::Prefab personPrefab;
    engine::GameObject* area = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* coinTarget = nullptr;
};

}  // namespace game::testing
