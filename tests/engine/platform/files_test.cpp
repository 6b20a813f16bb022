// Atomic replacement: a failure names the file the caller asked for and leaves nothing behind; every
// replacement waits for the next durable flush, also of a file that was flushed before.

#include "engine/platform/files.h"
#include "support/scratch_data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine::files {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    /// The message of the error WriteAtomic throws for `path`, or "" when it does not throw.
    static std::string WriteError(const std::string& path) {
        try {
            WriteAtomic(path, "{}");
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    game::testing::ScratchFolder scratch_{"files"};
    const fs::path root = scratch_.path();
};

TEST_F(FilesTest, WriteAtomicReplacesTheWholeFile) {
    const std::string path = (root / "report.json").string();
    WriteAtomic(path, "first, and longer");
    WriteAtomic(path, "second");
    EXPECT_EQ(ReadAll(path), "second");
    for (const auto& entry : fs::directory_iterator(root)) EXPECT_EQ(entry.path().filename(), "report.json");
}

TEST_F(FilesTest, AReplacementWaitsForTheNextFlushEvenOfAFileFlushedBefore) {
    FlushDurable();
    const std::string a = (root / "a").string(), b = (root / "b").string();
    WriteAtomic(a, "1");
    WriteAtomic(a, "2");
    EXPECT_EQ(PendingDurableCount(), 1u);
    FlushDurable();
    EXPECT_EQ(PendingDurableCount(), 0u);
    WriteAtomic(a, "3");
    WriteAtomic(b, "1");
    EXPECT_EQ(PendingDurableCount(), 2u);
    FlushDurable();
    EXPECT_EQ(PendingDurableCount(), 0u);
    EXPECT_EQ(ReadAll(a), "3");
    EXPECT_EQ(ReadAll(b), "1");
}

TEST_F(FilesTest, AFailedWriteNamesTheRequestedPathNotItsTemporary) {
    std::ofstream(root / "plain-file") << "x";
    fs::create_directories(root / "a-folder" / "inside");
    struct Case {
        const char* what;
        fs::path path;
    };
    const Case cases[] = {
        {"folder missing", root / "no-such-folder" / "report.json"},
        {"parent is a file", root / "plain-file" / "report.json"},
        {"target is a folder that is not empty", root / "a-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = WriteError(c.path.string());
        ASSERT_FALSE(message.empty()) << "the write must fail";
        std::string quoted = c.path.string();
        quoted.insert(quoted.begin(), '\'');
        quoted.push_back('\'');
        EXPECT_NE(message.find(quoted), std::string::npos) << message;
        EXPECT_EQ(message.find(".tmp"), std::string::npos) << message;
    }
    // No temporary is left behind by the failures, and nothing else was touched.
    size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 3u);  // plain-file, a-folder, a-folder/inside
    EXPECT_EQ(ReadAll((root / "plain-file").string()), "x");
}

}  // namespace
}  // namespace engine::files
