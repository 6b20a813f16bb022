#pragma once
// Fresh folders for tests. A saved value's key stays taken for the whole process, so every test that
// saves gets a data folder nobody else has used; both kinds are removed again when they go.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/platform/files.h"

namespace game::testing {

/// An empty temporary folder of its own, named after `tag`, the process and a count; removed on destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view tag = "test") {
        static int counter = 0;
        path_ = (std::filesystem::temp_directory_path() / ("tn_" + std::string(tag) + "_" +
                                                           std::to_string(::getpid()) + "_" +
                                                           std::to_string(++counter)))
                    .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    /// The path of `name` inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// A scratch folder that is the persistent data folder while it lives; the previous one comes back after.
class ScratchDataDir : public ScratchFolder {
public:
    explicit ScratchDataDir(std::string_view tag = "data")
        : ScratchFolder(tag), previous_(engine::files::PersistentDataPath()) {
        engine::files::SetPersistentDataPath(path());
    }
    ~ScratchDataDir() { engine::files::SetPersistentDataPath(previous_); }

private:
    std::string previous_;
};

}  // namespace game::testing
