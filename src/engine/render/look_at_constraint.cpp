/*
 * Keeps a list of weighted sources and turns the object towards their weighted mean position. The
 * editing methods validate their arguments before touching the list, so a call that throws leaves
 * it as it was. Apply reads the sources afresh each time, skips those that are gone or weigh
 * nothing, and writes the rotation only when a usable direction remains.
 */
#include "engine/render/look_at_constraint.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"

namespace engine {

void LookAtConstraint::CheckWeight(float weight, const char* what) {
    if (!(weight >= 0) || !std::isfinite(weight))
        throw std::invalid_argument(std::string("LookAtConstraint::") + what +
                                    ": the weight must be finite and >= 0, not " + std::to_string(weight));
}

void LookAtConstraint::CheckIndex(int index, const char* what) const {
    if (index < 0 || index >= sourceCount())
        throw std::out_of_range(std::string("LookAtConstraint::") + what + ": no source " +
                                std::to_string(index) + " (there are " + std::to_string(sourceCount()) + ")");
}

int LookAtConstraint::AddSource(Transform& source, float weight) {
    CheckWeight(weight, "AddSource");
    sources_.push_back(Source{&source.gameObject(), weight});
    return sourceCount() - 1;
}

void LookAtConstraint::SetSource(int index, Transform& source, float weight) {
    CheckIndex(index, "SetSource");
    CheckWeight(weight, "SetSource");
    sources_[static_cast<size_t>(index)] = Source{&source.gameObject(), weight};
}

// Later sources move down by one, so indices above this one that callers got from AddSource no
// longer match.
void LookAtConstraint::RemoveSource(int index) {
    CheckIndex(index, "RemoveSource");
    sources_.erase(sources_.begin() + index);
}

// The reference points into the vector; adding or removing sources can invalidate it.
const LookAtConstraint::Source& LookAtConstraint::GetSource(int index) const {
    CheckIndex(index, "GetSource");
    return sources_[static_cast<size_t>(index)];
}

void LookAtConstraint::SetWorldUpObject(Transform* up) {
    worldUp_ = up ? &up->gameObject() : nullptr;
}

// Yields null once the up object is destroyed, and Apply then falls back to the world's up.
Transform* LookAtConstraint::worldUpObject() const {
    GameObject* o = worldUp_.Get();
    return o ? &o->transform() : nullptr;
}

bool LookAtConstraint::Apply() {
    if (!active_) return false;
    Vec3 weighted{};
    float total = 0;
    for (const Source& s : sources_) {
        const GameObject* o = s.object.Get();
        if (!o || !(s.weight > 0)) continue;
        // Sources at x = 0 with weight 1 and x = 4 with weight 3 sum to 12 over a total of 4, so
        // the aim is x = 3.
        weighted += o->transform().position() * s.weight;
        total += s.weight;
    }
    // With every source skipped the total is 0, and the mean below would divide by zero.
    if (!(total > 0)) return false;
    Transform& self = transform();
    const Vec3 direction = weighted / total - self.position();
    // The limit is on squared length, so it means a distance under about 1e-6, too short to give a
    // direction.
    if (direction.SqrLength() < 1e-12f) return false;
    const Transform* up = worldUpObject();
    self.SetRotation(Quat::LookRotation(direction, up ? up->up() : Vec3::Up()));
    return true;
}

}  // namespace engine
