#pragma once
// The running program: engine loop, navigation, outside services, the game scene and its container,
// stepped until the command line says stop.

#include <memory>

#include "app/command_line.h"
#include "app/run_report.h"

namespace game {

/// One run of the game. Construct, then Run(); exceptions from set-up carry a one-line reason.
class GameApp {
public:
    explicit GameApp(const CommandLine& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Runs frames until --frames/--seconds are used up; returns the process exit code.
    int Run();

private:
    struct State;
    void FillReport(RunReport& report);
    CommandLine options_;
    std::unique_ptr<State> s_;
};

}  // namespace game
