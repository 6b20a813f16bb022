#pragma once
// The application's focus, pause and quit events as streams (from the shell's window events through the
// EngineLoop). Subscribing needs a running EngineLoop; disposing is safe at any time, also after it ended.

#include "engine/reactive/observable.h"
#include "engine/reactive/unit.h"

namespace engine {

/// True when the window gains focus, false when it loses it.
Observable<bool> OnApplicationFocus();
/// True when the application is paused (sent to the background), false when it resumes.
Observable<bool> OnApplicationPause();
/// Emits once when the application quits, then completes.
Observable<Unit> OnApplicationQuit();

}  // namespace engine
