// The JSON save file: its layout on disk, the digest beside it, reserved keys, the save cooldown on real
// time (stepped by the loop) and what a damaged file loads as.

#include <gtest/gtest.h>


#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/platform/crypto.h"
#include "engine/platform/files.h"
#include "framework/save_system.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

/// Records what a savedToFile callback was told.
struct CallbackLog {
    // One entry per callback, in call order, so a test can tell a save reported as failed (false)
    // from one that called nobody (no new entry).
    std::vector<bool> told;
    SavedToFileCallback Callback() {
        // The lambda keeps a pointer to this log, so the log has to stay at its address for as
        // long as the callback may still run.
        return [this](bool saved) { told.push_back(saved); };
    }
};

// Gives a test a scratch folder, a log capture that is already running when the test body builds
// its first SaveSystemJson, and an EngineLoop whose steps move the time the cooldown is measured
// against. Tests build an instance from Options() or GameOptions(), change values, then read the
// files back from disk, so the bytes written are checked and not only the state in memory.
class SaveSystemTest : public ::testing::Test {
protected:
    SaveSystemOptions Options() {
        SaveSystemOptions o;
        o.folder = folder;
        // A fixed clock makes the timestamp, and with it the file's bytes and digest, repeatable.
        // std::tm counts years from 1900 and months from 0, so tm_mon 4 is May and the text comes
        // out as 05/17/2023 14:03:22.
        o.localTime = [] {
            std::tm t{};
            t.tm_year = 2023 - 1900;
            t.tm_mon = 4;
            t.tm_mday = 17;
            t.tm_hour = 14;
            t.tm_min = 3;
            t.tm_sec = 22;
            return t;
        };
        return o;
    }
    /// The game's settings: cooldown on at 1 s, hashing on.
    SaveSystemOptions GameOptions() {
        SaveSystemOptions o = Options();
        o.saveCooldown = true;
        o.saveCooldownFrequency = 1.0f;
        return o;
    }
    std::string SavePath() const { return folder + "/SaveData"; }
    std::string HashPath() const { return folder + "/SaveData_hash"; }
    // A missing file reads as "<missing>", which differs from the empty text of an empty file. It
    // is not JSON either, so ReadJson throws on it and the test fails instead of comparing against
    // nothing.
    std::string Read(const std::string& path) const { return engine::files::ReadAll(path).value_or("<missing>"); }
    nlohmann::json ReadJson(const std::string& path) const { return nlohmann::json::parse(Read(path)); }

    engine::EngineLoop loop;
    engine::LogCapture log;
    testing::ScratchFolder scratch{"save"};
    // Initialised from scratch, so it has to stay declared below it: members are built in
    // declaration order.
    std::string folder = scratch.path();
};

TEST_F(SaveSystemTest, FirstStartCreatesAnEmptyFileAndChecksNothing) {
    int checks = 0;
    SaveSystemOptions o = Options();
    o.saveDataValid = [&](bool) { ++checks; };
    SaveSystemJson save(o);
    EXPECT_EQ(save.Path(), SavePath());
    EXPECT_EQ(Read(SavePath()), "");
    EXPECT_TRUE(save.IsEmptySave());
    EXPECT_TRUE(save.SavedData().empty());
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(log.lines().empty());

    // The next start finds the still empty file: valid by length, reported, and not an empty save.
    std::vector<bool> results;
    o.saveDataValid = [&](bool valid) { results.push_back(valid); };
    SaveSystemJson again(o);
    // IsEmptySave() depends on whether a file was found, not on its length: the file left by the
    // first instance has zero bytes, yet this instance reports false.
    EXPECT_FALSE(again.IsEmptySave());
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(log.Count(LogLevel::Info, "VANDREL LITE: Save data valid: True"), 1);
}

TEST_F(SaveSystemTest, FileHoldsJsonTextOfEachValueWithCounterAndTimestamp) {
    SaveSystemJson save(Options());
    CallbackLog saved;
    // Only this first call passes a callback, so a single true is expected although three writes
    // happen. It is told without any loop step, so the save runs inside the call.
    save.SetValue("money", 7, SaveMode::Normal, saved.Callback());
    // The quote inside the name is escaped twice on disk: once when the value becomes JSON text
    // with its own quotes, and again when that text is stored as a string member of the file's
    // object.
    save.SetValue("name", std::string("Ti\"ny"));
    save.SetValue("areas", std::vector<int>{1, 2});
    EXPECT_EQ(saved.told, (std::vector<bool>{true}));
    EXPECT_FALSE(save.IsEmptySave());

    nlohmann::json file = ReadJson(SavePath());
    EXPECT_EQ(file, (nlohmann::json{{"money", "7"},
                                    {"name", R"("Ti\"ny")"},
                                    {"areas", "[1,2]"},
                                    {"_timestamp", "05/17/2023 14:03:22"},
                                    {"_v", "2"}}));  // "0" at the first write, then one more per write
    // The counter is stored as the text "2". GetValue parses that inner text, which is why it
    // reads back as the number 2.
    EXPECT_EQ(save.GetValue<int>("_v"), 2);
    EXPECT_EQ(Read(SavePath()).find('\n'), std::string::npos);  // compact

    // The digest file: same layout, "hash" holds the JSON text of the Base64 HMAC-MD5 of the file's bytes.
    nlohmann::json digestFile = ReadJson(HashPath());
    // The HMAC key is the number's decimal digits as text, not its binary bytes. The digest covers
    // the file exactly as read, so even reformatting the same JSON would make it invalid.
    std::string key = std::to_string(SaveSystemOptions::kGameDigestKey);
    std::string expected = engine::crypto::Base64Encode(engine::crypto::HmacMd5(key, Read(SavePath())));
    EXPECT_EQ(digestFile["hash"], "\"" + expected + "\"");
    // Known answer, so that a change of digest library cannot invalidate the saves players already have.
    EXPECT_EQ(Read(SavePath()),
              R"({"_timestamp":"05/17/2023 14:03:22","_v":"2","areas":"[1,2]","money":"7","name":"\"Ti\\\"ny\""})");
    EXPECT_EQ(expected, "B8AMeuCccDyrzvYpnJr5TA==");  // Python: hmac.new(b"1471962083", bytes, md5)
    EXPECT_EQ(digestFile["_v"], "2");
    EXPECT_EQ(digestFile["_timestamp"], "05/17/2023 14:03:22");
    EXPECT_TRUE(save.IsSaveDataValid());
}

TEST_F(SaveSystemTest, ValuesRoundTripThroughANewInstance) {
    {
        // The block ends the first instance's life, so the second one can get the values only from
        // disk.
        SaveSystemJson save(Options());
        save.SetValue("i", -12);
        save.SetValue("f", 2.5f);
        save.SetValue("b", true);
        save.SetValue("s", std::string("é \\ \n"));
        save.SetValue("list", std::vector<std::string>{"x", "y"});
        save.SetValue("map", std::map<std::string, int>{{"a", 1}});
    }
    std::vector<bool> results;
    SaveSystemOptions o = Options();
    o.saveDataValid = [&](bool valid) { results.push_back(valid); };
    SaveSystemJson save(o);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(save.GetValue<int>("i"), -12);
    EXPECT_FLOAT_EQ(save.GetValue<float>("f"), 2.5f);
    EXPECT_TRUE(save.GetValue<bool>("b"));
    EXPECT_EQ(save.GetValue<std::string>("s"), "é \\ \n");
    EXPECT_EQ(save.GetValue<std::vector<std::string>>("list"), (std::vector<std::string>{"x", "y"}));
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // map's type list.
    EXPECT_EQ((save.GetValue<std::map<std::string, int>>("map")), (std::map<std::string, int>{{"a", 1}}));
    // An absent key quietly gives the caller's default; the zero warnings expected at the end
    // cover this call too.
    EXPECT_EQ(save.GetValue<int>("missing", 42), 42);
    EXPECT_TRUE(save.HasKey("i"));
    EXPECT_FALSE(save.HasKey("missing"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(SaveSystemTest, HandEditedFileFailsTheCheckButIsUsed) {
    {
        SaveSystemJson save(Options());
        save.SetValue("money", 7);
    }
    std::string text = Read(SavePath());
    // The search text includes the quotes, so it finds the money value and not the 7 in
    // "05/17/2023". The result is still well-formed JSON, but the digest file keeps the digest of
    // the old bytes.
    text.replace(text.find("\"7\""), 3, "\"9000\"");
    engine::files::WriteAtomic(SavePath(), text);

    std::vector<bool> results;
    SaveSystemOptions o = Options();
    o.saveDataValid = [&](bool valid) { results.push_back(valid); };
    SaveSystemJson save(o);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_EQ(save.GetValue<int>("money"), 9000);
    // The check's own line, word for word, then one naming the file.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, "VANDREL LITE: Save data valid: False");
    EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[1].text.find(SavePath()), std::string::npos) << log.lines()[1].text;

    // The next write seals the edited data again.
    save.SetValue("money", 9001);
    EXPECT_TRUE(save.IsSaveDataValid());
}

TEST_F(SaveSystemTest, DigestKeyIsASettingSharedByWritingAndChecking) {
    SaveSystemOptions a = Options();
    a.digestKey = 123456789;
    {
        SaveSystemJson save(a);
        save.SetValue("k", 1);
    }
    std::string key = "123456789";
    EXPECT_EQ(ReadJson(HashPath())["hash"],
              "\"" + engine::crypto::Base64Encode(engine::crypto::HmacMd5(key, Read(SavePath()))) + "\"");
    EXPECT_TRUE(SaveSystemJson(a).IsSaveDataValid());
    SaveSystemOptions b = Options();
    b.digestKey = 987654321;
    // Same files, other key: the recomputed HMAC differs from the stored one, so the check fails
    // although no byte was changed.
    EXPECT_FALSE(SaveSystemJson(b).IsSaveDataValid());
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("123456789"), std::string::npos) << line.text;
}

TEST_F(SaveSystemTest, MissingOrBrokenDigestReportsInvalidAndStartUpGoesOn) {
    {
        SaveSystemJson save(Options());
        save.SetValue("k", 1);
    }
    // In order: no digest file at all (nullptr), an empty file, JSON without a "hash" member, a
    // hash whose text is not Base64, and a hash whose inner JSON is the number 5 instead of a
    // string. Each has to count as invalid and not throw out of the constructor.
    const char* digests[] = {nullptr, "", "{\"_v\":\"0\"}", "{\"hash\":\"\\\"not base64!\\\"\"}", "{\"hash\":\"5\"}"};
    for (const char* digest : digests) {
        if (digest) engine::files::WriteAtomic(HashPath(), digest);
        else fs::remove(HashPath());
        std::vector<bool> results;
        SaveSystemOptions o = Options();
        o.saveDataValid = [&](bool valid) { results.push_back(valid); };
        SaveSystemJson save(o);
        EXPECT_EQ(results, (std::vector<bool>{false})) << (digest ? digest : "no digest file");
        EXPECT_EQ(log.Count(LogLevel::Warning, "VANDREL LITE: Save data valid: False"), 1);
        // Cleared in each round so that the count of one warning belongs to the current digest
        // alone.
        log.Clear();
        EXPECT_EQ(save.GetValue<int>("k"), 1);
    }
}

TEST_F(SaveSystemTest, DamagedFileLoadsEmptyWithAWarningNamingItAfterTheCheck) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases fail at different levels. Some are not JSON; others are JSON of the wrong shape,
    // because the loader wants one object whose members are strings holding JSON text: {"money":7}
    // is refused where {"money":"7"} would load. One bad member or a second document voids the
    // whole file. The long bracket runs have to be refused without exhausting the stack.
    const Case cases[] = {
        {"not JSON", "money=7"},
        {"truncated", "{\"money\":\"7\",\"_v\":\"3"},
        {"NUL-filled", std::string(4096, '\0')},
        {"absurdly nested", "{\"a\":" + std::string(200000, '[')},
        {"deep nesting at the top", std::string(200000, '{')},
        {"an array", "[\"7\"]"},
        {"a member that is a number", "{\"money\":7}"},
        {"a member that is an object", "{\"money\":{\"v\":\"7\"}}"},
        {"two documents", "{\"a\":\"1\"}{\"b\":\"2\"}"},
        {"a bare string", "\"abc\""},
    };
    for (const Case& c : cases) {
        engine::files::WriteAtomic(SavePath(), c.bytes);
        // From the second round on, the SetValue that ended the previous round has left a digest
        // file; removing it gives each case the same start.
        fs::remove(HashPath());
        log.Clear();
        std::vector<bool> results;
        SaveSystemOptions o = Options();
        o.saveDataValid = [&](bool valid) { results.push_back(valid); };
        SaveSystemJson save(o);
        EXPECT_TRUE(save.SavedData().empty()) << c.what;
        EXPECT_FALSE(save.IsEmptySave()) << c.what;
        EXPECT_EQ(results, (std::vector<bool>{false})) << c.what;
        // The check's line first, then one warning naming the unreadable file.
        ASSERT_EQ(log.lines().size(), 2u) << c.what;
        EXPECT_EQ(log.lines()[0].text, "VANDREL LITE: Save data valid: False") << c.what;
        EXPECT_EQ(log.lines()[1].level, LogLevel::Warning) << c.what;
        EXPECT_NE(log.lines()[1].text.find(SavePath()), std::string::npos) << c.what;
        EXPECT_NE(log.lines()[1].text.find("unreadable"), std::string::npos) << c.what;
        EXPECT_EQ(Read(SavePath()), c.bytes) << c.what;  // untouched until the next write replaces it

        save.SetValue("money", 1);
        EXPECT_EQ(ReadJson(SavePath())["money"], "1") << c.what;
        EXPECT_TRUE(save.IsSaveDataValid()) << c.what;
    }
}

TEST_F(SaveSystemTest, WithoutHashingADamagedFileStillWarnsOnce) {
    engine::files::WriteAtomic(SavePath(), "{\"a\":");
    SaveSystemOptions o = Options();
    // With hashing off no validity result is logged, so the warning about the unreadable content
    // is the only one, and the later write leaves no digest file.
    o.useHash = false;
    SaveSystemJson save(o);
    EXPECT_TRUE(save.SavedData().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, SavePath()), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "valid"), 0);
    save.SetValue("a", 1);
    EXPECT_FALSE(fs::exists(HashPath()));
}

TEST_F(SaveSystemTest, ReservedAndEmptyKeysAreRefused) {
    SaveSystemJson save(Options());
    save.SetValue("k", 1);
    CallbackLog cb;
    // Accepts only std::invalid_argument with exactly this message. A call that returns normally
    // is recorded as a failure, and an exception of another type is not caught here, so it fails
    // the test.
    auto expectArgumentError = [&](auto&& call, const std::string& message) {
        try {
            call();
            ADD_FAILURE() << "no error for: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    for (const char* reserved : {"_v", "_timestamp"}) {
        expectArgumentError([&] { save.SetValue(reserved, 5, SaveMode::Force, cb.Callback()); },
                            std::string(reserved) + " is reserved for SaveSystem and cannot be set by user");
        expectArgumentError([&] { save.RemoveKey(reserved, SaveMode::Force, cb.Callback()); },
                            std::string(reserved) + " is reserved for SaveSystem and cannot be removed by user");
        // "k" comes before the reserved name and is therefore erased from memory before the throw.
        // On the second pass "k" is already gone, and the call still throws for the reserved key.
        expectArgumentError([&] { save.RemoveKeys({"k", reserved}, SaveMode::Force, cb.Callback()); },
                            std::string(reserved) + " is reserved for SaveSystem and cannot be removed by user");
    }
    // Two reserved names times three calls give six callbacks, each told false although the call
    // itself ends in an exception.
    EXPECT_EQ(cb.told, (std::vector<bool>(6, false)));
    // "k" went from memory with the failing RemoveKeys, but that call wrote nothing.
    EXPECT_FALSE(save.HasKey("k"));
    EXPECT_EQ(ReadJson(SavePath())["k"], "1");
    EXPECT_EQ(ReadJson(SavePath())["_v"], "0");

    cb.told.clear();
    expectArgumentError([&] { save.SetValue("", 1, SaveMode::Normal, cb.Callback()); }, "Key must have a value");
    expectArgumentError([&] { save.RemoveKey("", SaveMode::Normal, cb.Callback()); }, "Key must have a value");
    expectArgumentError([&] { save.RemoveKeys({""}, SaveMode::Normal, cb.Callback()); }, "Key must have a value");
    expectArgumentError([&] { (void)save.GetValue<int>(""); }, "Key must have a value");
    expectArgumentError([&] { (void)save.HasKey(""); }, "Key must have a value");
    EXPECT_EQ(cb.told, (std::vector<bool>{false, false}));  // RemoveKeys does not call back for an empty key

    // Reserved keys can be read: the counter as a number.
    EXPECT_EQ(save.GetValue<int>("_v", -1), 0);
}

TEST_F(SaveSystemTest, CooldownRefusesNormalSavesWithinTheFrequencyOfRealTime) {
    SaveSystemJson save(GameOptions());
    CallbackLog cb;
    // Reads the counter from the file, not from memory, so an unchanged version shows that no
    // write took place.
    auto version = [&] { return ReadJson(SavePath())["_v"].get<std::string>(); };

    loop.Step(0.1f);
    save.SetValue("a", 1, SaveMode::Normal, cb.Callback());  // writes; cooldown until 1.1 s
    EXPECT_EQ(version(), "0");
    loop.Step(0.3f);
    loop.Step(0.3f);
    save.SetValue("b", 2, SaveMode::Normal, cb.Callback());  // 0.7 s: refused, silently
    save.SaveData(SaveMode::Skip, cb.Callback());
    // A refused or skipped save does not report false; its callback is not called at all, so the
    // log still holds the one entry from 0.1 s.
    EXPECT_EQ(cb.told, (std::vector<bool>{true}));
    EXPECT_EQ(version(), "0");
    EXPECT_FALSE(ReadJson(SavePath()).contains("b"));

    // Force writes the whole map, so the "b" that was refused before goes out with it. The new
    // cooldown runs from 0.7 s to 1.7 s.
    save.SaveData(SaveMode::Force, cb.Callback());  // 0.7 s: written, and the cooldown restarts
    EXPECT_EQ(cb.told, (std::vector<bool>{true, true}));
    EXPECT_EQ(ReadJson(SavePath())["b"], "2");

    engine::Time::SetTimeScale(0);  // the cooldown is real time: a paused game still saves
    loop.Step(0.3f);
    loop.Step(0.3f);
    loop.Step(0.3f);
    save.SetValue("c", 3, SaveMode::Normal, cb.Callback());  // 1.6 s < 0.7 + 1
    EXPECT_EQ(cb.told.size(), 2u);
    // Moves the clock from 1.6 s to 1.8 s, past the end of the cooldown at 1.7 s.
    loop.Step(0.2f);
    save.SaveData(SaveMode::Skip, cb.Callback());  // Skip never writes, out of cooldown too
    EXPECT_EQ(cb.told.size(), 2u);
    save.SaveData(SaveMode::Normal, cb.Callback());  // 1.8 s: the refused change goes out now
    // The third entry comes from this SaveData. The callback given with the refused SetValue of
    // "c" is not kept for later, or there would be four entries.
    EXPECT_EQ(cb.told, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ReadJson(SavePath())["c"], "3");
    // The writes at 0.1, 0.7 and 1.8 s carry the counters 0, 1 and 2.
    EXPECT_EQ(version(), "2");
    EXPECT_TRUE(save.IsSaveDataValid());
}

TEST_F(SaveSystemTest, WithoutCooldownEveryNormalSaveWrites) {
    SaveSystemJson save(Options());
    CallbackLog cb;
    loop.Step(0.1f);
    // Three writes without a loop step between them, numbered 0, 1 and 2. The Skip that follows
    // adds neither a callback nor a write.
    for (int i = 0; i < 3; ++i) save.SetValue("n", i, SaveMode::Normal, cb.Callback());
    save.SaveData(SaveMode::Skip, cb.Callback());
    EXPECT_EQ(cb.told, (std::vector<bool>(3, true)));
    EXPECT_EQ(ReadJson(SavePath())["_v"], "2");
}

TEST_F(SaveSystemTest, RemovingKeys) {
    SaveSystemJson save(Options());
    // These three writes bring the counter to 2, the baseline for the rest of the test: it becomes
    // 3 when "a" is removed and 4 when "b" and "c" go together.
    save.SetValue("a", 1);
    save.SetValue("b", 2);
    save.SetValue("c", 3);
    CallbackLog cb;

    save.RemoveKey("nope", SaveMode::Normal, cb.Callback());  // not stored: told false, nothing written
    EXPECT_EQ(cb.told, (std::vector<bool>{false}));
    EXPECT_EQ(ReadJson(SavePath())["_v"], "2");

    save.RemoveKey("a", SaveMode::Normal, cb.Callback());
    EXPECT_EQ(cb.told, (std::vector<bool>{false, true}));
    EXPECT_FALSE(ReadJson(SavePath()).contains("a"));

    save.RemoveKeys({"nope", "x"}, SaveMode::Normal, cb.Callback());  // none stored: no save, no callback
    save.RemoveKeys({}, SaveMode::Normal, cb.Callback());
    EXPECT_EQ(cb.told.size(), 2u);
    EXPECT_EQ(ReadJson(SavePath())["_v"], "3");

    save.RemoveKeys({"b", "nope", "c"}, SaveMode::Normal, cb.Callback());  // one save for both
    EXPECT_EQ(cb.told, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(ReadJson(SavePath())["_v"], "4");
    EXPECT_FALSE(save.HasKey("b"));
    EXPECT_FALSE(save.HasKey("c"));
}

TEST_F(SaveSystemTest, RemoveAllDataLeavesOnlyTheReservedKeysAndRestartsTheCounter) {
    SaveSystemOptions o = GameOptions();
    {
        SaveSystemJson save(o);
        save.SetValue("a", 1);
        // Needs Force, because writing "a" has just started the one-second cooldown. This write
        // has the counter 1, so the "0" expected after RemoveAllData shows a restart and not a
        // continued count.
        save.SetValue("b", 2, SaveMode::Force);
        loop.Step(0.1f);
        CallbackLog cb;
        save.RemoveAllData(cb.Callback());  // forced through the cooldown
        EXPECT_EQ(cb.told, (std::vector<bool>{true}));
    }
    SaveSystemJson reloaded(o);
    EXPECT_EQ(reloaded.SavedData(),
              (SaveSystemJson::Data{{"_timestamp", "05/17/2023 14:03:22"}, {"_v", "0"}}));
    EXPECT_TRUE(reloaded.IsSaveDataValid());
}

TEST_F(SaveSystemTest, CounterThatIsNotANumberRestartsAndTheWriteHappens) {
    // Besides texts that are wholly or partly not numbers, the list has values without a usable
    // successor: 2147483647 is the largest 32-bit int, so adding one would overflow, and
    // 99999999999 does not fit at all. A bad counter costs neither the write nor the other member,
    // "a".
    for (const char* counter : {"seven", "12abc", "", "2147483647", "99999999999"}) {
        nlohmann::json file{{"_v", counter}, {"a", "1"}};
        engine::files::WriteAtomic(SavePath(), file.dump());
        SaveSystemJson save(Options());
        CallbackLog cb;
        save.SaveData(SaveMode::Normal, cb.Callback());
        EXPECT_EQ(cb.told, (std::vector<bool>{true})) << counter;
        EXPECT_EQ(ReadJson(SavePath())["_v"], "0") << counter;
        EXPECT_EQ(ReadJson(SavePath())["a"], "1") << counter;
    }
}

TEST_F(SaveSystemTest, UnreadableStoredValuesGiveTheDefaultOrThrowForANullDefault) {
    // The outer file is well formed and loads; the trouble sits in the inner texts, which are
    // parsed only when a value is asked for. "deep" is balanced, valid JSON that is refused for
    // its depth.
    nlohmann::json file{{"text", "\"abc\""},       {"bad", "{not json"},    {"null", "null"},
                        {"big", "99999999999"},    {"neg", "-1"},           {"huge", "1e300"},
                        {"deep", std::string(100000, '[') + std::string(100000, ']')}};
    engine::files::WriteAtomic(SavePath(), file.dump());
    SaveSystemOptions o = Options();
    // This test writes no digest file, so with hashing on the failed check would add its own
    // warnings and spoil the exact count of six below.
    o.useHash = false;
    SaveSystemJson save(o);

    EXPECT_EQ(save.GetValue<int>("text", 5), 5);
    EXPECT_EQ(save.GetValue<int>("bad", 5), 5);
    EXPECT_EQ(save.GetValue<int>("big", 5), 5);
    EXPECT_EQ(save.GetValue<uint32_t>("neg", 5u), 5u);
    EXPECT_EQ(save.GetValue<float>("huge", 5.0f), 5.0f);
    EXPECT_EQ(save.GetValue<std::vector<int>>("deep", {5}), std::vector<int>{5});
    // The same stored texts read well once the type is wide enough, so a failed read leaves the
    // stored value alone. These two reads add no warning to the six above.
    EXPECT_EQ(save.GetValue<int64_t>("big"), 99999999999);
    EXPECT_EQ(save.GetValue<double>("huge"), 1e300);
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'text'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, SavePath()), 6);

    // A stored null gives the default; with a null default too it is an error, as is an unreadable value.
    EXPECT_EQ(save.GetValue<int>("null", 3), 3);
    EXPECT_EQ(save.GetValue<std::optional<int>>("null", 4), 4);
    // Without a second argument the default is an empty optional, so there is nothing to fall back
    // on. A stored null then gives a runtime_error, while the unparsable text in the next line
    // lets the JSON library's own exception through.
    EXPECT_THROW((void)save.GetValue<std::optional<int>>("null"), std::runtime_error);
    EXPECT_THROW((void)save.GetValue<std::optional<int>>("bad"), nlohmann::json::exception);
    EXPECT_EQ(save.GetValue<std::optional<std::string>>("text"), "abc");
}

TEST_F(SaveSystemTest, ThrowingCallbackIsLoggedAndTheDigestStillWritten) {
    SaveSystemJson save(Options());
    save.SetValue("a", 1, SaveMode::Normal, [](bool) { throw std::runtime_error("listener failed"); });
    EXPECT_EQ(log.Count(LogLevel::Error, "listener failed"), 1);
    // The exception stays inside SetValue, and the digest matches the new file. Had the throw cut
    // the save short before the digest, the next start would report the data as invalid.
    EXPECT_TRUE(save.IsSaveDataValid());
}

TEST_F(SaveSystemTest, MissingFolderIsCreated) {
    SaveSystemOptions o = Options();
    o.folder = folder + "/deeper/still";
    SaveSystemJson save(o);
    save.SetValue("a", 1);
    EXPECT_EQ(ReadJson(o.folder + "/SaveData")["a"], "1");
}

TEST_F(SaveSystemTest, TimestampUsesMonthDayYearAnd24HourClock) {
    // Fields below ten check the zero padding, month 0 checks the shift to 01, and hour 23 tells a
    // 24-hour clock from a 12-hour one.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 3;
    t.tm_hour = 23;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(SaveSystemJson::FormatTimestamp(t), "01/03/2024 23:05:09");
}

}  // namespace
}  // namespace game
