/*
 * Turns a composite format string and typed arguments into text in one left-to-right pass. Format
 * copies literal text and parses each placeholder, then ApplyFormatString renders the chosen
 * argument by the type its variant holds, using FloatText or Fixed for fractional values.
 * Malformed input ends in Bad, which throws, so a partly built string is never returned.
 */
#include "framework/utils/log_utils.h"

#include <cxxabi.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/core/number_text.h"

namespace game::LogUtils {
namespace {

[[noreturn]] void Bad(std::string_view format, const std::string& why) {
    throw std::invalid_argument("bad format \"" + std::string(format) + "\": " + why);
}

// Parses a non-negative decimal at format[pos], advancing pos; false when there is none.
bool ReadNumber(std::string_view format, size_t& pos, int& out) {
    size_t start = pos;
    long long v = 0;
    while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        v = v * 10 + (format[pos] - '0');
        // Checked after each digit, long before v could overflow. On this failure out keeps its
        // old value and pos stays on the digit that went too far.
        if (v > 1'000'000) return false;
        ++pos;
    }
    out = static_cast<int>(v);
    return pos > start;
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return FloatText(value, false);
    // Room for the longest finite double: a sign, 309 integer digits, a point and 99 decimals make
    // 410 characters.
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, static_cast<size_t>(n))
                                                        : FloatText(value, false);
}

std::string ApplyFormatString(std::string_view format, const FormatArg& arg, std::string_view pattern) {
    if (const auto* s = std::get_if<std::string>(&arg)) {
        // Bools and vectors also arrive as text, so F1 on a vector throws.
        if (!pattern.empty()) Bad(format, "a text argument takes no format string");
        return *s;
    }
    const bool integer = std::holds_alternative<int64_t>(arg) || std::holds_alternative<uint64_t>(arg);
    // Only F formatting uses this; integers beyond 2^53 may be rounded by the conversion.
    auto asDouble = [&] {
        if (auto* i = std::get_if<int64_t>(&arg)) return static_cast<double>(*i);
        if (auto* u = std::get_if<uint64_t>(&arg)) return static_cast<double>(*u);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<double>(*f);
        return std::get<double>(arg);
    };
    if (pattern.empty()) {
        if (auto* i = std::get_if<int64_t>(&arg)) return std::to_string(*i);
        if (auto* u = std::get_if<uint64_t>(&arg)) return std::to_string(*u);
        if (auto* f = std::get_if<float>(&arg)) return FloatText(*f, true);
        return FloatText(std::get<double>(arg), false);
    }
    const char kind = pattern[0];
    // Stays -1 when no digits follow the letter, which keeps F (two decimals) distinct from F0
    // (none).
    int digits = -1;
    if (pattern.size() > 1) {
        size_t pos = 1;
        // The digits must reach the end of the pattern, so F2x is rejected.
        if (!ReadNumber(pattern, pos, digits) || pos != pattern.size() || digits > 99)
            Bad(format, "unsupported format string '" + std::string(pattern) + "'");
    }
    if (kind == 'F' || kind == 'f') return Fixed(asDouble(), digits < 0 ? 2 : digits);
    if ((kind == 'D' || kind == 'd' || kind == 'X' || kind == 'x') && integer) {
        const bool negative = std::holds_alternative<int64_t>(arg) && std::get<int64_t>(arg) < 0;
        // Negating in unsigned arithmetic also handles the smallest int64_t, whose magnitude does
        // not fit in an int64_t.
        uint64_t magnitude = std::holds_alternative<uint64_t>(arg) ? std::get<uint64_t>(arg)
                             : negative ? 0 - static_cast<uint64_t>(std::get<int64_t>(arg))
                                        : static_cast<uint64_t>(std::get<int64_t>(arg));
        // Hex shows the two's complement bits instead of a sign: -1 under X gives sixteen F
        // digits.
        if ((kind == 'X' || kind == 'x') && negative)
            magnitude = static_cast<uint64_t>(std::get<int64_t>(arg));
        char buf[32];
        auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, magnitude, kind == 'D' || kind == 'd' ? 10 : 16);
        std::string text(buf, end);
        if (kind == 'X')
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Padding counts digits only, because the sign is added afterwards: -5 under D3 becomes
        // 005, then -005.
        if (digits > 0 && text.size() < static_cast<size_t>(digits))
            text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
        if (negative && (kind == 'D' || kind == 'd')) text.insert(0, 1, '-');
        return text;
    }
    // D or X on a float or double also ends here.
    Bad(format, "unsupported format string '" + std::string(pattern) + "'");
}

}  // namespace

std::string TypeText(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, so it must be released with std::free. If
    // demangling fails, the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string FloatText(double value, bool single) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Narrowing back to float keeps the text short: 0.1f treated as a double would need
    // 0.10000000149011612.
    return single ? engine::ShortestText(static_cast<float>(value)) : engine::ShortestText(value);
}

std::string Format(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t pos = 0; pos < format.size();) {
        const char c = format[pos];
        if (c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            Bad(format, "'}' without '{' (write '}}' for a brace)");
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        ++pos;
        int index = 0;
        // The index must touch the brace, so a space after '{' throws.
        if (!ReadNumber(format, pos, index)) Bad(format, "'{' must be followed by an argument index");
        int width = 0;
        bool left = false;
        if (pos < format.size() && format[pos] == ',') {
            ++pos;
            if (pos < format.size() && format[pos] == '-') {
                left = true;
                ++pos;
            }
            if (!ReadNumber(format, pos, width)) Bad(format, "',' must be followed by a width");
        }
        std::string_view pattern;
        if (pos < format.size() && format[pos] == ':') {
            // The pattern runs to the first '}', so it cannot contain a brace itself.
            size_t start = ++pos;
            while (pos < format.size() && format[pos] != '}') ++pos;
            pattern = format.substr(start, pos - start);
        }
        // Catches both text that ends too early and stray characters, as in {0x}.
        if (pos >= format.size() || format[pos] != '}') Bad(format, "unclosed '{'");
        ++pos;
        if (static_cast<size_t>(index) >= args.size())
            Bad(format, "index " + std::to_string(index) + " but only " + std::to_string(args.size()) +
                            " argument(s)");
        std::string text = ApplyFormatString(format, args[static_cast<size_t>(index)], pattern);
        // The width is a minimum counted in bytes: longer text is kept whole. For the value 7,
        // {0,4} puts three spaces before it and {0,-4} puts them after.
        if (text.size() < static_cast<size_t>(width)) {
            const std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

}  // namespace game::LogUtils
