/*
 * Registers the component as the context's current cheater when it is constructed and forwards
 * payments to the gameplay service it was given. Before Construct has run, a payment does nothing.
 */
#include "debug/money_cheater.h"

#include "economy/gameplay_service.h"
#include "engine/core/context.h"
#include "engine/core/object.h"
#include "engine/inject/container.h"

namespace game {
namespace {
struct CheaterPart {
    engine::Ref<MoneyCheater> instance;
    void ResetForTests() { instance = nullptr; }
};
}  // namespace

MoneyCheater* MoneyCheater::instance() {
    return engine::Context::Get<CheaterPart>().instance.Get();
}

void MoneyCheater::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>());
}

void MoneyCheater::Construct(GameplayService& gameplayService) {
    gameplayService_ = &gameplayService;
    engine::Context::Get<CheaterPart>().instance = this;
}

void MoneyCheater::EarnMoney(int32_t value) {
    if (gameplayService_) gameplayService_->EarnMoney(value);
}

void MoneyCheater::OnDestroy() {
    CheaterPart& part = engine::Context::Get<CheaterPart>();
    // A newer cheater may have taken the slot already; clearing it unconditionally would
    // unregister that one when the older is destroyed.
    if (part.instance.Get() == this) part.instance = nullptr;
}

}  // namespace game
