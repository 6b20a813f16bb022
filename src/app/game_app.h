#pragma once
// The running program: engine loop, navigation, outside services, the game scene and its container,
// stepped until the command line says stop; headless, or in a window that shows the scene and the interface.

#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/run_report.h"
#include "engine/nav/level_ground.h"

namespace game {

/// One run of the game. Construct, then Run(); exceptions from set-up carry a one-line reason.
class GameApp {
public:
    explicit GameApp(const CommandLine& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Runs frames until --frames/--seconds are used up, the window closes, SIGINT/SIGTERM asks to stop
    /// (StopSignals) or a level's navmesh fails to build; returns the process exit code (1 for that failure,
    /// with its one-line reason on stderr).
    int Run();

    /// A windowed run driven from outside one frame at a time (the browser's animation frames): false once
    /// the run is over, and then Finish() ends it. `draw` false steps the game without drawing or showing
    /// the frame (catching up on a fixed step).
    bool WindowedFrame(bool draw = true);
    /// What one shown picture costs a windowed run: a drawn frame, then on a fixed step (--dt) undrawn
    /// frames until kCatchUpMilliseconds of wall time are used, so that a fixed-step run goes as fast as
    /// the game steps rather than as fast as a picture is drawn. False once the run is over.
    bool DisplayFrame();
    static constexpr double kCatchUpMilliseconds = 12.0;
    /// Ends the run after its last frame as Run() does (the game hears focus loss and quit, saves, writes
    /// the report); returns the process exit code.
    int Finish();
    /// The page or window was hidden or shown again: the game hears it as focus, and hiding saves at once.
    void NotifyVisible(bool visible);
    /// The GL context was lost and came back empty: makes every GL object of the window again. Throws
    /// std::runtime_error when the interface cannot be drawn again.
    void RecreateGraphics();

private:
    struct State;
    void RunHeadless(RunReport& report);
    /// The scene, then the interface, into the window's back buffer.
    void DrawFrame();
    void FillReport(RunReport& report);
    /// The bootstrap's end: builds the game scene from the outlines read in the background and injects
    /// it; `replace` removes the intro.
    void LetInGameScene(std::vector<engine::LevelGround> grounds, bool replace);
    bool NavMeshFailed() const;
    CommandLine options_;
    std::unique_ptr<State> s_;
};

}  // namespace game
