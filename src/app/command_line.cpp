#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/platform/files.h"

namespace game {
namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        std::string copy(text);
        char* end = nullptr;
        double v = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && ptr == text.data() + text.size();
    }
}

}  // namespace

const char* MomentName(ScreenshotMoment moment) {
    switch (moment) {
        case ScreenshotMoment::Tutorial: return "tutorial";
        case ScreenshotMoment::Bubble: return "bubble";
        case ScreenshotMoment::Win: return "win";
    }
    return "?";
}

std::string UsageText() {
    return std::string(
               "Usage: tiny-nations [options]\n"
               "  --headless            no window; real time advances by --dt per frame (deterministic)\n"
               "  --dt S                seconds per frame (default 1/60); given in a window, every frame\n"
               "                        steps by exactly S, uncapped: deterministic and fast\n"
               "  --frames N            stop after N frames\n"
               "  --seconds S           stop after S seconds of real time (game time if headless or --dt)\n"
               "  --data-dir DIR        the persistent data folder: the saved game, analytics, tester files;\n"
               "                        default $XDG_DATA_HOME/tiny-nations, else ~/.local/share/tiny-nations,\n"
               "                        here ") +
           engine::files::DefaultPersistentDataPath() +
           "\n"
           "                        (every run continues the game saved there; a new folder starts afresh)\n"
           "  --seed N              seed every random source (default " +
           std::to_string(CommandLine::kDefaultSeed) +
           ")\n"
           "  --autoplay            a bot plays through the real input path\n"
           "  --remote-config FILE  JSON object of remote A/B values\n"
           "  --ads ready|none|fail behaviour of the local ad service (default ready)\n"
           "  --report FILE         write a JSON report on exit\n"
           "  --screenshot FILE     save a PNG of the last frame before exit (windowed)\n"
           "  --screenshot-on M     end the run on the first frame showing M and save that one:\n"
           "                        tutorial, bubble or win (needs --screenshot; fails if M never comes)\n"
           "  --help                print this list\n";
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    CommandLine& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) -> bool {
            if (i + 1 >= argc) {
                r.error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--dt") {
            if (!value(v)) return r;
            float dt = 0;
            if (!ParseNumber(v, dt) || dt <= 0 || dt > 1) {
                r.error = "--dt needs a number of seconds in (0, 1], got '" + std::string(v) + "'";
                return r;
            }
            o.dt = dt;
            o.dtGiven = true;
        } else if (arg == "--frames") {
            if (!value(v)) return r;
            long long n = 0;
            if (!ParseNumber(v, n) || n < 0) {
                r.error = "--frames needs a whole number >= 0, got '" + std::string(v) + "'";
                return r;
            }
            o.frames = n;
        } else if (arg == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseNumber(v, s) || s < 0) {
                r.error = "--seconds needs a number >= 0, got '" + std::string(v) + "'";
                return r;
            }
            o.seconds = s;
        } else if (arg == "--seed") {
            if (!value(v)) return r;
            unsigned long long s = 0;
            if (!ParseNumber(v, s)) {
                r.error = "--seed needs a whole number >= 0, got '" + std::string(v) + "'";
                return r;
            }
            o.seed = s;
        } else if (arg == "--data-dir" || arg == "--remote-config" || arg == "--report" || arg == "--screenshot") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = std::string(arg) + " needs a non-empty path";
                return r;
            }
            std::string path(v);
            if (arg == "--data-dir")
                o.dataDir = path;
            else if (arg == "--remote-config")
                o.remoteConfig = path;
            else if (arg == "--report")
                o.report = path;
            else
                o.screenshot = path;
        } else if (arg == "--screenshot-on") {
            if (!value(v)) return r;
            if (v == "tutorial")
                o.screenshotOn = ScreenshotMoment::Tutorial;
            else if (v == "bubble")
                o.screenshotOn = ScreenshotMoment::Bubble;
            else if (v == "win")
                o.screenshotOn = ScreenshotMoment::Win;
            else {
                r.error = "--screenshot-on must be tutorial, bubble or win, got '" + std::string(v) + "'";
                return r;
            }
        } else if (arg == "--ads") {
            if (!value(v)) return r;
            if (v == "ready")
                o.ads = AdsMode::Ready;
            else if (v == "none")
                o.ads = AdsMode::None;
            else if (v == "fail")
                o.ads = AdsMode::Fail;
            else {
                r.error = "--ads must be ready, none or fail, got '" + std::string(v) + "'";
                return r;
            }
        } else {
            r.error = "unknown option '" + std::string(arg) + "' (see --help)";
            return r;
        }
    }
    if (o.screenshotOn && !o.screenshot) {
        r.error = "--screenshot-on needs --screenshot FILE";
    } else if (o.screenshotOn && o.headless) {
        r.error = "--screenshot-on needs the window; it cannot be used with --headless";
    }
    return r;
}

}  // namespace game
