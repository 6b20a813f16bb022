#pragma once
// A pass-through logger: LogUtils::Log(item, "... {0} ... {1}", getter...) writes one information line
// and hands the item back, so it can sit inside an expression. Its own failures are logged, never thrown.

#include <concepts>
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace game::LogUtils {

/// One argument of Format: a number keeps its type so a format string such as "F1" can apply to it.
using FormatArg = std::variant<int64_t, uint64_t, float, double, std::string>;

/// Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for literal braces. Formats: F<n>
/// (fixed, n decimals) for numbers, D<n> (zero-padded) and X<n> (hex) for integers. Numbers without a
/// format use the shortest text that reads back the same. Throws std::invalid_argument on a malformed
/// format, an index without argument or an unsupported format string.
std::string Format(std::string_view format, const std::vector<FormatArg>& args);

/// The readable name of a type.
std::string TypeText(const std::type_info& type);
/// Shortest round-trip text of a float ("NaN", "Infinity" and "-Infinity" for the special values).
std::string FloatText(double value, bool single);

namespace detail {
template <class T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};
}  // namespace detail

/// The text form of a value for Format.
template <class T>
FormatArg ToFormatArg(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return std::string(value ? "True" : "False");
    } else if constexpr (std::is_enum_v<U>) {
        return static_cast<int64_t>(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_integral_v<U>) {
        return static_cast<uint64_t>(value);
    } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
        return value;
    } else if constexpr (std::is_floating_point_v<U>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return std::string(value ? value : "");
    } else if constexpr (std::is_same_v<U, engine::Vec2>) {
        return "(" + FloatText(value.x, true) + ", " + FloatText(value.y, true) + ")";
    } else if constexpr (std::is_same_v<U, engine::Vec3>) {
        return "(" + FloatText(value.x, true) + ", " + FloatText(value.y, true) + ", " +
               FloatText(value.z, true) + ")";
    } else if constexpr (std::is_pointer_v<U> &&
                         (std::is_base_of_v<engine::GameObject, std::remove_cv_t<std::remove_pointer_t<U>>> ||
                          std::is_base_of_v<engine::Component, std::remove_cv_t<std::remove_pointer_t<U>>>)) {
        return value ? value->name() : std::string();  // an engine object reads as its name
    } else if constexpr (detail::Streamable<U>) {
        std::ostringstream os;
        os << value;
        return std::move(os).str();
    } else {
        return TypeText(typeid(U));  // no text form of its own: its type's name, as a generic object reads
    }
}

/// Writes one information line: `format` with {0} = the item and {1}, {2}, ... = each getter applied to
/// it, in order. Any exception from a getter or the formatting is logged as an exception and swallowed.
/// Returns the item (an lvalue stays the same object).
template <class T, class... Getters>
T Log(T&& item, std::string_view format, Getters&&... getters) {
    try {
        std::vector<FormatArg> args;
        args.reserve(1 + sizeof...(Getters));
        args.push_back(ToFormatArg(item));
        (args.push_back(ToFormatArg(std::invoke(getters, item))), ...);
        engine::Log::Info(Format(format, args));
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "LogUtils::Log");
    } catch (...) {
        engine::Log::Error("Exception in LogUtils::Log: unknown exception");
    }
    return std::forward<T>(item);
}

}  // namespace game::LogUtils
