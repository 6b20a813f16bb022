#include "framework/ab_enable_object.h"

#include "engine/core/game_object.h"
#include "framework/ab_manager.h"

namespace game {

void ABEnableObject::Construct(ABManager& abManager) {
    engine::Ref<ABEnableObject> self(this);
    // The answer may come after a scene change has destroyed this component.
    abManager.GetValue(
        key,
        [self](const RemoteValue& value) {
            if (ABEnableObject* target = self.Get()) target->SetState(value);
        },
        RemoteValue(false));
}

void ABEnableObject::SetState(const RemoteValue& value) {
    gameObject().SetActive(value.Contains(valueShouldContain) != invert);
}

}  // namespace game
