#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/context.h"

namespace engine::files {
namespace fs = std::filesystem;
namespace {
/// The data folder, the writes not yet made durable and the test hook. Never destroyed: saves may still
/// run during teardown. Tests bring their own data folders, so there is nothing to reset.
struct FilesState {
    std::string dataPath;
    // Every path written, and whether its last replacement still waits for FlushDurable. Entries stay
    // after a flush, so that the next write of the same file (a counter saved at every birth) allocates
    // nothing.
    std::map<std::string, bool, std::less<>> pendingFiles, pendingDirs;
    std::function<void(const std::string&)> beforeReplace;
};

FilesState& State() {
    return Context::Get<FilesState>();
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " '" + path + "': " + std::strerror(errno));
}

void SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return;  // gone since it was written: nothing left to make durable
    ::fsync(fd);
    ::close(fd);
}

/// Syncs the paths whose replacement waits, and marks them flushed.
void SyncPending(std::map<std::string, bool, std::less<>>& paths, int flags) {
    for (auto& [path, pending] : paths)
        if (pending) {
            SyncPath(path, flags);
            pending = false;
        }
}
}  // namespace

std::string DefaultPersistentDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tiny-nations";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tiny-nations";
    return "data";
}

const std::string& PersistentDataPath() {
    if (State().dataPath.empty()) State().dataPath = DefaultPersistentDataPath();
    return State().dataPath;
}

void SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    State().dataPath = std::move(path);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) throw std::runtime_error("cannot create folder '" + path + "': " + ec.message());
}

ReadResult Read(const std::string& path, size_t maxBytes) {
    using Error = ReadResult::Error;
    ReadResult r;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        r.error = errno == ENOENT || errno == ENOTDIR ? Error::Missing : Error::Unreadable;
        r.why = std::strerror(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = Error::NotRegular;
        r.why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.error = Error::TooLarge;
        r.why = std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return r;
    }
    // Non-blocking open: the path may have been swapped for a FIFO since the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.error = Error::Unreadable;
        r.why = std::strerror(errno);
        return r;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = Error::NotRegular;
        r.why = "not a regular file";
        return r;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = Error::Unreadable;
            r.why = std::strerror(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {  // grew since the stat
            ::close(fd);
            r.error = Error::TooLarge;
            r.why = "more than the " + std::to_string(maxBytes) + " bytes allowed";
            return r;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    r.text = std::move(text);
    return r;
}

std::optional<std::string> ReadAll(const std::string& path) {
    return Read(path).text;
}

void SetBeforeReplaceHook(std::function<void(const std::string& path)> hook) {
    State().beforeReplace = std::move(hook);
}

void WriteAtomic(const std::string& path, std::string_view contents) {
    // Reused buffers: once warm, replacing a file allocates nothing.
    thread_local std::string dir, temp;
    const std::string_view whole(path);
    const size_t slash = whole.find_last_of('/');
    const std::string_view parent = slash == std::string_view::npos ? std::string_view(".")
                                    : slash == 0                    ? whole.substr(0, 1)
                                                                    : whole.substr(0, slash);
    const std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    dir.clear();
    dir.append(parent.data(), parent.size());
    temp.clear();
    temp.append(parent.data(), parent.size()).append("/.").append(name.data(), name.size()).append(".tmp");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Errors name the file asked for: the temporary beside it is ours, not something the caller knows of.
    if (fd < 0) Fail("cannot write", path);
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            Fail("cannot write", path);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        Fail("cannot write", path);
    }
    if (State().beforeReplace) {
        try {
            State().beforeReplace(path);
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        Fail("cannot replace", path);
    }
    // The key is copied only the first time a path is written.
    State().pendingFiles[path] = true;
    State().pendingDirs[dir] = true;
}

void RemoveAll(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) throw std::runtime_error("cannot remove '" + path + "': " + ec.message());
}

void FlushDurable() {
    SyncPending(State().pendingFiles, O_RDONLY | O_CLOEXEC);
    SyncPending(State().pendingDirs, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

size_t PendingDurableCount() {
    size_t n = 0;
    for (const auto& [f, pending] : State().pendingFiles) n += pending;
    return n;
}

}  // namespace engine::files
