/*
 * Turns the debug keys that went down in a frame into one operation and sends it to the stream's
 * subscribers. The constructor puts the wipe of saved values on that same stream, and the
 * destructor drops this subscription before it completes the stream.
 */
#include "economy/debug_service.h"

#include "engine/core/log.h"
#include "framework/saved_value.h"

namespace game {

DebugService::DebugService() {
    resetWipe_ = debugStream().Where([](DebugOp op) { return op == DebugOp::Reset; }).Subscribe([](const DebugOp&) {
        engine::Log::Info("Debug: wiping all saved values");
        SavedValue<>::Reset();
    });
}

DebugService::~DebugService() {
    if (resetWipe_) resetWipe_->Dispose();
    stream_.OnCompleted();
}

// With N and R both down the result is Reload, because R stands earlier in the table.
DebugService::DebugOp DebugService::OperationForKeys(const std::function<bool(char)>& wentDown) {
    for (const KeyBinding& binding : kKeyBindings)
        if (wentDown(binding.key)) return binding.op;
    return DebugOp::None;
}

void DebugService::Publish(DebugOp op) {
    if (op == DebugOp::None) return;
    stream_.OnNext(op);
}

const char* DebugService::OpName(DebugOp op) {
    switch (op) {
        case DebugOp::None: return "None";
        case DebugOp::Reload: return "Reload";
        case DebugOp::NextLevel: return "NextLevel";
        case DebugOp::PreviousLevel: return "PreviousLevel";
        case DebugOp::SmallCash: return "SmallCash";
        case DebugOp::BigCash: return "BigCash";
        case DebugOp::CompleteLevel: return "CompleteLevel";
        case DebugOp::Reset: return "Reset";
    }
    // Reached only by a number cast to DebugOp that matches no enumerator.
    return "?";
}

}  // namespace game
