/*
 * Writes level events to a local file, one JSON object per line. The event methods build the
 * object, EventLine stamps it with frame and time and turns it into text, and Append opens, writes
 * and closes the file for that one line, so no descriptor stays open between events. Initialize
 * only logs the destination; events are written whether or not it has run.
 */
#include "services/local_analytics_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/files.h"

namespace game {
namespace {
using json = nlohmann::json;

// Indent -1 keeps the object on one line, and JSON escapes line breaks inside strings, so the
// added "\n" is the only real one.
std::string EventLine(json event) {
    event["frame"] = engine::Time::frameCount();
    event["realTime"] = engine::Time::unscaledTimeAsDouble();
    // Level ids come from data files: bad UTF-8 must not cost the event.
    return event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}
}  // namespace

std::string LocalAnalyticsLog::path() const {
    return file_ ? *file_ : engine::files::PersistentDataPath() + "/" + kFileName;
}

void LocalAnalyticsLog::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    engine::Log::Info("Analytics: events go to '" + path() + "'");
}

void LocalAnalyticsLog::OnLevelStart(const std::string& level, const std::string& subLevel) {
    Append(EventLine({{"event", "levelStart"}, {"level", level}, {"subLevel", subLevel}}));
}

void LocalAnalyticsLog::OnLevelComplete(const std::string& level, const std::string& subLevel, int score) {
    Append(
        EventLine({{"event", "levelComplete"}, {"level", level}, {"subLevel", subLevel}, {"score", score}}));
}

void LocalAnalyticsLog::Append(const std::string& line) {
    const std::string file = path();
    auto warn = [&file](const std::string& what) {
        engine::Log::Warning("Analytics: cannot append to '" + file + "': " + what + "; event dropped");
    };
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty() && !engine::files::IsDirectory(parent.string())) {
        try {
            engine::files::CreateDirectories(parent.string());
        } catch (const std::exception& e) {
            return warn(e.what());
        }
    }
    // O_CREAT makes the file but not its parent folders, which is why the folder step comes first.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return warn(std::strerror(errno));
    // One write per line: with O_APPEND the line lands whole at the end. If the disk fills up part-way,
    // the partial line is cut off again so the file stays a list of whole lines.
    struct stat before {};
    bool knowSize = ::fstat(fd, &before) == 0;
    ssize_t written;
    // A negative result with EINTR means nothing was written, so repeating the call cannot
    // duplicate part of the line.
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size())) {
        // errno is saved here because ftruncate and close may overwrite it. A short write sets no
        // errno, so ENOSPC is given as the reason.
        int saved = written < 0 ? errno : ENOSPC;
        bool damaged = written > 0 && !(knowSize && ::ftruncate(fd, before.st_size) == 0);
        ::close(fd);
        return warn(std::string(std::strerror(saved)) +
                    (damaged ? " (the file now ends in a partial line)" : ""));
    }
    if (::close(fd) != 0) warn(std::strerror(errno));
}

}  // namespace game
