/*
 * Turns the program's arguments into the options of a run, or into one error message for the first
 * argument that is wrong. ParseCommandLine walks the arguments once: it checks each name against a
 * fixed list and for repeats, then sets a flag or consumes the next argument as a value. Numbers
 * go through ParseNumber, and key schedules through ParseKeys, which looks names up with
 * KeyPressKey. Rules that tie two options together are tested after the walk, so the order of
 * options does not matter. The limits and words accepted here are also spelled out in the messages
 * and in UsageText, and have to be changed in step.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

#include "engine/core/number_text.h"
#include "engine/platform/files.h"

namespace game {
namespace {

// The bounds of the numeric options. A step below kMinDt would make a run of any length take millions of
// frames per simulated second; above kMaxDt the loop clamps the delta anyway. kMaxSeconds keeps the run's
// clock (a sum of steps) exact enough to reach its end at the smallest step.
constexpr double kMinDt = 1e-4;
// Both ends of the range are accepted, so a step of exactly 1 passes.
constexpr double kMaxDt = 1.0;
// Shared by --seconds and by the times in --keys, so a key press can be set for any moment a
// limited run can reach.
constexpr double kMaxSeconds = 1e9;

/// The whole text is the number: no sign the type cannot hold, no spaces, nothing after it, finite.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // Both branches can fail, and the integer one may already have stored a value by then: "12x"
    // stores 12 and returns false. Callers must not use out after a failure.
    if constexpr (std::is_floating_point_v<T>) {
        // Unlike strtod, this takes neither leading spaces nor a '+', hex or the locale's comma.
        double value = 0;
        // The finite check also keeps NaN away from the callers' range tests, where every
        // comparison with it would be false and let it through.
        if (!engine::ParseDecimal(text, value) || !std::isfinite(value)) return false;
        out = static_cast<T>(value);
        return true;
    } else {
        // from_chars skips no spaces and takes no '+', and accepts '-' only for signed types. Too
        // large a number gives an error code, and comparing ptr with end refuses trailing text.
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc() && ptr == end;
    }
}

std::string Quoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q.push_back('\'');
    q.append(text);
    q.push_back('\'');
    return q;
}

/// "J@12.5,R@30": comma-separated presses, each a key name, '@' and a time from 0 to kMaxSeconds.
bool ParseKeys(std::string_view text, std::vector<KeyPress>& out, std::string& why) {
    // Each pass takes one item off the front and the loop ends at the item with no comma after it.
    // A trailing comma therefore leaves an empty item, which is refused for having no '@'.
    while (true) {
        const size_t comma = text.find(',');
        // Without a comma, find returns npos and substr takes all that is left.
        const std::string_view item = text.substr(0, comma);
        const size_t at = item.find('@');
        if (at == std::string_view::npos) {
            why = Quoted(item) + " is not KEY@SECONDS";
            return false;
        }
        const std::optional<engine::Key> key = KeyPressKey(item.substr(0, at));
        if (!key) {
            why = "unknown key " + Quoted(item.substr(0, at)) + " (R, N, P, C, B, V, J, F1 or `)";
            return false;
        }
        double seconds = 0;
        if (!ParseNumber(item.substr(at + 1), seconds) || seconds < 0 || seconds > kMaxSeconds) {
            why = Quoted(item) + " needs a time from 0 to 1e9 seconds after the '@'";
            return false;
        }
        // Presses are kept in the order typed, neither sorted by time nor merged when repeated.
        // Those before a bad item stay in out even though the call fails.
        out.push_back({*key, seconds});
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

// Gives the words that --screenshot-on accepts, except that People comes without its ":N" count.
// The final "?" is reached only by a value outside the listed moments.
const char* MomentName(ScreenshotMoment moment) {
    switch (moment) {
        case ScreenshotMoment::Tutorial: return "tutorial";
        case ScreenshotMoment::Bubble: return "bubble";
        case ScreenshotMoment::Win: return "win";
        case ScreenshotMoment::Debug: return "debug";
        case ScreenshotMoment::People: return "people";
        case ScreenshotMoment::News: return "news";
        case ScreenshotMoment::Hazard: return "hazard";
        case ScreenshotMoment::Bonus: return "bonus";
        case ScreenshotMoment::Hero: return "hero";
        case ScreenshotMoment::Field: return "field";
    }
    return "?";
}

// Matching is case-sensitive: "R" is a key, "r" is not. A letter added here also belongs in the
// list of keys in ParseKeys' message.
std::optional<engine::Key> KeyPressKey(std::string_view name) {
    if (name == "F1") return engine::Key::F1;
    if (name == "`") return engine::Key::BackQuote;
    // The length test comes first: it keeps name[0] off an empty name and stops "RN" from passing
    // as "R".
    if (name.size() == 1 && std::string_view("RNPCBVJ").find(name[0]) != std::string_view::npos)
        return static_cast<engine::Key>(name[0] - 'A' + 'a');  // letters are lower-case key codes
    return std::nullopt;
}

// Built at run time because the default data folder and seed are inserted into it. The other
// limits are plain text that does not follow the constants.
std::string UsageText() {
    return std::string(
               "Usage: tiny-nations [options]\n"
               "  --headless            no window; real time advances by --dt per frame (deterministic)\n"
               "  --dt S                seconds per frame, 0.0001 to 1 (default 1/60); given in a window, every frame\n"
               "                        steps by exactly S, uncapped: deterministic and fast\n"
               "  --frames N            stop after N frames\n"
               "  --seconds S           stop after S seconds of real time (game time if headless or --dt), at most 1e9\n"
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
           "                        tutorial, bubble, win, news, hazard, bonus, hero, field, debug (the\n"
           "                        options panel, opened by the run) or people:N (the play HUD with N\n"
           "                        people counted);\n"
           "                        needs --screenshot; fails if M never comes\n"
           "  --keys K@S,...        press debug key K at S seconds of the run (as --seconds counts):\n"
           "                        R reload, N next, P previous, C, B, V, J wipe the progress; F1 or ` the panel\n"
           "  --intro               play the intro before the game when headless (a window always plays it)\n"
           "  --version             print the version and build number\n"
           "  --help                print this list\n"
           "Every option is given at most once; a value is the whole next argument (no spaces around a\n"
           "number) and never starts with \"--\". Bad arguments: one line on stderr, exit code 2.\n"
           "SIGINT (Ctrl-C) or SIGTERM ends any run as closing the window does: progress saved, the report\n"
           "written, exit code 0 (a second signal ends it at once).\n"
           "Exit codes: 0 a normal end or a stop by signal; 1 content that cannot be read or a level that\n"
           "cannot be built, an unwritable report, a --screenshot-on moment that never came, a headless run\n"
           "whose saves failed (the report's saveErrors); 2 bad arguments.\n";
}

// Starts at 1 to skip the program name. On failure the options read so far are still in the
// result, so the caller must look at the error before using them. Asking for --help does not end
// the walk: a bad argument after it is still an error.
ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    CommandLine& o = r.options;
    std::set<std::string, std::less<>> seen;
    // Returns a copy of r with the message set, so each check can refuse in a single return
    // statement.
    auto fail = [&r](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // -h is --help's short name: giving both is a repeat too.
        const std::string_view name = arg == "-h" ? std::string_view("--help") : arg;
        static constexpr std::string_view kOptions[] = {
            "--headless", "--autoplay", "--help",          "--dt",  "--frames",     "--seconds",       "--seed",
            "--data-dir", "--report",   "--remote-config", "--ads", "--screenshot", "--screenshot-on", "--keys",
            "--intro",    "--version"};
        // A new option needs an entry here and a branch below. Listed without a branch, it would
        // swallow the next argument as its value and do nothing.
        if (std::find(std::begin(kOptions), std::end(kOptions), name) == std::end(kOptions))
            return fail("unknown option '" + std::string(arg) + "' (see --help)");
        // emplace reports false when the name is already in the set, so a repeat is an error
        // instead of the last value winning.
        if (!seen.emplace(name).second) return fail(std::string(name) + " is given more than once");
        if (name == "--headless") {
            o.headless = true;
            continue;
        }
        if (name == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        if (name == "--help") {
            o.help = true;
            continue;
        }
        if (name == "--version") {
            o.version = true;
            continue;
        }
        if (name == "--intro") {
            o.intro = true;
            continue;
        }
        // Every other option takes a value. One that starts with "--" is the next option, not a value: a
        // forgotten value must not turn the following flag into a file name.
        if (i + 1 >= argc) return fail(std::string(name) + " needs a value");
        // Advancing i here consumes the value, so the loop does not read it as an option on its
        // next pass.
        const std::string_view v = argv[++i];
        // Only a double dash counts as an option. "-5" gets through and is left to the option's
        // own check, which lets --frames answer with its own message about the range.
        if (v.substr(0, 2) == "--")
            return fail(std::string(name) + " needs a value, got the option '" + std::string(v) + "'");
        std::string quoted = "'";
        quoted.append(v).push_back('\'');
        if (name == "--dt") {
            double dt = 0;
            // The range is tested on the double, before narrowing to float, so rounding cannot
            // move a value across a limit.
            if (!ParseNumber(v, dt) || dt < kMinDt || dt > kMaxDt)
                return fail("--dt needs a number of seconds from 0.0001 to 1, got " + quoted);
            o.dt = static_cast<float>(dt);
            // Records that the step was chosen, which the value alone cannot tell: someone may
            // type the default.
            o.dtGiven = true;
        } else if (name == "--frames") {
            long long n = 0;
            // The type is signed so that "-3" parses and is then refused by the comparison; 0 is
            // allowed.
            if (!ParseNumber(v, n) || n < 0) return fail("--frames needs a whole number >= 0, got " + quoted);
            o.frames = n;
        } else if (name == "--seconds") {
            double s = 0;
            if (!ParseNumber(v, s) || s < 0 || s > kMaxSeconds)
                return fail("--seconds needs a number from 0 to 1e9, got " + quoted);
            o.seconds = s;
        } else if (name == "--seed") {
            unsigned long long s = 0;
            // Parsing straight into the unsigned type covers the full 64-bit range and refuses
            // "-1", which a conversion would have wrapped to the largest seed.
            if (!ParseNumber(v, s)) return fail("--seed needs a whole number from 0 to 2^64-1, got " + quoted);
            o.seed = s;
        } else if (name == "--data-dir" || name == "--remote-config" || name == "--report" ||
                   name == "--screenshot") {
            // An empty path would still count as given, for example in the --screenshot-on check
            // at the end, which only asks whether a path was set.
            if (v.empty()) return fail(std::string(name) + " needs a non-empty path");
            std::string path(v);
            if (name == "--data-dir")
                o.dataDir = path;
            else if (name == "--remote-config")
                o.remoteConfig = path;
            else if (name == "--report")
                o.report = path;
            else
                o.screenshot = path;
        } else if (name == "--screenshot-on") {
            if (v == "tutorial")
                o.screenshotOn = ScreenshotMoment::Tutorial;
            else if (v == "bubble")
                o.screenshotOn = ScreenshotMoment::Bubble;
            else if (v == "win")
                o.screenshotOn = ScreenshotMoment::Win;
            else if (v == "news")
                o.screenshotOn = ScreenshotMoment::News;
            else if (v == "hazard")
                o.screenshotOn = ScreenshotMoment::Hazard;
            else if (v == "bonus")
                o.screenshotOn = ScreenshotMoment::Bonus;
            else if (v == "hero")
                o.screenshotOn = ScreenshotMoment::Hero;
            else if (v == "field")
                o.screenshotOn = ScreenshotMoment::Field;
            else if (v == "debug")
                o.screenshotOn = ScreenshotMoment::Debug;
            else if (v.rfind("people:", 0) == 0) {
                // "people:" is 7 characters long, so "people:120" leaves "120".
                const std::string count(v.substr(7));
                // Seven digits at most keeps the number well inside an int, so stoi cannot throw.
                // Testing each character also refuses "+5" and "5x", which stoi would accept.
                const bool digits = !count.empty() && count.size() <= 7 &&
                                    std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
                // The digits test must come first, since stoi throws on text with no number.
                // "people:0" passes it and is refused here, while "people:007" counts as 7.
                if (!digits || std::stoi(count) < 1)
                    return fail("--screenshot-on people:N needs a whole number N from 1 to 9999999, got " + quoted);
                o.screenshotOn = ScreenshotMoment::People;
                o.screenshotPeople = std::stoi(count);
            } else
                return fail("--screenshot-on must be tutorial, bubble, win, news, hazard, bonus, hero, field, debug or people:N, got " + quoted);
        } else if (name == "--keys") {
            std::string why;
            if (!ParseKeys(v, o.keys, why)) return fail("--keys: " + why + ", in " + quoted);
        } else if (name == "--ads") {
            if (v == "ready")
                o.ads = AdsMode::Ready;
            else if (v == "none")
                o.ads = AdsMode::None;
            else if (v == "fail")
                o.ads = AdsMode::Fail;
            else
                return fail("--ads must be ready, none or fail, got " + quoted);
        }
    }
    // Checked only now because --screenshot may come after --screenshot-on.
    if (o.screenshotOn && !o.screenshot) return fail("--screenshot-on needs --screenshot FILE");
    if (o.screenshotOn && o.headless)
        return fail("--screenshot-on needs the window; it cannot be used with --headless");
    return r;
}

}  // namespace game
