#include "framework/saved_value.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace game {

std::set<std::string> SavedValue<void>::OpenHandles;
std::string SavedValue<void>::context = "save6";
int32_t SavedValue<void>::resetVersion = 0;

std::string SavedValue<void>::ContextPath() {
    return engine::files::PersistentDataPath() + "/" + context;
}

void SavedValue<void>::SetContext(std::string newContext) {
    context = std::move(newContext);
}

void SavedValue<void>::Reset() {
    const std::string folder = ContextPath();
    if (engine::files::Exists(folder)) engine::files::RemoveAll(folder);
    ++resetVersion;
}

void SavedValue<void>::Register(const std::string& path) {
    if (!OpenHandles.insert(path).second) throw std::logic_error("This file is already in use!");
}

std::optional<std::string> SavedValue<void>::ReadExisting(const std::string& path) {
    if (!engine::files::Exists(path)) return std::nullopt;
    if (engine::files::IsDirectory(path))
        throw std::runtime_error("saved value path '" + path + "' is a folder");
    std::optional<std::string> text = engine::files::ReadAll(path);
    if (!text) throw std::runtime_error("cannot read saved value file '" + path + "'");
    return text;
}

void SavedValue<void>::Write(const std::string& path, const std::function<std::string()>& encode) {
    try {
        std::string text = encode();
        engine::files::CreateDirectories(ContextPath());
        engine::files::WriteAtomic(path, text);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot save value '" + path + "': " + e.what());
    }
}

void SavedValue<void>::WarnBadFile(const std::string& path, const char* typeName, const std::string& why) {
    engine::Log::Warning("VANDREL LITE: Saved value file '" + path + "' does not hold a valid " + typeName +
                         " (" + why + "); using the default");
}

namespace saved_value_codec {
namespace {
using nlohmann::json;

// Every supported type is a scalar or a flat array; anything nested deeper than this is not one of
// them, and is discarded while parsing so a hostile file cannot make the parser build a deep tree.
constexpr int kMaxDepth = 4;

bool Parse(std::string_view text, json& out, std::string& why) {
    bool tooDeep = false;
    try {
        out = json::parse(text.begin(), text.end(), [&tooDeep](int depth, json::parse_event_t, json&) {
            if (depth <= kMaxDepth) return true;
            tooDeep = true;
            return false;
        });
    } catch (const json::exception& e) {
        why = text.empty() ? std::string("empty file") : e.what();
        return false;
    }
    if (tooDeep) {
        why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    return true;
}

std::string Dump(const json& j) {
    return j.dump();
}
}  // namespace

std::string Encode(int32_t value) {
    return std::to_string(value);
}
std::string Encode(bool value) {
    return value ? "true" : "false";
}
std::string Encode(const engine::DateTime& value) {
    return Dump(json(value.ToIso8601()));
}
std::string Encode(const std::vector<std::string>& value) {
    return Dump(json(value));
}

bool Decode(std::string_view text, int32_t& out, std::string& why) {
    json j;
    if (!Parse(text, j, why)) return false;
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            why = "integer out of range";
            return false;
        }
        out = static_cast<int32_t>(j.get<uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            why = "integer out of range";
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    why = std::string("a JSON ") + j.type_name() + ", not an integer";
    return false;
}

bool Decode(std::string_view text, bool& out, std::string& why) {
    json j;
    if (!Parse(text, j, why)) return false;
    if (!j.is_boolean()) {
        why = std::string("a JSON ") + j.type_name() + ", not true or false";
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool Decode(std::string_view text, engine::DateTime& out, std::string& why) {
    json j;
    if (!Parse(text, j, why)) return false;
    if (!j.is_string()) {
        why = std::string("a JSON ") + j.type_name() + ", not a date string";
        return false;
    }
    std::optional<engine::DateTime> date = engine::DateTime::ParseIso8601(j.get_ref<const std::string&>());
    if (!date) {
        why = "not an ISO 8601 date and time";
        return false;
    }
    out = *date;
    return true;
}

bool Decode(std::string_view text, std::vector<std::string>& out, std::string& why) {
    json j;
    if (!Parse(text, j, why)) return false;
    if (!j.is_array()) {
        why = std::string("a JSON ") + j.type_name() + ", not an array of strings";
        return false;
    }
    std::vector<std::string> items;
    items.reserve(j.size());
    for (const json& item : j) {
        if (!item.is_string()) {
            why = std::string("an array holding a JSON ") + item.type_name() + ", not only strings";
            return false;
        }
        items.push_back(item.get<std::string>());
    }
    out = std::move(items);
    return true;
}

}  // namespace saved_value_codec
}  // namespace game
