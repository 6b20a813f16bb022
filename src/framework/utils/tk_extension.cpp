/*
 * Destroys children from the back, so removing one could not shift indices still to visit.
 */
#include "framework/utils/tk_extension.h"

namespace game::TKExtension {

void ClearChildren(engine::Transform& transform) {
    for (int i = transform.childCount() - 1; i >= 0; --i)
        engine::Destroy(&transform.GetChild(i)->gameObject());
}

}  // namespace game::TKExtension
