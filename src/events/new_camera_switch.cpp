/*
 * Asks the A/B manager for a text on injection and raises the virtual camera from inside the
 * reply.
 */
#include "events/new_camera_switch.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/render/virtual_camera.h"
#include "framework/ab_manager.h"

namespace game {

void NewCameraSwitch::Inject(engine::Container& container) {
    Construct(container.Resolve<ABManager>());
}

void NewCameraSwitch::Construct(ABManager& abManager) {
    // The reply may come after this object is gone, so the callback holds a reference it can test.
    engine::Ref<NewCameraSwitch> self(this);
    abManager.GetValue(
        "features",
        [self](const RemoteValue& features) {
            NewCameraSwitch* s = self.Get();
            if (!s || !features.Contains(kFeature)) return;
            // Set before the camera is looked up, so featureOn() is true even when there is no
            // camera to raise.
            s->featureOn_ = true;
            auto* vcam = s->gameObject().GetComponent<engine::VirtualCamera>();
            if (!vcam) {
                engine::Log::Warning("NewCameraSwitch on '" + s->gameObject().name() +
                                     "' has no virtual camera to raise");
                return;
            }
            vcam->SetPriority(s->featurePriority);
        },
        "");
}

}  // namespace game
