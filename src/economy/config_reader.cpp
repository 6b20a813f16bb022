/*
 * Reads typed values out of parsed JSON and collects every complaint instead of stopping at the
 * first. Each typed read goes through Member, checks the type and range, and on failure notes a
 * line with the source, path and offending value before returning null or an empty optional. The
 * caller reads everything it needs, then calls ThrowIfProblems before relying on the results.
 */
#include "economy/config_reader.h"

#include <cmath>
#include <stdexcept>

namespace game {
namespace {

// At most `budget` characters of `value`, walking no deeper than it needs: a damaged value may be huge
// or deeply nested, and dumping it whole would cost as much (or overflow the stack).
void Brief(const nlohmann::json& value, std::string& out, size_t budget, int depth) {
    // The text is shared by all levels of the recursion, so once it reaches the budget every level
    // stops adding entries and only closes its bracket.
    if (out.size() >= budget) return;
    if (value.is_array() || value.is_object()) {
        const bool array = value.is_array();
        out += array ? '[' : '{';
        // Bounds the recursion whatever the input: four nested lists around a 1 come out as
        // "[[[[...]]]]". An empty container at this depth is still shown as empty.
        if (depth >= 3 && !value.empty()) {
            out += "...";
        } else {
            bool first = true;
            for (auto it = value.begin(); it != value.end() && out.size() < budget; ++it) {
                if (!first) out += ',';
                first = false;
                if (!array) out += nlohmann::json(it.key()).dump() + ':';
                Brief(*it, out, budget, depth + 1);
            }
        }
        out += array ? ']' : '}';
        return;
    }
    out += value.dump();
}

// A short rendering of the offending value for the message.
std::string Found(const nlohmann::json& value) {
    std::string text;
    Brief(value, text, 40, 0);
    // Brief may overshoot its budget, so the final cut is here: 40 characters stay whole, while 41
    // become the first 37 plus three dots.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return " (found " + text + ")";
}

}  // namespace

// Builds the dotted name used in messages: "a" and "b" give "a.b", and a top-level key stands
// alone.
std::string ConfigReader::Path(std::string_view parent, std::string_view key) {
    if (parent.empty()) return std::string(key);
    std::string p(parent);
    p += '.';
    p += key;
    return p;
}

std::string ConfigReader::Path(std::string_view parent, size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

void ConfigReader::Problem(std::string_view path, std::string_view what) {
    std::string line = source_ + ": ";
    if (!path.empty()) {
        line += path;
        line += ' ';
    }
    line += what;
    problems_.push_back(std::move(line));
}

const nlohmann::json* ConfigReader::Member(const nlohmann::json& object, std::string_view path,
                                           std::string_view key) {
    const std::string at = Path(path, key);
    if (!object.is_object()) return nullptr;  // the parent's own read has noted it
    auto it = object.find(key);
    if (it == object.end()) {
        // The absence is noted here, so callers that get null return without adding a second line
        // for the same key.
        Problem(at, "is missing");
        return nullptr;
    }
    return &*it;
}

const nlohmann::json* ConfigReader::Object(const nlohmann::json& object, std::string_view path,
                                           std::string_view key) {
    const nlohmann::json* v = Member(object, path, key);
    if (v && !v->is_object()) {
        Problem(Path(path, key), "must be an object" + Found(*v));
        return nullptr;
    }
    return v;
}

const nlohmann::json* ConfigReader::Array(const nlohmann::json& object, std::string_view path,
                                          std::string_view key, size_t minSize) {
    const nlohmann::json* v = Member(object, path, key);
    // A list that is too short gets the same message as a value of another type. With a minSize of
    // 0 an empty list passes.
    if (v && (!v->is_array() || v->size() < minSize)) {
        Problem(Path(path, key), "must be a list of at least " + std::to_string(minSize) +
                                     (minSize == 1 ? " entry" : " entries") + Found(*v));
        return nullptr;
    }
    return v;
}

std::optional<int32_t> ConfigReader::Int(const nlohmann::json& object, std::string_view path,
                                         std::string_view key, int64_t min, int64_t max,
                                         std::string_view expected) {
    const nlohmann::json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    std::optional<int64_t> whole;
    if (v->is_number_integer()) {
        // An unsigned value above the signed range is capped at INT64_MAX, since a plain
        // conversion could turn it negative and let it slip under the upper limit.
        if (v->is_number_unsigned())
            whole = v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                        ? INT64_MAX
                        : static_cast<int64_t>(v->get<uint64_t>());
        else
            whole = v->get<int64_t>();
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // A float counts as an integer if it has no fraction: 3.0 is read as 3, while 3.5 leaves
        // whole empty and is reported. The 9e18 bound keeps the cast inside the range of int64_t,
        // beyond which it would be undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e18) whole = static_cast<int64_t>(d);
    }
    if (!whole || *whole < min || *whole > max) {
        Problem(Path(path, key), "must be " + std::string(expected) + Found(*v));
        return std::nullopt;
    }
    // The narrowing keeps the value only if the caller's min and max lie within int32_t.
    return static_cast<int32_t>(*whole);
}

std::optional<double> ConfigReader::Number(const nlohmann::json& object, std::string_view path,
                                           std::string_view key, double min, double max, bool minExclusive,
                                           std::string_view expected) {
    const nlohmann::json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    const bool number = v->is_number();
    const double d = number ? v->get<double>() : 0.0;
    if (!number || !std::isfinite(d) || d > max || (minExclusive ? d <= min : d < min)) {
        Problem(Path(path, key), "must be " + std::string(expected) + Found(*v));
        return std::nullopt;
    }
    return d;
}

std::optional<std::string> ConfigReader::Text(const nlohmann::json& object, std::string_view path,
                                              std::string_view key) {
    const nlohmann::json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    // The type test must come first, as get_ref throws on a value that is not a string.
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
        Problem(Path(path, key), "must be a text that is not empty" + Found(*v));
        return std::nullopt;
    }
    return v->get<std::string>();
}

// Joins the problems into one message, one per line in the order found. The list is kept, so a
// later call throws again.
void ConfigReader::ThrowIfProblems() const {
    if (problems_.empty()) return;
    std::string text;
    for (const std::string& p : problems_) {
        if (!text.empty()) text += '\n';
        text += p;
    }
    throw std::runtime_error(text);
}

}  // namespace game
