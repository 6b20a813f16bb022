#pragma once
// The scene component through which the debug panel pays money.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class GameplayService;

/// Pays money into the economy on the debug panel's behalf; the last constructed one is `instance()`.
class MoneyCheater : public engine::Component {
public:
    /// The constructed cheater of the running scene, or null.
    static MoneyCheater* instance();

    void Inject(engine::Container& container) override;
    void Construct(GameplayService& gameplayService);
    /// GameplayService::EarnMoney(value): the money multiplier applies, the sum saturates.
    void EarnMoney(int32_t value);

protected:
    void OnDestroy() override;

private:
    GameplayService* gameplayService_ = nullptr;
};

}  // namespace game
