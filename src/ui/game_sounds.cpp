/*
 * Maps changes in the gameplay and state services to sounds through subscriptions, with no work
 * per frame. Each counter gets its own OnRise callback, which keeps the last value in a field of
 * the component.
 */
#include "ui/game_sounds.h"

#include <optional>

#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "engine/audio/audio_output.h"
#include "engine/inject/container.h"
#include "engine/reactive/subscription.h"

namespace game {
namespace {
// A callback that plays `sound` whenever the value rises above the last one seen.
auto OnRise(int32_t& last, engine::Sound sound) {
    // `first` is needed because a first value can already be above the 0 in the field. Values 3,
    // 4, 1, 2 give silence, a sound, silence, a sound. `last` refers to a field, so the
    // subscription must not outlive the component; AddTo ties the two.
    return [&last, sound, first = true](const int32_t& value) mutable {
        if (!first && value > last) engine::PlaySound(sound);
        first = false;
        last = value;
    };
}
}  // namespace

void GameSounds::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container.Resolve<GameStateService>());
}

void GameSounds::Construct(GameplayService& gameplay, GameStateService& gameState) {
    using engine::Sound;
    engine::AddTo(gameplay.MalePopulation().Subscribe(OnRise(male_, Sound::Birth)), *this);
    engine::AddTo(gameplay.FemalePopulation().Subscribe(OnRise(female_, Sound::Birth)), *this);
    engine::AddTo(gameplay.MatingSpeed().Subscribe(OnRise(levels_[0], Sound::Purchase)), *this);
    engine::AddTo(gameplay.BabyRate().Subscribe(OnRise(levels_[1], Sound::Purchase)), *this);
    engine::AddTo(gameplay.Aging().Subscribe(OnRise(levels_[2], Sound::Purchase)), *this);
    engine::AddTo(gameState.state().Subscribe([](const GameState& s) {
        if (s == GameState::Win) engine::PlaySound(Sound::Win);
    }),
                  *this);
}

}  // namespace game
