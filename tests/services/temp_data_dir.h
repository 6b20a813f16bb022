#pragma once
// A fresh persistent data folder for one test, removed again afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/files.h"

namespace game::testing {

/// Points the data folder at an empty temporary folder for the life of the object.
class TempDataDir {
public:
    TempDataDir() : previous_(engine::files::PersistentDataPath()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("tn_") + (info ? info->name() : "test") + "_" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = (std::filesystem::temp_directory_path() / name).string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        engine::files::SetPersistentDataPath(path_);
    }
    ~TempDataDir() {
        engine::files::SetPersistentDataPath(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string previous_;
    std::string path_;
};

}  // namespace game::testing
