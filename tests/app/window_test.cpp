// The game in a real window under a virtual X server (xvfb-run with Mesa's software OpenGL): the
// screenshot it leaves must show the map and the interface drawn over it, and the moments an autoplayed
// first game is pictured at must show what they are named for.

#include <gtest/gtest.h>
#include <signal.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;

/// An RGB picture loaded from a PNG file.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

Picture LoadPng(const fs::path& path) {
    Picture p;
    int channels = 0;
    if (uint8_t* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3)) {
        p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
        dir = fs::temp_directory_path() / ("tn-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    /// Runs the windowed game; returns its exit code, with its log in `log`.
    int RunGame(const std::string& arguments) {
        // Under the sanitizers, leak checking is off for the windowed game: Mesa's drivers and SDL's D-Bus
        // connection keep small allocations to exit, from libraries unloaded by then, so LeakSanitizer can
        // neither name nor suppress them. Memory errors still stop the run.
        const std::string command =
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -s '-screen 0 1080x1920x24' " +
            std::string(TN_GAME_EXE) +
                                    " --data-dir '" + (dir / "data").string() + "' " + arguments + " >'" +
                                    (dir / "log.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "log.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        log = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string log;
};

TEST_F(WindowTest, ScreenshotShowsTheMapAndTheInterface) {
    const fs::path shot = dir / "shot.png", report = dir / "report.json";
    ASSERT_EQ(RunGame("--autoplay --seed 1 --seconds 4 --screenshot '" + shot.string() + "' --report '" +
                      report.string() + "'"),
              0)
        << log;
    const Picture picture = LoadPng(shot);
    ASSERT_FALSE(picture.rgb.empty()) << "no readable PNG at " << shot << "\n" << log;
    // The default portrait window fits the 1080 x 1920 virtual screen as it is.
    EXPECT_EQ(picture.width, 540);
    EXPECT_EQ(picture.height, 960);

    std::set<uint32_t> colours;
    int sea = 0, topText = 0, emoji = 0;
    const int topBand = picture.height / 5;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            const int r = p[0], g = p[1], b = p[2];
            colours.insert(static_cast<uint32_t>(r << 16 | g << 8 | b));
            if (b > r + 40 && b > g) ++sea;
            if (y < topBand && r > 235 && g > 235 && b > 235) ++topText;
            // The warm yellows and oranges of the HUD's colour emoji; nothing else on the map has them.
            if (y < topBand && r > 200 && g > 120 && b < 90) ++emoji;
        }
    }
    const int pixels = picture.width * picture.height;
    EXPECT_GT(colours.size(), 50u) << "a flat picture: nothing was drawn";
    EXPECT_GT(sea, pixels / 10) << "the sea around the map is missing";
    EXPECT_GT(topText, 200) << "no light HUD text at the top";
    EXPECT_GT(emoji, 50) << "no colour emoji in the HUD";

    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << log;
    EXPECT_GT(r["frames"].get<long long>(), 10);
    EXPECT_EQ(r["errors"].get<int>(), 0) << log;
}

// ---- Screenshots at chosen moments of an autoplayed first game ----

/// A --screenshot-on run's picture, report and focus point.
struct Moment {
    Picture picture;
    nlohmann::json report;
    int x = 0, y = 0;  // the focus, in picture pixels
};

/// Pixels in the box around (cx, cy), clipped to the picture, that `test` accepts.
template <class Test>
int CountPixels(const Picture& p, int cx, int cy, int halfWidth, int halfHeight, Test test) {
    int n = 0;
    for (int y = std::max(0, cy - halfHeight); y <= std::min(p.height - 1, cy + halfHeight); ++y)
        for (int x = std::max(0, cx - halfWidth); x <= std::min(p.width - 1, cx + halfWidth); ++x)
            if (test(p.At(x, y))) ++n;
    return n;
}

bool White(const uint8_t* p) {
    return p[0] > 235 && p[1] > 235 && p[2] > 235;
}

class MomentTest : public WindowTest {
protected:
    /// Plays a first game on a fixed step until `moment`; fails the test unless the picture and its focus
    /// are there.
    void Capture(const std::string& moment, const std::string& stop, Moment& out) {
        const fs::path shot = dir / (moment + ".png"), report = dir / (moment + ".json");
        ASSERT_EQ(RunGame("--autoplay --seed 1 --dt 0.05 " + stop + " --screenshot-on " + moment +
                          " --screenshot '" + shot.string() + "' --report '" + report.string() + "'"),
                  0)
            << log;
        out.picture = LoadPng(shot);
        ASSERT_EQ(out.picture.width, 540) << log;
        ASSERT_EQ(out.picture.height, 960);
        std::ifstream in(report);
        out.report = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(out.report.is_object()) << log;
        EXPECT_EQ(out.report["errors"].get<int>(), 0) << log;
        const nlohmann::json& focus = out.report["screenshotFocus"];
        ASSERT_TRUE(focus.is_object()) << out.report.dump(2);
        out.x = static_cast<int>(focus["x"].get<double>());
        out.y = static_cast<int>(focus["y"].get<double>());
        ASSERT_TRUE(out.x >= 0 && out.x < out.picture.width && out.y >= 0 && out.y < out.picture.height)
            << out.report.dump(2);
    }
};

TEST_F(MomentTest, FirstPlayShowsTheHudAndTheTutorialsFirstButton) {
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("tutorial", "--seconds 30", m));
    const Picture& p = m.picture;
    // The money bar: a dark panel in the top-left corner with the amount in white and the coin emoji.
    const auto dark = [](const uint8_t* c) { return c[0] < 60 && c[1] < 80 && c[2] > 60 && c[2] < 130; };
    EXPECT_GT(CountPixels(p, 97, 37, 80, 25, dark), 80 * 25 * 2) << "no money panel at the top left";
    EXPECT_GT(CountPixels(p, 110, 37, 40, 15, White), 60) << "no amount on the money panel";
    const auto gold = [](const uint8_t* c) { return c[0] > 200 && c[1] > 120 && c[2] < 90; };
    EXPECT_GT(CountPixels(p, 43, 37, 25, 25, gold), 50) << "no coin on the money panel";

    // The mating-speed button in the bottom-left third, where the focus says: a light card around it...
    EXPECT_LT(m.x, p.width / 3);
    EXPECT_GT(m.y, p.height * 3 / 4);
    const auto card = [](const uint8_t* c) { return c[0] > 225 && c[1] > 225 && c[2] > 210; };
    EXPECT_GT(CountPixels(p, m.x, m.y, 70, 70, card), 141 * 141 / 3) << "no button card at the focus";
    // ...with its hint's white caption over the map above it.
    EXPECT_GT(CountPixels(p, m.x + 60, m.y - 183, 130, 20, White), 300)
        << "no tutorial hint above the button";
    // The other two buttons are still held back by the tutorial: the map, not a card, at their places.
    EXPECT_LT(CountPixels(p, p.width / 2, m.y, 70, 70, card), 141 * 141 / 10);
}

TEST_F(MomentTest, BirthBubbleShowsOverTheMother) {
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("bubble", "--seconds 200", m));
    const Picture& p = m.picture;
    // The glass ball is pale, the heart in it pink: both redder and bluer than the land and the sea.
    const auto bubble = [](const uint8_t* c) { return c[0] > 150 && c[2] > 140; };
    const auto land = [](const uint8_t* c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; };
    // The mother stands in the middle of the ball, so look at the ball around her.
    const int ball = CountPixels(p, m.x, m.y, 10, 10, bubble);
    EXPECT_GT(ball, 21 * 21 / 3) << "the bubble's colour is missing at (" << m.x << ", " << m.y << ")";
    EXPECT_EQ(CountPixels(p, m.x, m.y, 2, 2, land), 0) << "land shows through the bubble's middle";
    // It is a bubble in the map, not a flat wash: land around it.
    EXPECT_GT(CountPixels(p, m.x, m.y, 60, 60, land), 121 * 121 / 2);
    EXPECT_GT(m.report["frames"].get<long long>(), 100) << "a bubble before any courting?";
}

TEST_F(MomentTest, AFlyingHeroShowsItsBubbleOverTheCountry) {
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("hero", "--seconds 600", m));
    const Picture& p = m.picture;
    // The bubble's emblem (a heart or a gold ball) fills its middle; the country lies around it.
    const auto land = [](const uint8_t* c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; };
    EXPECT_EQ(CountPixels(p, m.x, m.y, 2, 2, land), 0) << "land shows through the bubble's middle at (" << m.x
                                                        << ", " << m.y << ")";
    // A fifth: the hero, its cape, the bubble and the offers at the left edge cover much of the square.
    EXPECT_GT(CountPixels(p, m.x, m.y, 80, 80, land), 161 * 161 / 5) << "no country around the hero";
    EXPECT_GT(m.report["heroFlights"].get<long long>(), 0) << m.report.dump(2);
}

TEST_F(MomentTest, DebugPanelShowsItsEntriesOverTheGameWithTheFrameRate) {
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("debug", "--seconds 30", m));
    const Picture& p = m.picture;
    // The panel: a dark grey window over the game at the focus, its entries' light text and blue buttons.
    const auto grey = [](const uint8_t* c) {
        return c[0] < 70 && std::abs(c[0] - c[1]) < 14 && std::abs(c[1] - c[2]) < 24;
    };
    const auto light = [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    const auto blue = [](const uint8_t* c) { return c[2] > c[0] + 40 && c[2] > 90 && c[1] < 140; };
    EXPECT_GT(CountPixels(p, m.x, m.y, 150, 100, grey), 301 * 201 / 10) << "no panel at the focus";
    EXPECT_GT(CountPixels(p, m.x, m.y, 190, 130, light), 400) << "no entry texts on the panel";
    EXPECT_GT(CountPixels(p, m.x, m.y, 190, 130, blue), 2000) << "no entry buttons on the panel";
    // The frame rate in green above it, at the top left under the money.
    const auto green = [](const uint8_t* c) { return c[1] > 200 && c[0] < 190 && c[0] > 100 && c[2] < 140; };
    EXPECT_GT(CountPixels(p, 80, 210, 70, 25, green), 30) << "no frame rate label";
}

TEST_F(MomentTest, TheSunsetSkinRepaintsTheUpgradeCardsAndTheProgressBar) {
    const fs::path remote = dir / "remote.json";
    std::ofstream(remote) << R"({"uiSkin": "sunset"})";
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("tutorial", "--seconds 30 --remote-config '" + remote.string() + "'", m));
    const Picture& p = m.picture;
    const auto peach = [](const uint8_t* c) { return c[0] > 240 && c[1] > 200 && c[1] < 235 && c[2] > 150 && c[2] < 195; };
    EXPECT_GT(CountPixels(p, m.x, m.y, 70, 70, peach), 141 * 141 / 3) << "the card keeps the default colour";
    // The progress bar's frame is plum instead of the default dark blue.
    const auto plum = [](const uint8_t* c) { return c[0] > 60 && c[1] < 80 && c[0] > c[1] + 25; };
    EXPECT_GT(CountPixels(p, 150, 97, 60, 8, plum), 60 * 8) << "the progress bar keeps the default colour";
}

TEST_F(MomentTest, TheFirstBonusOfferSlidesInAtTheLeftEdgeOverThePlayfield) {
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("bonus", "--seconds 300", m));
    const Picture& p = m.picture;
    // The offer's light card around its focus, within the left half and clear of the window's edge.
    const auto card = [](const uint8_t* c) { return c[0] > 225 && c[1] > 225 && c[2] > 210; };
    EXPECT_GT(CountPixels(p, m.x, m.y, 70, 30, card), 140 * 60 / 3) << "no card at (" << m.x << ", " << m.y << ")";
    EXPECT_LT(m.x, p.width / 2);
    EXPECT_GT(m.x - 70, 0) << "the card stands inside the window";
    // Its title in dark letters to the right of the focus.
    const auto dark = [](const uint8_t* c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; };
    EXPECT_GT(CountPixels(p, m.x + 20, m.y - 12, 45, 12, dark), 20) << "no title on the card";
}

TEST_F(MomentTest, WinScreenNamesTheCountry) {
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("win", "--seconds 1200", m));
    const Picture& p = m.picture;
    EXPECT_EQ(m.report["levelsWon"].get<int>(), 1) << m.report.dump(2);
    EXPECT_EQ(m.report["unlockedAreas"], nlohmann::json::array({"uk", "ie"}));
    // The headline's letters: many light pixels on its card around the focus.
    const int letters =
        CountPixels(p, m.x, m.y, 160, 30, [](const uint8_t* c) { return c[0] > 170 && c[1] > 170; });
    EXPECT_GT(letters, 400) << "the headline at (" << m.x << ", " << m.y << ") is empty";
    // The play HUD is gone from the top: the win screen shows the country, not the counters.
    EXPECT_LT(CountPixels(p, p.width / 2, 60, p.width / 2, 60, White), 50) << "the play HUD still shows";
}

TEST_F(MomentTest, BubblesAreBigEnoughToTapAndNeverUnderTheHudsButtons) {
    // At the first bubble the people and the bubble read at phone size...
    Moment m;
    ASSERT_NO_FATAL_FAILURE(Capture("bubble", "--seconds 200", m));
    EXPECT_GE(m.report["medianPersonPx"].get<double>(), 24) << m.report.dump(2);
    EXPECT_GE(m.report["minBubblePx"].get<double>(), 44) << m.report.dump(2);

    // ...and over five minutes of play no grown bubble is drawn over a button of the HUD.
    const fs::path report = dir / "play.json";
    fs::remove_all(dir / "data");
    ASSERT_EQ(RunGame("--autoplay --seed 1 --dt 0.05 --seconds 300 --report '" + report.string() + "'"), 0) << log;
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << log;
    EXPECT_GT(r["bubbleFrames"].get<long long>(), 100) << "hardly a bubble in five minutes?\n" << r.dump(2);
    EXPECT_EQ(r["bubbleHudOverlapFrames"].get<long long>(), 0) << r.dump(2);
}

TEST_F(WindowTest, AFixedStepRunInAWindowRepeatsAsAHeadlessOneDoes) {
    // Most of its frames are stepped undrawn and the navmeshes arrive on the first frame, so two runs of
    // one seed play the same game: a win, heroes and bonuses included.
    nlohmann::json reports[2];
    for (nlohmann::json& r : reports) {
        const fs::path report = dir / "report.json";
        fs::remove_all(dir / "data");
        ASSERT_EQ(RunGame("--autoplay --seed 1 --dt 0.05 --seconds 300 --report '" + report.string() + "'"), 0) << log;
        std::ifstream in(report);
        r = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(r.is_object()) << log;
        for (const char* timing : {"frameMsP50", "frameMsP99", "frameMsMax"}) r.erase(timing);
    }
    EXPECT_EQ(reports[0]["levelsWon"].get<int>(), 1) << reports[0].dump(2);
    EXPECT_EQ(reports[0], reports[1]);
}

TEST_F(WindowTest, AMomentThatNeverComesIsAClearFailure) {
    const fs::path shot = dir / "never.png";
    const int code = RunGame("--autoplay --seed 1 --dt 0.05 --frames 20 --screenshot-on win --screenshot '" +
                             shot.string() + "'");
    EXPECT_NE(code, 0);
    EXPECT_NE(log.find("win moment did not come"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(shot)) << "a picture of some other moment";
}

TEST_F(WindowTest, UnwritableScreenshotIsAClearFailure) {
    const int code = RunGame("--frames 3 --screenshot /nonexistent-folder/shot.png");
    EXPECT_NE(code, 0);
    EXPECT_NE(log.find("/nonexistent-folder/shot.png"), std::string::npos) << log;
}

TEST_F(WindowTest, SigtermEndsAWindowedRunAsClosingTheWindowDoes) {
    using Clock = std::chrono::steady_clock;
    const fs::path pidFile = dir / "pid", codeFile = dir / "code", report = dir / "report.json",
                   firstValue = dir / "data" / "save6" / "aging";
    const pid_t xvfb = ::fork();
    ASSERT_GE(xvfb, 0);
    if (xvfb == 0) {
        // The game's own pid, not xvfb-run's, is the one to signal, and its own exit code the one to check:
        // xvfb-run's can be 1 when parallel runs race for a display number and its clean-up finds no server.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!std::freopen((dir / "log.txt").c_str(), "w", stderr)) ::_exit(126);
        const std::string data = (dir / "data").string();
        ::execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", "sh", "-c",
                 "pid=$1; code=$2; shift 2; \"$@\" & echo $! > \"$pid\"; wait $!; echo $? > \"$code\"", "sh",
                 pidFile.c_str(), codeFile.c_str(), TN_GAME_EXE, "--autoplay", "--dt", "0.05",
                 "--seconds", "100000", "--data-dir", data.c_str(), "--report", report.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto readLog = [this] {
        std::ifstream in(dir / "log.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    int status = 0;
    bool ended = false;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(120);
    while (!(fs::exists(pidFile) && fs::exists(firstValue)) && Clock::now() < deadline && !ended) {
        ended = ::waitpid(xvfb, &status, WNOHANG) == xvfb;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(ended) << "the game ended before the signal:\n" << readLog();
    ASSERT_TRUE(fs::exists(firstValue)) << readLog();
    std::ifstream pidIn(pidFile);
    pid_t game = 0;
    pidIn >> game;
    ASSERT_GT(game, 0);
    ASSERT_EQ(::kill(game, SIGTERM), 0);
    deadline = Clock::now() + std::chrono::seconds(20);  // the game, then xvfb-run's clean-up of the server
    while (!ended && Clock::now() < deadline) {
        ended = ::waitpid(xvfb, &status, WNOHANG) == xvfb;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(game, SIGKILL);
        ::waitpid(xvfb, &status, 0);
    }
    ASSERT_TRUE(ended) << "the windowed game went on after SIGTERM\n" << readLog();
    std::ifstream codeIn(codeFile);
    int code = -1;
    codeIn >> code;
    EXPECT_EQ(code, 0) << readLog();
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << readLog();
    EXPECT_LT(r["seconds"].get<double>(), 100000.0);
    EXPECT_EQ(r["errors"].get<int>(), 0) << readLog();
}

}  // namespace
