#pragma once
// Plays a sound each time its object is switched on after its first frame: put on a pooled effect, it
// sounds on every lease (the first one from Start, since a fresh item may be made and parked inactive
// before it is ever shown).

#include "engine/audio/sound.h"
#include "engine/core/component.h"

namespace engine {

/// Plays `sound` when its object becomes active (see the file comment).
class SoundOnEnable : public Component {
public:
    Sound sound = Sound::Heart;

    void OnEnable() override;
    void Start() override;
    const char* TypeName() const override { return "SoundOnEnable"; }

private:
    bool started_ = false;
};

}  // namespace engine
