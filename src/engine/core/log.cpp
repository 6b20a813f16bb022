/*
 * Sends log lines to the installed sink, or to stderr when there is none, and counts errors. The
 * convenience calls and Exception all end in Write, which reads the one shared LogState.
 * LogCapture swaps its own sink in for its lifetime and hands the old one back when it ends.
 */
#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/context.h"

namespace engine {
namespace {
/// Where lines go and how many errors were written. Never destroyed: teardown still logs. Tests redirect
/// the sink and count errors from where they start, so there is nothing to reset.
struct LogState {
    Log::Sink sink;
    int errors = 0;
    bool infoEnabled = true;
};

LogState& State() {
    return Context::Get<LogState>();
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Counted before the sink is chosen, so errors taken by a capture still raise ErrorCount.
    if (level == LogLevel::Error) ++State().errors;
    // An installed sink still receives info lines when they are disabled; only stderr output is
    // suppressed.
    if (level == LogLevel::Info && !State().infoEnabled && !State().sink) return;
    if (State().sink) {
        State().sink(level, message);
        return;
    }
    // The precision bounds the read, because a string_view need not end in a NUL.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::Exception(const std::exception& e, std::string_view context) {
    std::string text = "Exception";
    if (!context.empty()) {
        text += " in ";
        text += context;
    }
    text += ": ";
    text += e.what();
    Write(LogLevel::Error, text);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

int Log::ErrorCount() { return State().errors; }
void Log::SetInfoEnabled(bool enabled) { State().infoEnabled = enabled; }

LogCapture::LogCapture() {
    // The text is copied since the view may not outlive the call. The lambda holds this, so the
    // object must stay at its address.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

// Nested captures must end in reverse order of creation, or a sink is restored out of turn.
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (const Line& line : lines_)
        if (line.level == level && line.text.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
