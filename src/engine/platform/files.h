#pragma once
// File access for the game, all through here: the persistent data folder, whole-file reads, and atomic
// replacement (write a temporary file in the same folder, then rename it over the old one), so a crash
// never leaves a half-written file. Durability against power loss comes from FlushDurable(), which the
// app calls at most once per second and on quit or loss of focus: an fsync per write would stall frames.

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
/// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadAll(const std::string& path);
/// Replaces the file atomically; throws std::runtime_error naming the path on failure.
void WriteAtomic(const std::string& path, std::string_view contents);
/// Removes a file or a folder with everything in it; missing paths are fine.
void RemoveAll(const std::string& path);
/// Forces every file replaced since the last flush, and their folders, to stable storage.
void FlushDurable();
/// Number of replacements waiting for FlushDurable (tests, diagnostics).
size_t PendingDurableCount();

}  // namespace engine::files
