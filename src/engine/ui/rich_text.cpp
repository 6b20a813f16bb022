/*
 * Splits marked-up text into runs of uniform style. ParseRichText scans the markup once and hands
 * each candidate tag to StyleStack, which either updates the open tags or refuses it; a refused
 * tag stays in the text as written. Append collects the text between accepted tags and joins
 * neighbours of equal style. StripRichText uses the same parser and keeps only the text.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

struct NamedColor {
    const char* name;
    uint32_t rgb;
};
// Names are matched without regard to case; the value holds red in the high byte, then green, then
// blue.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    // Only a matching pair is removed, and the length test stops a single quote character from
    // counting as both its opening and closing mark.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

/// A size value: canvas units, or a share of `current` with a trailing '%'. None unless finite and > 0.
std::optional<float> ParseSize(std::string_view v, float current) {
    bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    if (v.empty()) return std::nullopt;
    std::string s(v);  // strtof wants a terminated string; tags are short
    char* end = nullptr;
    const float n = std::strtof(s.c_str(), &end);
    // Parsing must consume the whole string, so "12px" is refused, and a number too large for a
    // float arrives as infinity and is refused too. With a current size of 20, "150%" gives 30.
    if (end != s.c_str() + s.size() || !std::isfinite(n) || !(n > 0)) return std::nullopt;
    return percent ? current * n / 100.0f : n;
}

/// The open tags while scanning; the current style is the base overridden by the innermost of each kind.
struct StyleStack {
    TextStyle base;
    // Counters rather than flags, so that nested bold tags stay bold until the last one closes.
    // Bold or italic set in the base style can't be closed by a tag.
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;

    TextStyle Current() const {
        TextStyle s = base;
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        return s;
    }

    /// Applies the tag between '<' and '>'; false when it is not a well-formed known tag.
    bool Apply(std::string_view tag) {
        // A closing tag needs an open one of its own kind, otherwise it is refused. The kinds are
        // tracked apart, so tags may close in a different order than they opened.
        if (!tag.empty() && tag.front() == '/') {
            const std::string_view name = tag.substr(1);
            if (EqualsNoCase(name, "b") && bold > 0) {
                --bold;
            } else if (EqualsNoCase(name, "i") && italic > 0) {
                --italic;
            } else if (EqualsNoCase(name, "color") && !colors.empty()) {
                colors.pop_back();
            } else if (EqualsNoCase(name, "size") && !sizes.empty()) {
                sizes.pop_back();
            } else {
                return false;
            }
            return true;
        }
        const size_t eq = tag.find('=');
        const std::string_view name = tag.substr(0, eq);
        // Without '=' the whole tag must be the bare name; color and size have no form without a
        // value and are refused here.
        if (eq == std::string_view::npos) {
            if (EqualsNoCase(name, "b")) {
                ++bold;
            } else if (EqualsNoCase(name, "i")) {
                ++italic;
            } else {
                return false;
            }
            return true;
        }
        const std::string_view value = Unquote(tag.substr(eq + 1));
        if (EqualsNoCase(name, "color")) {
            std::optional<Color> c = ParseTextColor(value);
            if (!c) return false;
            // Scales the tag's alpha by the base's so that faded text fades its coloured words
            // too: a half-transparent base turns an opaque tag colour into alpha 0.5.
            c->a *= base.color.a;
            colors.push_back(*c);
            return true;
        }
        if (EqualsNoCase(name, "size")) {
            // The percentage refers to the size in force where the tag opens, so nested 50% tags
            // on a base of 40 give 20 and then 10.
            std::optional<float> size = ParseSize(value, Current().size);
            if (!size) return false;
            sizes.push_back(*size);
            return true;
        }
        return false;
    }
};

void Append(std::vector<TextRun>& out, std::string_view text, const TextStyle& style) {
    // Empty text makes no run, so a tag pair with nothing inside leaves no trace and the
    // equal-styled text on both sides joins into one run.
    if (text.empty()) return;
    if (!out.empty() && out.back().style == style)
        out.back().text.append(text);
    else
        out.push_back({std::string(text), style});
}

}  // namespace

std::optional<Color> ParseTextColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        // Also the bound for the digits array below, which has room for exactly eight.
        if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        int digits[8];
        for (size_t i = 0; i < hex.size(); ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
        // A short digit stands for itself doubled: 8 becomes 8 * 17 = 136, the same as 88 read as
        // 8 * 16 + 8. Eight digits carry alpha in the last pair; other lengths are opaque.
        auto channel = [&](size_t i) {
            return hex.size() == 3 ? static_cast<float>(digits[i] * 17) / 255.0f
                                   : static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
        };
        return Color{channel(0), channel(1), channel(2), hex.size() == 8 ? channel(3) : 1.0f};
    }
    for (const NamedColor& n : kNamedColors)
        if (EqualsNoCase(value, n.name))
            return Color{static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f,
                         static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
                         static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
    return std::nullopt;
}

void ParseRichText(std::string_view markup, const TextStyle& base, std::vector<TextRun>& out) {
    out.clear();
    StyleStack stack;
    stack.base = base;
    size_t textStart = 0, i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        // Stopping at either bracket means that a '<' followed by another '<' before any '>' is
        // plain text, and the later one still gets its chance as a tag.
        const size_t close = markup.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || markup[close] != '>') {
            ++i;  // a lone '<' is text
            continue;
        }
        // Saved before Apply changes the stack, because the text collected so far belongs to the
        // style in front of the tag.
        const TextStyle before = stack.Current();
        // A refused tag leaves the stack and textStart untouched, so its characters stay in the
        // pending text; the scan resumes right after the '<'.
        if (!stack.Apply(markup.substr(i + 1, close - i - 1))) {
            ++i;
            continue;
        }
        Append(out, markup.substr(textStart, i - textStart), before);
        i = textStart = close + 1;
    }
    // Writes the text after the last accepted tag; tags left open simply apply up to the end.
    Append(out, markup.substr(textStart), stack.Current());
}

std::string StripRichText(std::string_view markup) {
    std::vector<TextRun> runs;
    // The base style doesn't matter here, since only the text of the runs is used. Refused tags
    // remain in the result, just as they would be shown.
    ParseRichText(markup, TextStyle{}, runs);
    std::string plain;
    for (const TextRun& r : runs) plain += r.text;
    return plain;
}

}  // namespace engine
