// The headless game end to end: a bot plays through the real input path, and the checks read only what a
// player's machine would hold afterwards (the report, the data folder, the log).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A fresh data folder per test, removed afterwards.
class DataDir {
public:
    explicit DataDir(const std::string& name) {
        path_ = fs::temp_directory_path() / ("tn-scenario-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~DataDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct RunResult {
    int exitCode = -1;
    std::string log;  // stderr
    json report;
};

/// Runs the game with `args` (the data folder and report are added), waiting for it to end.
RunResult RunGame(const DataDir& dir, const std::string& args) {
    fs::path report = dir.path() / "report.json";
    fs::path log = dir.path() / "stderr.txt";
    fs::remove(report);
    std::string cmd = std::string(TN_GAME_EXE) + " --headless --data-dir '" + dir.path().string() + "' --report '" +
                      report.string() + "' " + args + " 2> '" + log.string() + "' > /dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = ReadFile(log);
    if (fs::exists(report)) r.report = json::parse(ReadFile(report));
    return r;
}

int CountLines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

/// Whether `text` holds `line` as a whole line.
bool HasLine(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line) return true;
    return false;
}

void ExpectSavedFiles(const DataDir& dir) {
    const fs::path save = dir.path() / "save6";
    // The value formats: ints as decimal JSON, the unlocked list as a JSON array of strings.
    for (const char* key : {"money", "male", "female"}) {
        ASSERT_TRUE(fs::exists(save / key)) << key;
        json v = json::parse(ReadFile(save / key));
        EXPECT_TRUE(v.is_number_integer()) << key << " holds " << v.dump();
    }
    json areas = json::parse(ReadFile(save / "unlockedAreas"));
    ASSERT_TRUE(areas.is_array());
    for (auto& a : areas) EXPECT_TRUE(a.is_string());
    // The save file is created at the first start; the game keeps no progress in it, so it stays empty
    // and its digest file appears only with a first write (the save system's own tests cover that).
    ASSERT_TRUE(fs::exists(dir.path() / "SaveData"));
    if (fs::exists(dir.path() / "SaveData_hash")) {
        json digest = json::parse(ReadFile(dir.path() / "SaveData_hash"));
        EXPECT_TRUE(digest.contains("hash"));
    } else {
        EXPECT_EQ(fs::file_size(dir.path() / "SaveData"), 0u);
    }
}

void ExpectWonFirstCountry(const RunResult& r, const DataDir& dir) {
    ASSERT_EQ(r.exitCode, 0) << r.log;
    ASSERT_FALSE(r.report.is_null()) << r.log;
    EXPECT_GE(r.report["levelsWon"].get<int>(), 1) << r.report.dump(2);
    // The bot may win more than one area in the time given; the first two are always uk, then ie.
    json areas = r.report["unlockedAreas"];
    ASSERT_GE(areas.size(), 2u) << r.report.dump(2);
    EXPECT_EQ(areas[0], "uk");
    EXPECT_EQ(areas[1], "ie");
    EXPECT_EQ(r.report["currentArea"], areas.back());
    EXPECT_EQ(r.report["errors"].get<int>(), 0) << r.log;
    std::string analytics = ReadFile(dir.path() / "analytics.jsonl");
    EXPECT_GE(CountLines(analytics, "\"levelStart\""), 2) << analytics;  // uk, then ie
    EXPECT_GE(CountLines(analytics, "\"levelComplete\""), 1) << analytics;
    EXPECT_NE(analytics.find("0 uk"), std::string::npos);
    EXPECT_NE(analytics.find("1 ie"), std::string::npos);
    ExpectSavedFiles(dir);
}

TEST(Scenario, AutoplayWinsTheUnitedKingdomAndEntersTheNextArea) {
    DataDir dir("win");
    RunResult r = RunGame(dir, "--autoplay --seed 1 --seconds 1200");
    ExpectWonFirstCountry(r, dir);
}

TEST(Scenario, HazardsAreAnnouncedKillAndAreFoughtWhileTheBotStillWins) {
    DataDir dir("hazards");
    RunResult r = RunGame(dir, "--autoplay --seed 1 --seconds 1200");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errors"].get<int>(), 0) << r.log;
    EXPECT_GE(CountLines(r.log, " in United Kingdom!"), 3) << r.log;
    EXPECT_GE(r.report["hazardsAnnounced"].get<int>(), r.report["hazardsSpawned"].get<int>());
    EXPECT_GT(r.report["hazardsSpawned"].get<int>(), 3);
    EXPECT_GT(r.report["hazardDeaths"].get<int>(), 0) << r.report.dump(2);
    EXPECT_GE(r.report["heroesSummoned"].get<int>(), 2) << r.report.dump(2);
    EXPECT_GE(r.report["levelsWon"].get<int>(), 3) << r.report.dump(2);
    EXPECT_EQ(ReadFile(dir.path() / "save6" / "firstfreeHero"), "false");
    // The flying heroes cross the sky; the bot taps those it sees and watches every other offer's ad.
    EXPECT_GT(r.report["heroFlights"].get<int>(), 3) << r.report.dump(2);
    EXPECT_GT(r.report["heroesCalled"].get<int>(), 0) << r.report.dump(2);
    EXPECT_LT(r.report["heroesCalled"].get<int>(), r.report["heroFlights"].get<int>()) << r.report.dump(2);
}

TEST(Scenario, WithoutAdvertisementsOnlyFreeHeroesCome) {
    DataDir dir("noads");
    RunResult r = RunGame(dir, "--autoplay --seed 1 --seconds 600 --ads none");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_GT(r.report["hazardsSpawned"].get<int>(), 3) << r.report.dump(2);
    // Each of the two buttons made while the free summon was unused keeps its own; every later summon
    // (the bot asks for many) needs an advertisement, and none comes.
    EXPECT_GE(r.report["heroesSummoned"].get<int>(), 1) << r.report.dump(2);
    EXPECT_LE(r.report["heroesSummoned"].get<int>(), 2) << r.report.dump(2);
    // The same for the bonuses: the free first of each kind, and no offer after it without an advertisement.
    EXPECT_EQ(r.report["bonusesTaken"].get<int>(), 3) << r.report.dump(2);
    // The flying heroes still cross the sky and are tapped, but none can be called.
    EXPECT_GT(r.report["heroFlights"].get<int>(), 0) << r.report.dump(2);
    EXPECT_EQ(r.report["heroesCalled"].get<int>(), 0) << r.report.dump(2);
}

TEST(Scenario, TheBotTakesBonusesAndTapsTheSpeedupZoneWhileItWins) {
    DataDir dir("bonus");
    RunResult r = RunGame(dir, "--autoplay --seed 1 --seconds 1800");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errors"].get<int>(), 0) << r.log;
    EXPECT_GT(r.report["bonusesTaken"].get<int>(), 3) << "the free ones, then some for advertisements\n"
                                                        << r.report.dump(2);
    EXPECT_GT(r.report["speedupTaps"].get<int>(), 0) << r.report.dump(2);
    EXPECT_GE(r.report["levelsWon"].get<int>(), 3) << r.report.dump(2);
    for (const char* key : {"firstfreeMoney", "firstfreeSpeed", "firstfreeBoom"})
        EXPECT_EQ(ReadFile(dir.path() / "save6" / key), "false") << key;
    // The flying heroes cross the sky, and the bot calls some of them with an advertisement.
    EXPECT_GT(r.report["heroFlights"].get<int>(), 0) << r.report.dump(2);
    EXPECT_GT(r.report["heroesCalled"].get<int>(), 0) << r.report.dump(2);
}

TEST(Scenario, TheGamePlaysOnPastTheTenthCountryAndTheFirstComesRoundAgain) {
    DataDir dir("forever");
    RunResult r = RunGame(dir, "--autoplay --seed 1 --seconds 5000");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errors"].get<int>(), 0) << r.log;
    // Ten areas are unlocked after nine wins; the tenth win slides the list and uk starts again.
    EXPECT_GE(r.report["levelsWon"].get<int>(), 11) << r.report.dump(2);
    EXPECT_EQ(CountLines(r.log, "JUBLY LEVEL START: 0 uk"), 1) << r.log;
    EXPECT_EQ(CountLines(r.log, "JUBLY LEVEL START: 9 uk"), 1) << r.log;
    EXPECT_EQ(r.report["unlockedAreas"].size(), 10u);
}

TEST(Scenario, SwipingMoneyBubblesWinsToo) {
    DataDir dir("swipe");
    fs::path remote = dir.path() / "remote.json";
    std::ofstream(remote) << R"({"features": "NewMechanic"})";
    RunResult r = RunGame(dir, "--autoplay --seed 1 --seconds 1200 --remote-config '" + remote.string() + "'");
    ExpectWonFirstCountry(r, dir);
}

TEST(Scenario, TheDebugMarkerPlaysTheNewMechanicVariant) {
    // A tester's marker file and no disabling one: the run must be the one a remote "NewMechanic" gives,
    // swiping and money bubbles included, to the last coin (seeded headless runs repeat exactly).
    DataDir marked("marker");
    std::ofstream(marked.path() / "ABTESTDEBUG");
    RunResult withMarker = RunGame(marked, "--autoplay --seed 8 --seconds 300");
    ASSERT_EQ(withMarker.exitCode, 0) << withMarker.log;
    EXPECT_EQ(withMarker.report["features"], "NewMechanic") << withMarker.report.dump(2);

    DataDir remoteDir("marker-remote");
    fs::path remote = remoteDir.path() / "remote.json";
    std::ofstream(remote) << R"({"features": "NewMechanic"})";
    RunResult withRemote = RunGame(remoteDir, "--autoplay --seed 8 --seconds 300 --remote-config '" + remote.string() + "'");
    ASSERT_EQ(withRemote.exitCode, 0) << withRemote.log;
    EXPECT_EQ(withRemote.report["features"], "NewMechanic");
    ASSERT_GE(withRemote.report["levelsWon"].get<int>(), 1) << "the run must have popped money bubbles";
    for (const char* key : {"levelsWon", "unlockedAreas", "population", "alive", "money", "errors"})
        EXPECT_EQ(withMarker.report[key], withRemote.report[key]) << key;

    // The disabling marker wins over both the marker and the remote text.
    std::ofstream(remoteDir.path() / "ABTESTDEBUG");
    std::ofstream(remoteDir.path() / "ABTESTDEBUG_DISABLED");
    RunResult disabled = RunGame(remoteDir, "--seed 8 --frames 60 --remote-config '" + remote.string() + "'");
    ASSERT_EQ(disabled.exitCode, 0) << disabled.log;
    EXPECT_EQ(disabled.report["features"], "");
}

TEST(Scenario, ATamperedSaveFileFailsItsCheckAndPlayGoesOn) {
    DataDir dir("tamper");
    RunResult first = RunGame(dir, "--seed 9 --frames 60");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    ASSERT_TRUE(fs::exists(dir.path() / "SaveData"));
    std::ofstream(dir.path() / "SaveData", std::ios::trunc) << R"({"money":"999999","_v":"3"})";

    RunResult r = RunGame(dir, "--autoplay --seed 9 --frames 1200");
    EXPECT_TRUE(HasLine(r.log, "[warning] VANDREL LITE: Save data valid: False")) << r.log;
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["frames"].get<int>(), 1200);
    EXPECT_EQ(r.report["errors"].get<int>(), 0) << r.log;
    EXPECT_EQ(r.report["currentArea"], "uk");
}

TEST(Scenario, ASecondRunContinuesWhereTheFirstStopped) {
    DataDir dir("continue");
    RunResult first = RunGame(dir, "--autoplay --seed 2 --seconds 90");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    int population = first.report["population"];
    int money = first.report["money"];
    ASSERT_GT(population, 4) << "the first run must grow a population worth reloading";
    // No bot: nobody pops a bubble, so nothing may change the counters or the money but the reload itself.
    RunResult second = RunGame(dir, "--seed 3 --frames 120");
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.report["population"].get<int>(), population);
    EXPECT_EQ(second.report["money"].get<int>(), money);
    EXPECT_EQ(second.report["currentArea"], first.report["currentArea"]);
    // Everybody the counters include stands in the area again.
    EXPECT_EQ(second.report["alive"].get<int>(), population) << second.report.dump(2);
    EXPECT_EQ(second.report["errors"].get<int>(), 0) << second.log;
}

TEST(Scenario, AKilledRunLeavesFilesThatParseAndPlayResumes) {
    DataDir dir("kill");
    std::mt19937 rng(12345);
    for (int round = 0; round < 3; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string dataDir = dir.path().string();
            ::execl(TN_GAME_EXE, TN_GAME_EXE, "--headless", "--autoplay", "--seed", "4", "--seconds", "100000",
                    "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Wait until the game has written its values, then kill it at a random moment of its play.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(dir.path() / "save6" / "male") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (const auto& entry : fs::directory_iterator(dir.path() / "save6")) {
            if (entry.path().filename().string().front() == '.') continue;  // a temporary left by the kill
            std::string text = ReadFile(entry.path());
            EXPECT_TRUE(json::accept(text)) << entry.path() << " holds '" << text << "'";
        }
    }
    // The start rebuilds the saved population only once a counter is above 1: the founders and one
    // person for every count above the first of each sex. The two founders themselves are not counted,
    // so a run killed before its first counted births resumes with more alive than its population.
    auto saved = [&](const char* key) {
        const fs::path file = dir.path() / "save6" / key;
        return fs::exists(file) ? json::parse(ReadFile(file)).get<int>() : 0;
    };
    const int males = saved("male"), females = saved("female");
    const int rebuilt = males > 1 || females > 1 ? std::max(males - 1, 0) + std::max(females - 1, 0) : 0;
    RunResult resumed = RunGame(dir, "--seed 5 --frames 120");
    EXPECT_EQ(resumed.exitCode, 0) << resumed.log;
    EXPECT_EQ(resumed.report["errors"].get<int>(), 0) << resumed.log;
    // Births of the resumed run add to both sides; nothing dies in two seconds of the first area.
    const int born = resumed.report["population"].get<int>() - (males + females);
    EXPECT_EQ(resumed.report["alive"].get<int>(), 2 + rebuilt + born)
        << "saved male " << males << ", female " << females << "\n" << resumed.log;
}

TEST(Scenario, SigtermStopsAHeadlessRunWhoseHapticsArePlaying) {
    // A headless run reads no SDL events: were an SDL subsystem to install its signal handlers, SIGTERM would
    // become an unread quit event and the run would play on to its natural end.
    DataDir dir("sigterm");
    const fs::path log = dir.path() / "stderr.txt";
    const fs::path report = dir.path() / "report.json";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!std::freopen(log.c_str(), "w", stderr)) ::_exit(126);
        std::string dataDir = dir.path().string();
        ::execl(TN_GAME_EXE, TN_GAME_EXE, "--headless", "--autoplay", "--seed", "4", "--seconds", "3000",
                "--data-dir", dataDir.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Without a rumble controller every vibration is logged: the first collected coin's line shows that the
    // haptics are up and playing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool vibrated = false;
    while (!vibrated && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        vibrated = ReadFile(log).find("Vibrate 40 ms at strength 120") != std::string::npos;
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(vibrated) << ReadFile(log);
    // A requested stop ends the run as closing the window does: exit 0 with the report written early.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(report)) << ReadFile(log);
    EXPECT_LT(json::parse(ReadFile(report))["seconds"].get<double>(), 3000.0);
}

TEST(Scenario, DamagedSavedValuesStartQuicklyWithOneWarningAndPlayOn) {
    struct Case {
        const char* key;
        std::function<void(const fs::path&)> damage;
    };
    auto text = [](std::string t) { return [t](const fs::path& p) { std::ofstream(p, std::ios::trunc) << t; }; };
    const std::vector<Case> cases = {
        {"babies", text("2147483647")},
        {"aging", text("1000000000")},
        {"mating", text("2147483647")},
        {"male", text("1000000")},
        {"female", text("-7")},
        {"money", text("NaN")},
        {"aging", text("\"fast\"")},
        {"unlockedAreas", text(R"(["uk","atlantis","uk"])")},
        {"male", [](const fs::path& p) { fs::create_directories(p); }},
        {"babies", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"money", [](const fs::path& p) { std::ofstream(p) << "1" << std::string(2 << 20, ' '); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" case ") + std::to_string(++n));
        DataDir dir("damaged" + std::to_string(n));
        fs::create_directories(dir.path() / "save6");
        c.damage(dir.path() / "save6" / c.key);
        RunResult r = RunGame(dir, "--autoplay --seed 3 --frames 240");
        ASSERT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.report["errors"].get<int>(), 0) << r.log;
        EXPECT_EQ(CountLines(r.log, std::string("save6/") + c.key + "'"), 1) << r.log;
        EXPECT_EQ(r.report["frames"].get<int>(), 240);
        EXPECT_LE(r.report["alive"].get<int>(), 16000);
    }
}

TEST(Scenario, AHeadlessRunThatCouldNotSaveSaysSoAndFails) {
    DataDir dir("nosave");
    std::ofstream(dir.path() / "save6") << "a file where the values' folder belongs";
    RunResult r = RunGame(dir, "--autoplay --seed 3 --frames 600");
    EXPECT_EQ(r.exitCode, 1) << r.log;
    ASSERT_FALSE(r.report.is_null()) << r.log;
    EXPECT_GT(r.report["saveErrors"].get<int>(), 0);
    EXPECT_EQ(r.report["frames"].get<int>(), 600) << "the game played on";
    EXPECT_EQ(CountLines(r.log, "progress was not saved"), 1) << r.log;
    // One warning per key, not one per failed write.
    EXPECT_EQ(CountLines(r.log, "save6/money' ("), 1) << r.log;
}

TEST(Scenario, AGarbageValueFileReadsAsItsDefaultWithOneWarning) {
    DataDir dir("garbage");
    RunResult first = RunGame(dir, "--seed 6 --frames 60");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    std::ofstream(dir.path() / "save6" / "money", std::ios::binary | std::ios::trunc) << std::string("\0\0{[garbage", 11);
    RunResult r = RunGame(dir, "--seed 6 --frames 60");
    EXPECT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["money"].get<int>(), 1000);
    EXPECT_EQ(CountLines(r.log, "save6/money"), 1) << r.log;
    EXPECT_EQ(CountLines(r.log, "[warning]"), 1) << r.log;
}

}  // namespace

namespace {

int SavedInt(const DataDir& dir, const char* key) {
    return json::parse(ReadFile(dir.path() / "save6" / key)).get<int>();
}

TEST(Scenario, TheResetKeyAfterAWinStartsTheUnitedKingdomAfresh) {
    DataDir dir("reset-key");
    RunResult won = RunGame(dir, "--autoplay --seed 1 --seconds 1200");
    ASSERT_EQ(won.exitCode, 0) << won.log;
    ASSERT_GE(won.report["levelsWon"].get<int>(), 1);
    ASSERT_NE(won.report["currentArea"], "uk");

    // No bot: after the wipe nothing but the restart of the area may change the values.
    RunResult reset = RunGame(dir, "--seed 1 --keys J@60 --seconds 70");
    ASSERT_EQ(reset.exitCode, 0) << reset.log;
    EXPECT_EQ(reset.report["errors"].get<int>(), 0) << reset.log;
    EXPECT_EQ(reset.report["money"].get<int>(), 700) << reset.report.dump(2);
    EXPECT_EQ(reset.report["unlockedAreas"], json::array({"uk"}));
    EXPECT_EQ(reset.report["currentArea"], "uk");
    EXPECT_EQ(SavedInt(dir, "male"), 1);
    EXPECT_EQ(SavedInt(dir, "female"), 1);
    EXPECT_EQ(ReadFile(dir.path() / "save6" / "tutorialShown"), "false");
    EXPECT_EQ(CountLines(reset.log, "Debug: wiping all saved values"), 1) << reset.log;
    // The reload starts uk; the people of the old area then die while the counters read 0, which restarts it.
    EXPECT_EQ(CountLines(reset.log, "JUBLY LEVEL START: 0 uk"), 2) << reset.log;
}

TEST(Scenario, TheReloadAndCashKeysChangeNothing) {
    // Nothing reacts to R, C, B or V: a seeded run with the key pressed plays exactly as one without.
    DataDir base("keys-base");
    RunResult baseline = RunGame(base, "--autoplay --seed 3 --seconds 150");
    ASSERT_EQ(baseline.exitCode, 0) << baseline.log;
    for (const char* key : {"R", "C", "B", "V"}) {
        DataDir dir(std::string("keys-") + key);
        RunResult pressed = RunGame(dir, std::string("--autoplay --seed 3 --seconds 150 --keys ") + key + "@20," + key +
                                             "@75.5");
        ASSERT_EQ(pressed.exitCode, 0) << key << "\n" << pressed.log;
        for (const char* field : {"levelsWon", "unlockedAreas", "population", "alive", "money", "errors"})
            EXPECT_EQ(pressed.report[field], baseline.report[field]) << key << ": " << field;
    }
    // The same run with N pressed is a different one: the keys do reach the game.
    DataDir next("keys-N");
    RunResult reloaded = RunGame(next, "--autoplay --seed 3 --seconds 150 --keys N@75.5");
    ASSERT_EQ(reloaded.exitCode, 0) << reloaded.log;
    EXPECT_EQ(CountLines(reloaded.log, "JUBLY LEVEL START: 0 uk"), 2) << reloaded.log;
}

TEST(Scenario, AHeadlessIntroLetsTheGameInJustAfterItEnds) {
    DataDir dir("intro");
    RunResult intro = RunGame(dir, "--intro --seed 1 --seconds 10");
    ASSERT_EQ(intro.exitCode, 0) << intro.log;
    EXPECT_EQ(CountLines(intro.log, "the game scene comes in at 2.6"), 1) << intro.log;
    EXPECT_EQ(CountLines(intro.log, "JUBLY LEVEL START: 0 uk"), 1) << intro.log;
    EXPECT_EQ(intro.report["alive"].get<int>(), 2);

    DataDir plain("no-intro");
    RunResult direct = RunGame(plain, "--seed 1 --seconds 10");
    ASSERT_EQ(direct.exitCode, 0) << direct.log;
    EXPECT_EQ(CountLines(direct.log, "the game scene comes in"), 0) << "headless runs skip the intro unless asked";
}

TEST(Scenario, TheSkinSwitchRefreshesOnceAndTheAlternativeSkinTakesTheHud) {
    DataDir dir("skin");
    fs::path remote = dir.path() / "remote.json";
    std::ofstream(remote) << R"({"uiSkin": "sunset"})";
    RunResult sunset = RunGame(dir, "--seed 1 --frames 60 --remote-config '" + remote.string() + "'");
    ASSERT_EQ(sunset.exitCode, 0) << sunset.log;
    EXPECT_EQ(CountLines(sunset.log, "Refreshing UI Skins"), 1) << sunset.log;
    EXPECT_EQ(CountLines(sunset.log, "UI Skin for CoinIcon updated from Sunset"), 1) << sunset.log;
    EXPECT_GE(CountLines(sunset.log, " updated from Sunset"), 9) << sunset.log;
    EXPECT_EQ(sunset.report["errors"].get<int>(), 0) << sunset.log;

    DataDir plain("skin-default");
    RunResult normal = RunGame(plain, "--seed 1 --frames 60");
    EXPECT_EQ(CountLines(normal.log, "Refreshing UI Skins"), 1) << normal.log;
    EXPECT_EQ(CountLines(normal.log, " updated from Sunset"), 0) << normal.log;
}

}  // namespace
