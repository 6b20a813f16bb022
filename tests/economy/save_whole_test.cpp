// A win and a restart reach the disk all or nothing, and saved values outside what play can produce
// read clamped: a kill at any write of a win or a restart leaves exactly the state before or after, and
// the win is reported once.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "economy/gameplay_service.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "framework/save_transaction.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Strings = std::vector<std::string>;

/// What a dead process writes: nothing. Thrown by the files hook; no game code catches it.
struct Killed {};

/// Everything a win or a restart changes, as read back by a fresh start.
struct Saved {
    int32_t male, female, mating, babies, aging, money;
    Strings unlocked;
    bool operator==(const Saved&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Saved& s) {
    os << "male " << s.male << " female " << s.female << " levels " << s.mating << "/" << s.babies << "/"
       << s.aging << " money " << s.money << " areas";
    for (const auto& a : s.unlocked) os << " " << a;
    return os;
}

class SaveWholeTest : public EconomyTest {
protected:
    ~SaveWholeTest() override { engine::files::SetBeforeReplaceHook(nullptr); }

    /// A new "process": fresh services on a copy of `folder` (keys stay registered per path).
    Saved StartOn(const std::string& folder) {
        static int copies = 0;
        const std::string copy = dataDir.path() + "/restart" + std::to_string(++copies);
        fs::copy(folder, copy, fs::copy_options::recursive);
        engine::files::SetPersistentDataPath(copy);
        MakeServices();
        return Read();
    }
    Saved Read() {
        return {gameplay->MalePopulation().Value(), gameplay->FemalePopulation().Value(),
                gameplay->MatingSpeed().Value(),    gameplay->BabyRate().Value(),
                gameplay->Aging().Value(),          gameplay->Money().Value(),
                gameplay->unlockedAreas().Value()};
    }
    /// A played area in `folder`: uk won, fr at its goal with upgrades and money, not yet won.
    void Played(const std::string& folder) {
        engine::files::SetPersistentDataPath(folder);
        MakeServices();
        state->SetState(GameState::Game);
        SetPopulation(5, 5);  // uk won
        state->SetState(GameState::Reload);
        gameplay->LevelUpMating();
        gameplay->LevelUpAging();
        gameplay->LevelUpAging();
        gameplay->EarnMoney(4321);
        SetPopulation(12, 8);  // fr's goal is 20: wins once the state is Game
    }
    int Completes() const {
        int n = 0;
        for (const auto& e : analytics.events) n += e.kind == "complete";
        return n;
    }
};

TEST_F(SaveWholeTest, AKillAtAnyWriteOfAWinOrARestartLeavesTheStateBeforeOrAfterAndAWinIsReportedOnce) {
    struct Op {
        const char* name;
        std::function<void(GameplayService&, GameStateService&)> run;
    };
    const std::vector<Op> ops = {
        {"win", [](GameplayService& g, GameStateService& s) {
             s.SetState(GameState::Game);
             g.CheckWin();
         }},
        {"restart", [](GameplayService& g, GameStateService&) { g.Restart(); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        // The whole operation once, to know its writes and its outcome.
        const std::string clean = dataDir.path() + "/" + op.name + "_clean";
        Played(clean);
        const Saved before = Read();
        int writes = 0;
        engine::files::SetBeforeReplaceHook([&](const std::string&) { ++writes; });
        op.run(*gameplay, *state);
        engine::files::SetBeforeReplaceHook(nullptr);
        const Saved after = StartOn(clean);
        ASSERT_NE(before, after);
        ASSERT_GE(writes, 7);

        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + std::to_string(writes));
            const std::string folder = dataDir.path() + "/" + op.name + "_" + std::to_string(k);
            Played(folder);
            analytics.events.clear();
            int seen = 0;
            engine::files::SetBeforeReplaceHook([&](const std::string&) {
                if (++seen >= k) throw Killed{};
            });
            EXPECT_THROW(op.run(*gameplay, *state), Killed);
            engine::files::SetBeforeReplaceHook(nullptr);
            const Saved resumed = StartOn(folder);
            EXPECT_TRUE(resumed == before || resumed == after) << resumed;
            EXPECT_FALSE(fs::exists(SaveTransaction::JournalPath())) << "the journal is gone once replayed";
            if (std::string(op.name) == "win") {
                // Once after the win; none yet before it: that start wins the area again.
                EXPECT_EQ(Completes(), resumed == after ? 1 : 0);
            }
        }
    }
}

TEST_F(SaveWholeTest, SavedValuesOutsideWhatPlayProducesReadClampedWithOneWarningNamingTheFile) {
    struct Case {
        const char* key;
        const char* text;
        std::function<bool(const Saved&)> reads;
    };
    const int32_t maxLevel = GameplayService::kMaxUpgradeLevel, maxCount = GameplayService::kMaxCounter;
    const std::vector<Case> cases = {
        {"babies", "2147483647", [=](const Saved& s) { return s.babies == maxLevel; }},
        {"aging", "1000000000", [=](const Saved& s) { return s.aging == maxLevel; }},
        {"aging", "1e9", [](const Saved& s) { return s.aging == 0; }},  // not an integer: the default
        {"mating", "-3", [](const Saved& s) { return s.mating == 0; }},
        {"male", "1000000", [=](const Saved& s) { return s.male == maxCount; }},
        {"male", "2147483647", [=](const Saved& s) { return s.male == maxCount; }},
        {"female", "-1", [](const Saved& s) { return s.female == 0; }},
        {"unlockedAreas", R"(["uk","xx","uk","fr"])", [](const Saved& s) { return s.unlocked == Strings{"uk", "fr"}; }},
        {"unlockedAreas", R"(["fr","fr"])", [](const Saved& s) { return s.unlocked == Strings{"fr"}; }},
        {"unlockedAreas", R"(["zz"])", [](const Saved& s) { return s.unlocked == Strings{"uk"}; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        const std::string folder = dataDir.path() + "/damaged" + std::to_string(++n);
        engine::files::CreateDirectories(folder + "/save6");
        engine::files::WriteAtomic(folder + "/save6/" + c.key, c.text);
        engine::files::SetPersistentDataPath(folder);
        engine::LogCapture log;
        MakeServices();
        const Saved s = Read();
        EXPECT_TRUE(c.reads(s)) << s;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("save6/") + c.key), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Repaired on disk: the next start reads it without a word.
        engine::LogCapture again;
        StartOn(folder);
        EXPECT_EQ(again.Count(LogLevel::Warning), 0);
    }
    // The per-call work of the durations stays bounded however high a level was saved.
    EXPECT_GT(gameplay->AgingDuration(), 0);
}

TEST_F(SaveWholeTest, AWipeCutShortLeavesEveryValueOrNone) {
    const std::string folder = dataDir.path() + "/wiped";
    Played(folder);
    // The wipe's one rename happened, the removal did not.
    fs::rename(folder + "/save6", folder + "/save6.wiped");
    const Saved s = StartOn(folder);
    EXPECT_EQ(s, (Saved{0, 0, 0, 0, 0, GameplayService::kStartMoney, {"uk"}}));
    EXPECT_FALSE(fs::exists(engine::files::PersistentDataPath() + "/save6.wiped"));
}

}  // namespace
}  // namespace game::testing
