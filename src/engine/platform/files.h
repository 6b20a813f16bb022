#pragma once
// File access for the game, all through here: the persistent data folder, whole-file reads, and atomic
// replacement (write a temporary file in the same folder, then rename it over the old one), so a crash
// never leaves a half-written file. Durability against power loss comes from FlushDurable(), which the
// app calls at most once per second and on quit or loss of focus: an fsync per write would stall frames.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

/// The per-user persistent data folder (set from --data-dir, or the platform default at start-up).
const std::string& PersistentDataPath();
void SetPersistentDataPath(std::string path);
/// $XDG_DATA_HOME/tiny-nations, else ~/.local/share/tiny-nations, else ./data.
std::string DefaultPersistentDataPath();

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
/// Creates the folder and its parents; throws std::runtime_error naming the path on failure.
void CreateDirectories(const std::string& path);
/// What a bounded read found.
struct ReadResult {
    /// Why a read gave no text.
    enum class Error { None, Missing, NotRegular, TooLarge, Unreadable };
    std::optional<std::string> text;
    Error error = Error::None;
    std::string why;  ///< a short reason for the log when there is no text
};
/// The largest file ReadAll takes: far above any asset or saved file the game writes.
inline constexpr size_t kDefaultReadLimit = size_t{64} << 20;
/// The whole file if it is a regular file of at most `maxBytes`. Anything else (a FIFO, a device, a
/// folder) is refused without being opened for reading, so a special file can never block the game.
ReadResult Read(const std::string& path, size_t maxBytes = kDefaultReadLimit);
/// The whole file, or nothing when it does not exist, is not a regular file, is larger than
/// kDefaultReadLimit or cannot be read.
std::optional<std::string> ReadAll(const std::string& path);
/// Test seam: called before every rename that replaces a file (the commit of WriteAtomic) with the
/// target path; whatever it throws leaves the old file in place. It must not replace files itself (the
/// commit's path buffers are reused). Null for none.
void SetBeforeReplaceHook(std::function<void(const std::string& path)> hook);
/// Replaces the file atomically; throws std::runtime_error naming the path on failure.
void WriteAtomic(const std::string& path, std::string_view contents);
/// Removes a file or a folder with everything in it; missing paths are fine.
void RemoveAll(const std::string& path);
/// Forces every file replaced since the last flush, and their folders, to stable storage.
void FlushDurable();
/// Number of replacements waiting for FlushDurable (tests, diagnostics).
size_t PendingDurableCount();

}  // namespace engine::files
