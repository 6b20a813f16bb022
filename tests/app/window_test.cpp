// The game in a real window under a virtual X server (xvfb-run with Mesa's software OpenGL): the
// screenshot it leaves must show the map and the interface drawn over it.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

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

TEST_F(WindowTest, UnwritableScreenshotIsAClearFailure) {
    const int code = RunGame("--frames 3 --screenshot /nonexistent-folder/shot.png");
    EXPECT_NE(code, 0);
    EXPECT_NE(log.find("/nonexistent-folder/shot.png"), std::string::npos) << log;
}

}  // namespace
