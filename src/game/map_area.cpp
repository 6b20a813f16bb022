/*
 * Takes one map area through each Reload of the game state. The area's place in the unlocked list
 * decides its role: the last one is played, earlier ones stand finished, and an area not listed
 * has its landmark hidden. The played area passes through LoadWhenReady, Load and Begin, which put
 * in its navmesh, collect its founders, wait for the features value and set the state to Game.
 * Each reload takes a new number from start_, and a pending step that carries an older number
 * gives up. Later states raise the ground and the landmark.
 */
#include "game/map_area.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/inject/container.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/subscription.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "framework/ab_manager.h"
#include "framework/coroutine_builder.h"
#include "framework/utils/log_utils.h"
#include "game/area_initer.h"
#include "game/level_nav_meshes.h"
#include "population/hazard_marker.h"
#include "population/human.h"
#include "services/analytics_service.h"

namespace game {
namespace {

/// Every descendant of `root` (inactive ones included) with the given name.
void FindNamed(engine::Transform& root, const std::string& name, std::vector<engine::GameObject*>& out) {
    // The root itself is not tested. The search goes on below a match, so nested objects of the
    // same name are found too.
    for (engine::Transform* child : root.children()) {
        if (child->gameObject().name() == name) out.push_back(&child->gameObject());
        FindNamed(*child, name, out);
    }
}

}  // namespace

void MapArea::SetSight(engine::GameObject* sight) {
    sight_ = sight;
    // Remembered now because ShowLandmark flattens the landmark to 0 and grows it back to this
    // height. The landmark must therefore have its full scale when it is handed over.
    if (sight) sightHeight_ = sight->transform().localScale().y;
}

void MapArea::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container.Resolve<GameStateService>(),
              container.Resolve<GameConfig>(), container.Resolve<ABManager>());
}

void MapArea::Construct(GameplayService& gameplayService, GameStateService& gameStateService,
                        const GameConfig& config, ABManager& abManager) {
    gameplayService_ = &gameplayService;
    gameStateService_ = &gameStateService;
    config_ = &config;
    abManager_ = &abManager;
    // Every area starts sunk. OnReload lifts finished areas and the first one played at once; an
    // area played later comes up through Rise.
    SetHeight(kSunkHeight);
    // Tied to this component rather than to the service: the service may outlive the scene's areas.
    engine::AddTo(engine::Observe(gameStateService.state())
                      .Where([](GameState s) { return s == GameState::Reload; })
                      .Subscribe([this](const GameState&) { OnReload(); }),
                  *this);
}

void MapArea::OnDisable() {
    // The fade value lives in a shared material, so the 0 set for play would otherwise stay there
    // after the area is disabled.
    SetFade(1);
}

void MapArea::OnReload() {
    // Whatever start of this area is still pending belongs to an older reload now.
    const uint64_t start = ++start_;
    const std::vector<std::string>& unlocked = gameplayService_->unlockedAreas().Value();
    engine::GameObject* landmark = sight_.Get();

    // Example: with [a, b] unlocked, b is played, a takes the finished branch further down, and c
    // only has its landmark hidden.
    if (!unlocked.empty() && unlocked.back() == id) {
        if (landmark) landmark->SetActive(false);
        SetFade(0);
        // The first start puts the ground at its final height straight away and clears the flag,
        // so later starts take the rising branch.
        if (run().firstInit) {
            SetHeight(0);
            run().firstInit = false;
            CoroutineBuilder::Frames(this, 1)
                ->AddOnComplete([this, start](float) { LoadWhenReady(start); })
                ->Run();
        } else {
            CoroutineBuilder::Frames(this, 1)
                ->AddOnComplete([this, start](float) {
                    // Checked here as well as in LoadWhenReady, because an outdated start must not
                    // leave a Rise subscription behind.
                    if (start != start_) return;
                    // Subscribed before loading: Begin may set the state to Game within the
                    // LoadWhenReady call, and the rise must not miss it.
                    engine::AddTo(engine::Observe(gameStateService_->state())
                                      .Where([](GameState s) { return s == GameState::Game; })
                                      .Take(1)
                                      .Subscribe([this](const GameState&) { Rise(); }),
                                  *this);
                    LoadWhenReady(start);
                })
                ->Run();
        }
        return;
    }

    // The last entry was dealt with above, so a match here is an area that has already been
    // completed.
    if (std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end()) {
        SetHeight(0);
        SetFade(1);
        SetHeroFieldsActive(false);
        if (landmark) landmark->SetActive(true);
        return;
    }

    if (landmark) landmark->SetActive(false);
}

void MapArea::LoadWhenReady(uint64_t start) {
    // This method reschedules itself while it waits, so a newer reload can come between two calls;
    // the older chain then ends here.
    if (start != start_) return;
    const Level* level = config_->FindLevel(id);
    if (!level) throw std::runtime_error("MapArea '" + id + "': the game config has no level with this id");
    if (LevelNavMeshes::Find(id)) {
        Load(start, *level);
        return;
    }
    // The levels' navmeshes are built on a worker at start-up; the game stays in Reload until ours is in.
    if (!waitLogged_) engine::Log::Info("MapArea '" + id + "': waiting for the level's navmesh");
    // Limits the waiting message to one per component, although the check repeats every frame.
    waitLogged_ = true;
    CoroutineBuilder::Frames(this, 1)->AddOnComplete([this, start](float) { LoadWhenReady(start); })->Run();
}

// Clears what the previous level left, puts in this level's navmesh and asks for the features
// value. The work continues in Begin once that value is known.
void MapArea::Load(uint64_t start, const Level& level) {
    engine::Navigation* navigation = engine::Navigation::Current();
    if (!navigation) throw std::runtime_error("MapArea '" + id + "': no Navigation to load the navmesh into");
    engine::NavMesh& navMesh = navigation->navMesh();
    // The old data goes first, so that walkable ground of another level does not remain beside the
    // new one.
    navMesh.RemoveAllNavMeshData();

    std::vector<HazardMarker*> hazards;
    gameObject().scene().FindObjectsOfType<HazardMarker>(hazards);
    // Markers are searched for in the whole scene, so those left by other areas go as well.
    for (HazardMarker* h : hazards) engine::Destroy(&h->gameObject());

    engine::Log::Info("loading navmesh for " + level.name);
    // Find cannot return null here: LoadWhenReady checked the same id just before calling, on the
    // same thread.
    navMesh.AddNavMeshData(*LevelNavMeshes::Find(id));

    Human::ResetTotalPop();
    Human::ResetCameraArea();

    // Only the hand-placed people found the area: the babies of an earlier start live under it too.
    std::vector<Human*> found;
    gameObject().GetComponentsInChildren<Human>(found, true);
    // Held as Refs rather than raw pointers, since a founder may be destroyed before the features
    // value arrives.
    std::vector<engine::Ref<Human>> founders;
    for (Human* h : found)
        if (h->firstHuman) founders.emplace_back(h);

    // The answer may come frames later (the A/B values still loading), when this area may be gone.
    engine::Ref<MapArea> self = this;
    abManager_->GetValue(
        "features",
        [self, start, founders = std::move(founders)](const RemoteValue& features) {
            // With the feature on, newCamera is true and AreaIniter leaves the touch camera as it
            // is.
            if (MapArea* area = self.Get()) area->Begin(start, founders, features.Contains("NewMechanic"));
        },
        "");
}

void MapArea::Begin(uint64_t start, const std::vector<engine::Ref<Human>>& founders, bool newCamera) {
    // Another reload may have happened during the wait for the features value; its own chain then
    // does the start.
    if (start != start_) return;
    std::vector<Human*> firstHumans;
    firstHumans.reserve(founders.size());
    for (const auto& f : founders)
        if (Human* h = f.Get()) firstHumans.push_back(h);

    AreaIniter::Init(gameObject().GetComponentInChildren<engine::Renderer>(), firstHumans, newCamera);
    // Counts the founders still alive: exactly two report a level start, while one or three do
    // not.
    if (firstHumans.size() == 2) ReportLevelStart();
    SetHeroFieldsActive(true);
    // Comes after the founders are initialised, because this state sets off the Rise that OnReload
    // may have subscribed.
    gameStateService_->SetState(GameState::Game);
    // One per start: the starts that ended in a restart wait for the eventual win as well.
    engine::AddTo(engine::Observe(gameStateService_->state())
                      .Where([](GameState s) { return s == GameState::PreWin || s == GameState::Win; })
                      .Take(1)
                      .Subscribe([this](const GameState&) { ShowLandmark(); }),
                  *this);
}

void MapArea::ReportLevelStart() {
    const std::vector<std::string>& unlocked = gameplayService_->unlockedAreas().Value();
    const auto it = std::find(unlocked.begin(), unlocked.end(), id);
    // The index counts from 0: in [a, b], area b gets 1, and an id that is not listed gets -1.
    const int64_t index = it == unlocked.end() ? -1 : static_cast<int64_t>(it - unlocked.begin());
    // The string Log returns is what analytics receives, so a change to the log format can change
    // the reported level name.
    const std::string level =
        LogUtils::Log(LogUtils::Format("{0} {1}", {index, id}), "JUBLY LEVEL START: {0}");
    OutsideServices::Analytics().OnLevelStart(level, "");
}

void MapArea::Rise() {
    // The navmesh lies where the ground will stand; people placed on it while the ground is still sunk
    // would hover over it for the whole rise. They go down to the sunk ground and rise with it.
    const float below = -transform().localPosition().y;
    std::vector<engine::NavMeshAgent*> agents;
    gameObject().GetComponentsInChildren<engine::NavMeshAgent>(agents);
    for (engine::NavMeshAgent* a : agents) {
        // Asked before the agent is disabled, since disabling it could change the answer.
        const bool onMesh = a->isOnNavMesh();
        // Agents stay off during the rise so that they do not steer people while the ground moves
        // under them; the tween's completion turns them on again.
        a->SetEnabled(false);
        if (!onMesh || below == 0) continue;
        engine::Vec3 p = a->transform().position();
        // Example: with the area at local height -40, below is 40, and a person at height 0 goes
        // to -40 and is carried back up to 0.
        p.y -= below;
        a->transform().SetPosition(p);
    }
    engine::Vec3 target = transform().localPosition();
    target.y = 0;
    // The area may be destroyed before the tween ends, so the callback goes through a Ref instead
    // of this.
    engine::Ref<MapArea> self = this;
    engine::tween::DOLocalMove(transform(), target, kRiseSeconds).OnComplete([self] {
        if (MapArea* area = self.Get()) area->SetAgentsEnabled(true);
    });
}

void MapArea::ShowLandmark() {
    engine::GameObject* landmark = sight_.Get();
    // Without a landmark the country material is not faded in either.
    if (!landmark) return;
    landmark->SetActive(true);
    engine::Transform& t = landmark->transform();
    // Several starts may each have left a handler for this win: grow from the landmark's own height,
    // not from the 0 an earlier handler has just set.
    engine::tween::KillAll(t);
    engine::Vec3 scale = t.localScale();
    // Only the height is flattened; width and depth keep their scale, so the landmark grows
    // straight up.
    scale.y = 0;
    t.SetLocalScale(scale);
    scale.y = sightHeight_;
    engine::tween::DOScale(t, scale, kLandmarkGrowSeconds)
        .SetEase(engine::tween::Ease::OutBounce)
        .SetUpdate(true);

    if (!countryMaterial) return;
    // The tween does not keep the material alive, and its setter does nothing once the material is
    // gone.
    std::weak_ptr<engine::Material> material = countryMaterial;
    // Starts from the material's present fade, which OnReload set to 0 for the played area, and
    // ends at 1.
    engine::tween::DOFloat([this] { return Fade(); },
                           [material](float v) {
                               if (auto m = material.lock()) m->SetFloat(kFadeProperty, v);
                           },
                           1.0f, kFadeSeconds)
        .SetTarget(this);
}

void MapArea::SetHeight(float y) {
    // Works in local space and keeps x and z, so the area stays in its place on the map.
    engine::Vec3 p = transform().localPosition();
    p.y = y;
    transform().SetLocalPosition(p);
}

void MapArea::SetFade(float value) {
    if (countryMaterial) countryMaterial->SetFloat(kFadeProperty, value);
}

float MapArea::Fade() const {
    // An area without a material reads as 0.
    return countryMaterial ? countryMaterial->GetFloat(kFadeProperty) : 0.0f;
}

void MapArea::SetHeroFieldsActive(bool active) {
    std::vector<engine::GameObject*> holders;
    // FindNamed also returns inactive objects, which is what allows hidden holders to be switched
    // on again.
    FindNamed(transform(), kHeroFieldsName, holders);
    for (engine::GameObject* h : holders) h->SetActive(active);
}

void MapArea::SetAgentsEnabled(bool enabled) {
    std::vector<engine::NavMeshAgent*> agents;
    // Collected afresh on each call, so agents added under the area during the rise are switched
    // as well.
    gameObject().GetComponentsInChildren<engine::NavMeshAgent>(agents);
    for (engine::NavMeshAgent* a : agents) a->SetEnabled(enabled);
}

}  // namespace game
