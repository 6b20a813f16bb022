/*
 * Aims a look-at constraint that must already be on the object; with no constraint or no main
 * camera it logs a warning and changes nothing.
 */
#include "events/lookat_main.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/look_at_constraint.h"

namespace game {

void LookatMain::OnEnable() {
    auto* constraint = gameObject().GetComponent<engine::LookAtConstraint>();
    if (!constraint) {
        engine::Log::Warning("LookatMain on '" + gameObject().name() + "' has no LookAtConstraint to aim");
        return;
    }
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        // Nothing to face yet; the constraint keeps whatever it had.
        engine::Log::Warning("LookatMain on '" + gameObject().name() + "' found no main camera");
        return;
    }
    engine::Transform& eye = camera->transform();
    // Reuses slot 0 when there is one, so enabling the object again replaces the old camera
    // instead of adding a second source to share the aim.
    if (constraint->sourceCount() == 0)
        constraint->AddSource(eye, 1);
    else
        constraint->SetSource(0, eye, 1);
    constraint->SetWorldUpObject(&eye);
    constraint->SetConstraintActive(true);
}

}  // namespace game
