#include "game/area_initer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/touch_camera_controller.h"
#include "framework/utils/log_utils.h"
#include "population/human.h"
#include "population/poppable_bubble.h"

namespace game {
namespace {

/// "(x, y, z)" with the shortest round-trip floats, as LogUtils writes vectors. Built by appending: GCC 12
/// reports a false -Wrestrict on the "(" + text form at -O2.
std::string VectorText(engine::Vec3 v) {
    std::string text("(");
    text.append(LogUtils::FloatText(v.x, true)).append(", ");
    text.append(LogUtils::FloatText(v.y, true)).append(", ");
    text.append(LogUtils::FloatText(v.z, true)).append(")");
    return text;
}

}  // namespace

int32_t AreaIniter::GridOffset(float coordinate) {
    const float cells = std::ceil(std::fabs(coordinate / 10.0f));
    return static_cast<int32_t>(std::copysign(cells, coordinate)) * 10;
}

void AreaIniter::Init(engine::Renderer* boundsSource, const std::vector<Human*>& firstHumans,
                      bool newCamera) {
    if (!boundsSource)
        throw std::invalid_argument("AreaIniter::Init: the area has no active ground renderer");
    engine::Scene& scene = boundsSource->gameObject().scene();
    const engine::Bounds bounds = boundsSource->bounds();
    const engine::Vec3 min = bounds.min;
    const engine::Vec3 max = bounds.max;
    LogUtils::Log(VectorText(min), "{0}");

    Human::SetGridOffset(GridOffset(min.x), GridOffset(min.z));

    if (!newCamera) {
        if (firstHumans.empty())
            throw std::invalid_argument(
                "AreaIniter::Init: the area has no founding people to centre the camera on");
        auto* controller = scene.FindObjectOfType<engine::TouchCameraController>();
        if (!controller) throw std::runtime_error("AreaIniter::Init: no TouchCameraController in the scene");
        engine::Transform* rig = controller->rig();
        if (!rig) throw std::runtime_error("AreaIniter::Init: the TouchCameraController has no parent rig");
        controller->SetBoundaries({min.x - kCameraMarginX, min.z - kCameraMarginBelow},
                                  {max.x + kCameraMarginX, max.z + kCameraMarginAbove});
        // The player's pans rest with the middle of the view over the country (they ease back when a drag
        // or a glide goes past it); the boundaries above stay the rig's hard limit.
        controller->SetViewBounds({min.x, min.z}, {max.x, max.z});
        engine::Vec3 sum;
        for (const Human* h : firstHumans) sum += h->transform().position();
        const engine::Vec3 centre = sum / static_cast<float>(firstHumans.size());
        rig->SetPosition({centre.x, centre.y, centre.z + kRigOffsetZ});
        controller->SetZoom(kStartZoom);
    }

    // The people of the previous run die. Founders are spared: a first person's death destroys it, and a
    // restarted area's founders are still active from its last start; Init starts them afresh below.
    std::vector<Human*> alive;
    scene.FindObjectsOfType<Human>(alive);
    for (Human* h : alive)
        if (std::find(firstHumans.begin(), firstHumans.end(), h) == firstHumans.end()) h->Die();

    std::vector<PoppableBubble*> bubbles;
    scene.FindObjectsOfType<PoppableBubble>(bubbles);
    for (PoppableBubble* b : bubbles) engine::Destroy(&b->gameObject());

    for (Human* h : firstHumans) h->Init();
    // After the saved population is back: the rest of the area's room is made now, not birth by birth.
    if (!firstHumans.empty()) firstHumans.front()->WarmPools();
}

}  // namespace game
