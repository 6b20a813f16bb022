/*
 * Keeps the list of enabled virtual cameras and computes the default pose of one. Enabling stamps
 * a camera and appends it to the list, and disabling takes it out; the pose update reads the
 * follow and look-at targets, which are held as object references.
 */
#include "engine/render/virtual_camera.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {
/// The enabled virtual cameras; asked during teardown, and only mirrors live ones.
struct LiveVirtualCamerasPart {
    std::vector<VirtualCamera*> cameras;
};

std::vector<VirtualCamera*>& Live() {
    return Context::Get<LiveVirtualCamerasPart>().cameras;
}
uint64_t g_nextStamp = 1;
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::allLive() {
    return Live();
}

void VirtualCamera::OnEnable() {
    // The counter starts at 1, so a stamp of 0 means not yet enabled.
    activationStamp_ = g_nextStamp++;
    Live().push_back(this);
}

void VirtualCamera::OnDisable() {
    auto& list = Live();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void VirtualCamera::SetFollow(Transform* target, Vec3 offset) {
    follow_ = target ? &target->gameObject() : nullptr;
    followOffset_ = offset;
}

Transform* VirtualCamera::follow() const {
    GameObject* o = follow_.Get();
    return o ? &o->transform() : nullptr;
}

void VirtualCamera::SetLookAt(Transform* target) {
    lookAt_ = target ? &target->gameObject() : nullptr;
}

Transform* VirtualCamera::lookAt() const {
    GameObject* o = lookAt_.Get();
    return o ? &o->transform() : nullptr;
}

void VirtualCamera::UpdateCameraState(const Camera&, float) {
    Transform& self = transform();
    // The position is set first because the direction to the look-at target depends on it.
    if (Transform* f = follow()) self.SetPosition(f->position() + followOffset_);
    if (Transform* l = lookAt()) self.LookAt(l->position());
}

}  // namespace engine
