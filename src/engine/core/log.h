#pragma once
// The engine's log: three levels, one replaceable sink, and a count of errors for the run report.

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// Process-wide log. Lines go to stderr unless a sink is installed (tests capture them with LogCapture).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    /// An exception caught at a callback boundary; `context` names where it was caught.
    static void Exception(const std::exception& e, std::string_view context);
    static void Write(LogLevel level, std::string_view message);

    /// Installs a sink and returns the previous one (empty means stderr).
    static Sink SetSink(Sink sink);
    /// Error lines (including exceptions) written since start-up.
    static int ErrorCount();
    /// Info lines are dropped when false (long headless runs); warnings and errors always pass.
    static void SetInfoEnabled(bool enabled);
};

/// Captures every log line while alive and restores the previous sink afterwards.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    /// Lines of this level whose text contains `needle`.
    int Count(LogLevel level, std::string_view needle = {}) const;
    bool Contains(LogLevel level, std::string_view needle) const { return Count(level, needle) > 0; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace engine
