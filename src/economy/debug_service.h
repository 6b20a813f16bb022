#pragma once
// Debug operations for testers. The debug keys (R, N, P, C, B, V, J) are read once per frame by the
// debug tools, which publish the frame's operation here; every interested service listens to
// debugStream. The service itself wipes all saved values on Reset, and it subscribes before anyone else
// (it is made first), so the wipe happens before the reload that follows it in the same frame.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/reactive/observable.h"
#include "engine/reactive/subject.h"

namespace game {

/// The stream of debug operations, and the saved-data wipe behind Reset.
class DebugService {
public:
    /// One debug operation; None never travels on the stream.
    enum class DebugOp : int32_t {
        None = 0,
        Reload = 1,
        NextLevel = 2,
        PreviousLevel = 3,
        SmallCash = 4,
        BigCash = 5,
        CompleteLevel = 6,
        Reset = 7,
    };

    /// A key and the operation it gives; the first bound key that went down in a frame wins.
    struct KeyBinding {
        char key;
        DebugOp op;
    };
    static constexpr std::array<KeyBinding, 7> kKeyBindings{{
        {'R', DebugOp::Reload},
        {'N', DebugOp::NextLevel},
        {'P', DebugOp::PreviousLevel},
        {'C', DebugOp::SmallCash},
        {'B', DebugOp::BigCash},
        {'V', DebugOp::CompleteLevel},
        {'J', DebugOp::Reset},
    }};

    DebugService();
    ~DebugService();
    DebugService(const DebugService&) = delete;
    DebugService& operator=(const DebugService&) = delete;

    /// Every published operation, in order; safe to subscribe after the service is gone (completes).
    engine::Observable<DebugOp> debugStream() const { return stream_.AsObservable(); }

    /// The frame's operation given which keys (upper-case letters) went down this frame, in table order;
    /// None when no bound key did.
    static DebugOp OperationForKeys(const std::function<bool(char)>& wentDown);
    /// Publishes a frame's operation; None is left out.
    void Publish(DebugOp op);

    static const char* OpName(DebugOp op);

private:
    engine::Subject<DebugOp> stream_;
    engine::DisposablePtr resetWipe_;
};

}  // namespace game
