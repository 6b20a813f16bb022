// Saved values: file layout and format, caching, write-back, notification, reset, ownership of keys,
// bad files and file-system errors. Each test gets a fresh data folder, because a key's file stays
// registered for the whole process.

#include "framework/saved_value.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

namespace files = engine::files;
using engine::DateTime;
using engine::DateTimeKind;
using engine::LogCapture;
using engine::LogLevel;
using Strings = std::vector<std::string>;

// Points the saved values at a scratch data folder and lets tests plant or inspect the raw file
// behind a key, going round SavedValue and its cache. The context name is static state, so
// TearDown sets it back to "save6" after a test that switched it; otherwise Folder() would look in
// the wrong place in the next test.
class SavedValueTest : public ::testing::Test {
protected:
    void TearDown() override { SavedValue<>::SetContext("save6"); }
    std::string Folder() const { return dataPath_ + "/save6"; }
    std::string FileText(const std::string& key) const {
        return files::ReadAll(Folder() + "/" + key).value_or("<none>");
    }
    void PutFile(const std::string& key, const std::string& text) const {
        // The folder has to be made first, since SavedValue creates it only with its first write.
        files::CreateDirectories(Folder());
        files::WriteAtomic(Folder() + "/" + key, text);
    }
    // directory_iterator gives no fixed order, so compare the size or sort the names before
    // comparing them.
    Strings FolderListing() const {
        Strings names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    testing::ScratchDataDir data_{"saved_value"};
    const std::string dataPath_ = data_.path();
};

/// Collects what an observer receives.
template <class T>
struct Received {
    std::vector<T> values;
    // The observer's lambda holds a pointer to this object, so a Received must not be copied or
    // moved, and has to exist for as long as it can still be notified.
    engine::ObserverPtr<T> observer =
        std::make_shared<engine::LambdaObserver<T>>([this](const T& v) { values.push_back(v); });
};

TEST_F(SavedValueTest, FirstReadWithoutAFileReturnsTheDefaultAndCreatesTheFile) {
    SavedValue<int> money("money", 1000);
    SavedValue<bool> shown("tutorialShown");
    SavedValue<DateTime> lastOnline("lastOnline", DateTime::MinValue());
    SavedValue<Strings> areas("unlockedAreas", Strings{"uk"});
    EXPECT_EQ(money.Path(), dataPath_ + "/save6/money");
    EXPECT_FALSE(files::Exists(Folder())) << "nothing is written before the first read";

    EXPECT_EQ(money.Value(), 1000);
    EXPECT_FALSE(shown.Value());
    EXPECT_EQ(lastOnline.Value(), DateTime::MinValue());
    EXPECT_EQ(areas.Value(), Strings{"uk"});
    EXPECT_EQ(FileText("money"), "1000");
    EXPECT_EQ(FileText("tutorialShown"), "false");
    EXPECT_EQ(FileText("lastOnline"), "\"0001-01-01T00:00:00\"");
    EXPECT_EQ(FileText("unlockedAreas"), "[\"uk\"]");
}

TEST_F(SavedValueTest, AssignmentsWriteExactlyTheJsonOfTheValue) {
    SavedValue<int> count("male");
    SavedValue<bool> flag("firstfreeHero", true);
    SavedValue<DateTime> when("lastOnline");
    SavedValue<Strings> areas("unlockedAreas");
    count.SetValue(-42);
    flag.SetValue(true);
    // The fraction is in units of 100 ns, so 1'230'000 is 0.123 s, and the offset is in minutes,
    // so 120 is written as +02:00.
    when.SetValue(DateTime::FromParts(2023, 5, 17, 14, 3, 22, 1'230'000, DateTimeKind::Local, 120));
    // UTF-8 letters go to the file as they are; only the quotes are escaped.
    areas.SetValue({"uk", "fr", "Côte d'Ivoire \"x\""});
    EXPECT_EQ(FileText("male"), "-42");
    EXPECT_EQ(FileText("firstfreeHero"), "true");
    EXPECT_EQ(FileText("lastOnline"), "\"2023-05-17T14:03:22.123+02:00\"");
    EXPECT_EQ(FileText("unlockedAreas"), "[\"uk\",\"fr\",\"Côte d'Ivoire \\\"x\\\"\"]");
    EXPECT_EQ(FolderListing().size(), 4u) << "atomic replacement leaves no temporary files behind";
}

TEST_F(SavedValueTest, ReadsAnExistingFileOnceAndWritesItBack) {
    // The spaces and the newline are accepted on reading. The write-back then stores the plain
    // form, which is how the test sees that a read also writes.
    PutFile("money", " 42\n");
    PutFile("lastOnline", "\"2024-02-29T23:59:59.5Z\"");
    SavedValue<int> money("money", 1000);
    SavedValue<DateTime> lastOnline("lastOnline");
    EXPECT_EQ(money.Value(), 42);
    EXPECT_EQ(FileText("money"), "42");
    EXPECT_EQ(lastOnline.Value(), DateTime::FromParts(2024, 2, 29, 23, 59, 59, 5'000'000, DateTimeKind::Utc));
    // Changes the file behind the value's back; if a later read went to disk it would give 7
    // instead of 42.
    PutFile("money", "7");  // later reads come from memory
    EXPECT_EQ(money.Value(), 42);
    const int asInt = money;
    EXPECT_EQ(asInt, 42);
    IReadonlySavedValue<int>& readonly = money;
    EXPECT_EQ(readonly.Value(), 42);
}

TEST_F(SavedValueTest, SubscribingToAnUnreadValueDeliversItTwice) {
    PutFile("male", "5");
    SavedValue<int> male("male");
    Received<int> first, second;
    // The observer is already registered when Subscribe reads the value for the first time, so
    // that read's write-back reaches it as well. The second observer finds the value in memory and
    // gets the direct delivery alone, and the first one hears nothing of it.
    male.Subscribe(first.observer);
    EXPECT_EQ(first.values,
              (std::vector<int>{5, 5}));  // the first read's write-back, then the direct delivery
    male.Subscribe(second.observer);
    EXPECT_EQ(second.values, std::vector<int>{5});
    EXPECT_EQ(first.values.size(), 2u);
}

TEST_F(SavedValueTest, EveryAssignmentWritesAndNotifiesEvenWhenUnchanged) {
    SavedValue<int> money("money", 1);
    Received<int> got;
    auto handle = money.Subscribe(got.observer);
    got.values.clear();
    money.SetValue(3);
    // With the file gone, its return can only come from the second assignment. Had it been left in
    // place, a skipped write of the same 3 would look no different.
    files::RemoveAll(money.Path());
    money.SetValue(3);
    EXPECT_EQ(FileText("money"), "3") << "the unchanged value was written again";
    EXPECT_EQ(got.values, (std::vector<int>{3, 3}));
    handle->Dispose();
    money.SetValue(4);
    EXPECT_EQ(got.values.size(), 2u);
}

TEST_F(SavedValueTest, ObserversMayComeAndGoWhileBeingNotified) {
    SavedValue<int> value("v");
    Received<int> late, removed;
    // Still null while the first observer gets its initial zeros, and filled in only by the later
    // Subscribe. The v == 1 test in the lambda keeps it from being used before that.
    engine::DisposablePtr removedHandle;
    std::vector<int> first;
    engine::DisposablePtr lateHandle;
    value.Subscribe([&](const int& v) {
        first.push_back(v);
        if (v == 1) lateHandle = value.Subscribe(late.observer);  // joins: not part of this round
        if (v == 1) removedHandle->Dispose();                     // leaves: still in this round
    });
    removedHandle = value.Subscribe(removed.observer);
    removed.values.clear();
    // The first observer runs first, adding one observer and disposing another in the middle of
    // the round. The list for a round is thus settled when it starts: "late" would otherwise get 1
    // twice, and "removed" would not get it.
    value.SetValue(1);
    EXPECT_EQ(late.values, std::vector<int>{1});  // only its own first delivery
    EXPECT_EQ(removed.values, std::vector<int>{1});
    value.SetValue(2);
    EXPECT_EQ(late.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(removed.values, std::vector<int>{1});
    EXPECT_EQ(first, (std::vector<int>{0, 0, 1, 2}));  // unread at its Subscribe: twice
}

TEST_F(SavedValueTest, EveryDisposalRemovesAgainAndOutlivingTheValueIsHarmless) {
    // Held by pointer so that the value can be destroyed while the handle "a" lives on.
    auto value = std::make_unique<SavedValue<int>>("v");
    Received<int> got;
    auto a = value->Subscribe(got.observer);
    value->Subscribe(got.observer);  // the same observer twice
    got.values.clear();
    // A Dispose takes away one registration of the observer, not both, so one delivery remains. A
    // second Dispose on the same handle removes the other registration too, and SetValue(2)
    // reaches nobody.
    a->Dispose();
    value->SetValue(1);
    EXPECT_EQ(got.values.size(), 1u);
    a->Dispose();
    value->SetValue(2);
    EXPECT_EQ(got.values.size(), 1u);
    value.reset();
    a->Dispose();
}

TEST_F(SavedValueTest, ResetWipesTheFolderAndEveryCachedValue) {
    SavedValue<int> money("money", 1000);
    SavedValue<Strings> areas("unlockedAreas", Strings{"uk"});
    money.SetValue(5);
    areas.SetValue({"uk", "fr"});
    // Static, yet it reaches the live instances: their cached values are dropped along with the
    // files, so the next read of each starts again from its default and writes it.
    SavedValue<>::Reset();
    EXPECT_FALSE(files::Exists(Folder()));
    EXPECT_EQ(money.Value(), 1000);
    EXPECT_TRUE(files::Exists(Folder())) << "the first write recreates the folder";
    EXPECT_EQ(areas.Value(), Strings{"uk"});
    EXPECT_EQ(FileText("money"), "1000");
    SavedValue<>::Reset();  // a missing folder is fine
    EXPECT_EQ(money.Value(), 1000);
}

TEST_F(SavedValueTest, AListReadFromItsFileIsItsOwnAndOnlyAssignmentWrites) {
    PutFile("unlockedAreas", "[\"uk\",\"de\"]");
    SavedValue<Strings> areas("unlockedAreas", Strings{"uk"});
    // Value() hands out data that can be copied and changed freely; neither the cached list nor
    // the file follows until SetValue is called.
    Strings copy = areas.Value();
    copy.push_back("fr");
    EXPECT_EQ(areas.Value(), (Strings{"uk", "de"}));
    EXPECT_EQ(FileText("unlockedAreas"), "[\"uk\",\"de\"]");
    areas.SetValue(copy);
    EXPECT_EQ(FileText("unlockedAreas"), "[\"uk\",\"de\",\"fr\"]");
}

TEST_F(SavedValueTest, AKeyIsOwnedByOneInstanceOnly) {
    SavedValue<int> money("money");
    try {
        // Ownership is taken in the constructor, before any read or write, and goes by the file
        // and not the type, so a bool cannot share the key of an int.
        SavedValue<bool> again("money");
        FAIL() << "a second owner was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This file is already in use!");
    }
    SavedValue<>::SetContext("other");
    SavedValue<int> elsewhere("money");  // another folder, another file
    elsewhere.SetValue(1);
    EXPECT_TRUE(files::Exists(dataPath_ + "/other/money"));
    EXPECT_EQ(SavedValue<>::ContextPath(), dataPath_ + "/other");
    // Two instances without a key can exist side by side; if they registered their shared name,
    // the second constructor would throw.
    SavedValue<int> unkeyed1, unkeyed2;  // keyed by the type name, registering nothing
    EXPECT_EQ(unkeyed1.Id(), "int");
}

TEST_F(SavedValueTest, ABadFileReadsAsTheDefaultWithOneWarningAndIsRepaired) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string text;
        const char* why;
    };
    const Case intCases[] = {
        {"", "empty"},
        {std::string(16, '\0'), "NUL-filled"},
        {"12 34", "two values"},
        {"\"12\"", "text"},
        {"true", "bool"},
        {"3.5", "float"},
        {"99999999999", "out of range"},
        {"[1]", "array"},
        {deep, "deeply nested"},
    };
    int n = 0;
    for (const Case& c : intCases) {
        // A key stays taken after its value is destroyed, so each case needs a new one. n runs on
        // through the three tables: int0 to int8, list9 to list13, date14 to date16.
        const std::string key = "int" + std::to_string(n++);
        PutFile(key, c.text);
        SavedValue<int> value(key, 1000);
        // Created per case, just before the read, so that the single expected line belongs to this
        // file.
        LogCapture capture;
        EXPECT_EQ(value.Value(), 1000) << c.why;
        EXPECT_EQ(capture.lines().size(), 1u) << c.why;
        EXPECT_EQ(capture.Count(LogLevel::Warning, value.Path()), 1) << c.why;
        EXPECT_EQ(FileText(key), "1000") << c.why;
    }
    const std::pair<std::string, const char*> listCases[] = {{"[\"uk\"", "truncated"},
                                                             {"[\"uk\",1]", "mixed"},
                                                             {"{}", "object"},
                                                             {"null", "null"},
                                                             {deep, "nested"}};
    for (const auto& [text, why] : listCases) {
        const std::string key = "list" + std::to_string(n++);
        PutFile(key, text);
        SavedValue<Strings> value(key, Strings{"uk"});
        LogCapture capture;
        EXPECT_EQ(value.Value(), Strings{"uk"}) << why;
        EXPECT_EQ(capture.Count(LogLevel::Warning, value.Path()), 1) << why;
    }
    // The second text has the right form but names a day that does not exist, so the date itself
    // is checked and not only its pattern. With no default given, a DateTime falls back to
    // MinValue().
    const std::pair<std::string, const char*> dateCases[] = {
        {"\"yesterday\"", "words"}, {"\"2023-02-30T00:00:00\"", "no such day"}, {"0", "number"}};
    for (const auto& [text, why] : dateCases) {
        const std::string key = "date" + std::to_string(n++);
        PutFile(key, text);
        SavedValue<DateTime> value(key);
        LogCapture capture;
        EXPECT_EQ(value.Value(), DateTime::MinValue()) << why;
        EXPECT_EQ(capture.Count(LogLevel::Warning, value.Path()), 1) << why;
    }
    // A number is not taken as a bool. The default is true as well, so it is the warning that
    // shows the 1 was rejected.
    PutFile("flag", "1");
    SavedValue<bool> flag("flag", true);
    LogCapture capture;
    EXPECT_TRUE(flag.Value());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "VANDREL LITE: "), 1);
}

TEST_F(SavedValueTest, AFileThatCannotBeUsedReadsAsTheDefaultWithOneWarningAndNeverBlocks) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const std::string& p) { files::CreateDirectories(p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a file over 1 MB",
         [](const std::string& p) { files::WriteAtomic(p, "1" + std::string(SavedValue<>::kMaxFileBytes, ' ')); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        files::CreateDirectories(Folder());
        const std::string key = "case" + std::to_string(++n);
        c.make(Folder() + "/" + key);
        LogCapture log;
        SavedValue<int> value(key, 7);
        EXPECT_EQ(value.Value(), 7) << c.what;
        // The second read has to be answered from memory; going back to the unusable path could
        // add a second warning.
        EXPECT_EQ(value.Value(), 7) << c.what;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, value.Path())) << c.what;
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.what;
    }
}

TEST_F(SavedValueTest, FailingWritesKeepTheValueWarnOncePerKeyUntilOneSucceedsAndAreCounted) {
    // A plain file where the folder should be: no value can be written, as on a full disk.
    files::WriteAtomic(dataPath_ + "/save6", "not a folder");
    SavedValue<int> money("money"), gems("gems");
    // The counter is static and may already hold failures from other tests, so only the difference
    // is compared: 50 rounds with two writes each make 100.
    const int64_t failedBefore = SavedValue<>::FailedWrites();
    LogCapture log;
    for (int i = 1; i <= 50; ++i) {
        money.SetValue(i);
        gems.SetValue(-i);
    }
    EXPECT_EQ(money.Value(), 50) << "the game plays on with the value in memory";
    EXPECT_EQ(SavedValue<>::FailedWrites() - failedBefore, 100);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << "one line per key, not one per write";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, money.Path()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, gems.Path()));

    // With the plain file out of the way, the next write can create the folder and succeed, which
    // arms the warning for "money" again. "gems" has no successful write in between, so its later
    // failure stays silent and its count remains 1.
    files::RemoveAll(dataPath_ + "/save6");
    money.SetValue(51);
    EXPECT_EQ(FileText("money"), "51");
    files::RemoveAll(dataPath_ + "/save6");
    files::WriteAtomic(dataPath_ + "/save6", "not a folder");
    money.SetValue(52);
    gems.SetValue(0);
    EXPECT_EQ(log.Count(LogLevel::Warning, money.Path()), 2) << "warned again after a write had succeeded";
    EXPECT_EQ(log.Count(LogLevel::Warning, gems.Path()), 1);
}

}  // namespace
}  // namespace game
