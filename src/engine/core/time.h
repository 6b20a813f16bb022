#pragma once
// Game time and real time as the frame loop advances them. Nothing in the engine reads the wall clock
// for game purposes: the loop is handed each frame's real delta.

namespace engine {

namespace detail {
/// The loop's clock values (see Time).
struct TimeState {
    float time = 0;
    double timeAsDouble = 0;
    float deltaTime = 0;
    double unscaledTime = 0;
    float unscaledDeltaTime = 0;
    int frameCount = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
    int targetFrameRate = -1;
    float fixedAccumulator = 0;
};
}  // namespace detail

/// The clocks of the running loop; read everywhere, written by EngineLoop (and the time-scale owner).
class Time {
public:
    /// Game time in seconds since start-up: stands still while the time scale is 0.
    static float time() { return s_.time; }
    static double timeAsDouble() { return s_.timeAsDouble; }
    /// Game delta of this frame (the fixed step inside FixedUpdate).
    static float deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
    /// Real seconds since start-up, unaffected by the time scale.
    static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
    static double unscaledTimeAsDouble() { return s_.unscaledTime; }
    static float realtimeSinceStartup() { return static_cast<float>(s_.unscaledTime); }
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static int frameCount() { return s_.frameCount; }
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
    /// Length of one physics step in game seconds; 0 runs no physics steps.
    static float fixedDeltaTime() { return s_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float step) { s_.fixedDeltaTime = step < 0 ? 0 : step; }
    static float fixedTime() { return s_.fixedTime; }
    static float maximumDeltaTime() { return s_.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float value) { s_.maximumDeltaTime = value; }
    static bool inFixedTimeStep() { return s_.inFixedStep; }
    /// Frame-rate cap for the windowed shell (-1: none).
    static int targetFrameRate() { return s_.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_.targetFrameRate = fps; }

private:
    friend class EngineLoop;
    friend class Context;
    using State = detail::TimeState;
    static inline State s_{};
};

}  // namespace engine
