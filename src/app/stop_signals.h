#pragma once
// SIGINT and SIGTERM as a request to stop: the handler only sets a flag, which the frame loop reads once per
// frame and then ends the run as a closed window does (saves flushed, report written, exit code 0).

namespace game {

/// The process's stop request from SIGINT/SIGTERM.
class StopSignals {
public:
    /// Installs the handlers for SIGINT and SIGTERM (sigaction). After the first signal the default action
    /// is back, so a second one ends a run that no longer reaches its frame loop.
    static void Install();
    /// A signal asked the run to stop.
    static bool Requested();
    /// The signal that asked, or 0.
    static int Signal();
};

}  // namespace game
