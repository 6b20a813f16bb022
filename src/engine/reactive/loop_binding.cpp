#include "engine/reactive/loop_binding.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/context.h"

namespace engine {
namespace {
uint64_t g_nextEpoch = 1;
}

LoopBinding::Token::~Token() {
    if (owner) {
        owner->callbackId_ = 0;
        if (owner->onLoopEnd_) owner->onLoopEnd_();
    }
}

LoopBinding::LoopBinding(LoopPhase phase, std::function<void()> onPhase, std::function<void()> onLoopEnd)
    : phase_(phase), onPhase_(std::move(onPhase)), onLoopEnd_(std::move(onLoopEnd)) {}

LoopBinding::~LoopBinding() {
    if (auto token = token_.lock()) {
        token->owner = nullptr;
        if (EngineLoop* loop = EngineLoop::Current()) loop->RemovePhaseCallback(callbackId_);
    }
}

bool LoopBinding::Ensure() {
    if (bound()) return true;
    EngineLoop* loop = EngineLoop::Current();
    if (!loop) return false;
    auto token = std::make_shared<Token>(Token{this});
    token_ = token;
    epoch_ = g_nextEpoch++;
    // The loop owns the only strong reference: when it destroys its callbacks, the token reports the end.
    callbackId_ = loop->AddPhaseCallback(phase_, [this, token] {
        (void)token;
        if (onPhase_) onPhase_();
    });
    return true;
}

void LoopBinding::Require(const char* user) {
    if (!Ensure()) throw std::logic_error(std::string(user) + " needs a running EngineLoop");
}

namespace {
/// The binding that numbers loops for CurrentLoopEpoch; disposables may ask during static destruction.
struct EpochBindingPart {
    LoopBinding binding{LoopPhase::EndOfFrame, nullptr, nullptr};
};
}  // namespace

uint64_t CurrentLoopEpoch() {
    LoopBinding& binding = Context::Get<EpochBindingPart>().binding;
    return binding.Ensure() ? binding.epoch() : 0;
}

}  // namespace engine
