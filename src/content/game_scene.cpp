#include "content/game_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "content/bubble_prefabs.h"
#include "content/camera_rig.h"
#include "content/debug_tools.h"
#include "content/hazard_prefabs.h"
#include "content/hero_prefabs.h"
#include "content/hud_scene.h"
#include "content/landmarks.h"
#include "content/nav_mesh_loader.h"
#include "content/person_prefab.h"
#include "economy/game_config.h"
#include "economy/hud_link.h"
#include "economy/offline_earnings.h"
#include "economy/timed_interstitial.h"
#include "engine/core/engine_loop.h"
#include "engine/nav/ground_mesh.h"
#include "engine/nav/level_ground.h"
#include "engine/physics/layers.h"
#include "engine/physics/mesh_collider.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/banner_controller.h"
#include "game/landmark_presenter.h"
#include "game/map_area.h"
#include "events/hero.h"
#include "events/world_event_manager.h"
#include "population/click_popper.h"
#include "population/human.h"

namespace game {
namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kGroundTop = 5.0f;

// The person template: its proxy names it to the people pool, so both live as long as the process.
const engine::Prefab& PersonPrefab() {
    static const std::shared_ptr<TemplateProxy> self = std::make_shared<TemplateProxy>();
    static const engine::Prefab prefab =
        MakePersonPrefab(PersonTemplateSettings{},
                         PersonEffectTemplates{MakeHeartParticlesPrefab(), BubblePrefabs::BirthBubble(),
                                               BubblePrefabs::MoneyBubble(), MakeCoinPrefab()},
                         self);
    return prefab;
}
constexpr float kFounderSpacing = 1.5f;  // wu between the two founders: close enough to court at once

// The founders stand in the largest triangle of the largest land part, away from its corners, so the
// pair starts on land and together.
// The largest triangle of the largest piece of land: the founders stand at its centre.
std::array<Vec2, 3> FoundingTriangle(const engine::LevelGround& level) {
    const engine::GroundPolygon* best = nullptr;
    float bestArea = -1;
    for (const auto& p : level.polygons) {
        float area = 0;
        std::vector<Vec2> pts = p.FlatPoints();
        for (size_t t = 0; t + 2 < p.triangles.size(); t += 3)
            area += std::fabs(
                engine::UpFacingArea2(pts[p.triangles[t]], pts[p.triangles[t + 1]], pts[p.triangles[t + 2]]));
        if (area > bestArea) bestArea = area, best = &p;
    }
    if (!best || best->triangles.empty()) throw std::runtime_error("level '" + level.id + "' has no land");
    std::vector<Vec2> pts = best->FlatPoints();
    size_t bestTri = 0;
    float triArea = -1;
    for (size_t t = 0; t + 2 < best->triangles.size(); t += 3) {
        float a = std::fabs(engine::UpFacingArea2(pts[best->triangles[t]], pts[best->triangles[t + 1]],
                                                  pts[best->triangles[t + 2]]));
        if (a > triArea) triArea = a, bestTri = t;
    }
    return {pts[best->triangles[bestTri]], pts[best->triangles[bestTri + 1]], pts[best->triangles[bestTri + 2]]};
}

std::vector<Vec3> FounderPoints(const engine::LevelGround& level, int count) {
    const std::array<Vec2, 3> t = FoundingTriangle(level);
    const Vec2 centre = (t[0] + t[1] + t[2]) / 3.0f;
    std::vector<Vec3> out;
    for (int i = 0; i < count; ++i) {
        float dx = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * kFounderSpacing;
        out.push_back({centre.x + dx, kGroundTop, centre.y});
    }
    return out;
}

// Where the landmark stands: beside the founders and a little down the screen, so that at the start-up
// zoom it stands whole in the playfield without hiding them (it is much taller than wide). The first of a
// few such spots inside the founding triangle (so on land); else part of the way to its nearest corner.
Vec3 LandmarkSpot(const engine::LevelGround& level) {
    const std::array<Vec2, 3> t = FoundingTriangle(level);
    const Vec2 centre = (t[0] + t[1] + t[2]) / 3.0f;
    const auto inside = [&t](Vec2 p) {
        const float d0 = engine::UpFacingArea2(t[0], t[1], p), d1 = engine::UpFacingArea2(t[1], t[2], p),
                    d2 = engine::UpFacingArea2(t[2], t[0], p);
        return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    };
    for (const Vec2 offset : {Vec2{12, -8}, Vec2{-12, -8}, Vec2{12, 0}, Vec2{-12, 0}, Vec2{8, -4}, Vec2{-8, -4}})
        if (inside(centre + offset)) return {centre.x + offset.x, kGroundTop, centre.y + offset.y};
    const Vec2 near = *std::min_element(t.begin(), t.end(), [&](Vec2 a, Vec2 b) {
        return Vec2::Distance(a, centre) < Vec2::Distance(b, centre);
    });
    const Vec2 spot = centre + (near - centre) * 0.5f;
    return {spot.x, kGroundTop, spot.y};
}

void BuildArea(const Level& level, const engine::LevelGround& ground) {
    GameObject* area = GameObject::Create("Area " + level.id);
    auto* mapArea = area->AddComponent<MapArea>();
    mapArea->id = level.id;
    mapArea->countryMaterial =
        std::make_shared<engine::Material>("Country " + level.id, Landmarks::CountryColor(level.id));

    GameObject* groundObject = GameObject::Create("Ground", &area->transform());
    groundObject->SetLayer(engine::Layers::NameToLayer("clickvisual"));
    auto mesh = std::make_shared<engine::GroundMesh>(engine::BuildGroundMesh(ground));
    auto* renderer = groundObject->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetSharedMaterial(mapArea->countryMaterial);
    groundObject->AddComponent<engine::MeshCollider>()->SetMesh(mesh->positions, mesh->indices);

    const std::vector<Vec3> founderPoints = FounderPoints(ground, GameScene::kFoundersPerArea);
    for (Vec3 p : founderPoints) {
        GameObject* founder = PersonPrefab().Instantiate(p, engine::Quat::Identity(), &area->transform());
        founder->SetName("Founder");
        founder->GetComponent<Human>()->firstHuman = true;
        founder->SetActive(false);  // Human.Init wakes the founders when the area starts
    }
    // The flying heroes' holder stands over the middle of the country at flight height, so their passes
    // cross it; the area start-up switches it on.
    Vec3 lo = mesh->positions.empty() ? Vec3{} : mesh->positions[0], hi = lo;
    for (Vec3 p : mesh->positions) {
        lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
    }
    GameObject* heroFields = GameObject::Create(MapArea::kHeroFieldsName, &area->transform());
    heroFields->transform().SetLocalPosition({(lo.x + hi.x) * 0.5f, Hero::kFlightHeight, (lo.z + hi.z) * 0.5f});
    heroFields->SetActive(false);
    HeroPrefabs::Build(heroFields->transform());

    // The landmark stands beside where the country was founded and rises with it; its outline stands
    // there from the area's start until it rises.
    const Vec3 spot = LandmarkSpot(ground);
    mapArea->SetSight(Landmarks::Build(level.id, &area->transform(), spot));
    GameObject* outline = Landmarks::BuildOutline(level.id, &area->transform(), spot);
    outline->SetActive(false);
    area->AddComponent<LandmarkPresenter>()->Setup(mapArea, outline);
}

void BuildHudAndPanels() {
    // The play HUD (its money icon is where coins fly), the win screen, the pop-ups and the ad card.
    HudScene::Build();
    HudScene::BuildWinScreen();
    GameObject::Create("TimedInterstitial")->AddComponent<TimedInterstitial>();
    GameObject::Create("Banner")->AddComponent<BannerController>();
    DebugTools::Build();
}

void BuildInput() {
    GameObject* input = GameObject::Create("ClickPopper");
    auto* popper = input->AddComponent<ClickPopper>();
    popper->particleSystem = BubblePrefabs::TapEffect();
    popper->SetTrail(BubblePrefabs::BuildSwipeTrail());
}

}  // namespace

std::vector<engine::LevelGround> GameScene::ReadLevels(const GameConfig& config, const std::string& assetsDir) {
    std::vector<engine::LevelGround> grounds;
    for (const Level& level : config.levels) {
        std::string path = assetsDir + "/" + level.file;
        std::optional<std::string> text = engine::files::ReadAll(path);
        if (!text) throw std::runtime_error("cannot read level file '" + path + "'");
        engine::LevelGround ground = engine::ParseLevelGround(*text, path);
        ground.id = level.id;
        grounds.push_back(std::move(ground));
    }
    return grounds;
}

GameScene::GameScene(const GameConfig& config, const std::string& assetsDir, bool repeatable)
    : GameScene(config, ReadLevels(config, assetsDir), repeatable) {}

GameScene::GameScene(const GameConfig& config, std::vector<engine::LevelGround> grounds, bool repeatable) {
    if (grounds.size() != config.levels.size()) throw std::invalid_argument("GameScene: one outline per level");
    for (size_t i = 0; i < grounds.size(); ++i) BuildArea(config.levels[i], grounds[i]);
    BuildCameraRig();
    BuildHudAndPanels();
    BuildInput();
    GameObject::Create("WorldEvents")->AddComponent<WorldEventManager>()->hazards = HazardPrefabs::All();
    NavMeshLoader* loader = GameObject::Create("NavMeshLoader")->AddComponent<NavMeshLoader>();
    loader->Begin(std::move(grounds), repeatable);
    navMeshLoader_ = loader;
}

GameScene::~GameScene() = default;

std::string GameScene::navMeshFailure() const {
    const NavMeshLoader* loader = navMeshLoader_.Get();
    return loader ? loader->failure() : std::string();
}

}  // namespace game
