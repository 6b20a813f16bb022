#include "engine/core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

// libc++ before 15 has no floating-point to_chars or from_chars.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#define TN_PORTABLE_NUMBER_TEXT 1
#endif

namespace engine {
namespace {

// The fewest significant digits that read back as the value, then the shorter of the fixed and the
// scientific form of them (fixed on a tie), as to_chars chooses.
template <class T>
std::string PrintfShortest(T value) {
    char scientific[64];
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (static_cast<T>(std::strtod(scientific, nullptr)) == value) break;
    }
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = std::max(0, digits - 1 - exponent);
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    return std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
}

#ifndef TN_PORTABLE_NUMBER_TEXT
template <class T>
std::string CharsShortest(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
#endif

}  // namespace

namespace portable {

std::string ShortestText(double value) { return PrintfShortest(value); }
std::string ShortestText(float value) { return PrintfShortest(value); }

bool ParseDecimal(std::string_view text, double& out) {
    if (text.empty()) return false;
    // What from_chars refuses and strtod takes: leading spaces, '+', hex.
    const char first = text.front();
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9') || first == 'i' || first == 'I' ||
          first == 'n' || first == 'N'))
        return false;
    for (char c : text)
        if (c == 'x' || c == 'X' || c == 'p' || c == 'P') return false;
    const std::string copy(text);  // strtod needs the terminating NUL
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
}

}  // namespace portable

#ifdef TN_PORTABLE_NUMBER_TEXT
std::string ShortestText(double value) { return portable::ShortestText(value); }
std::string ShortestText(float value) { return portable::ShortestText(value); }
bool ParseDecimal(std::string_view text, double& out) { return portable::ParseDecimal(text, out); }
#else
std::string ShortestText(double value) { return CharsShortest(value); }
std::string ShortestText(float value) { return CharsShortest(value); }
bool ParseDecimal(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    return !text.empty() && ec == std::errc() && ptr == end;
}
#endif

}  // namespace engine
