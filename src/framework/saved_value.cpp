/*
 * Holds the untyped half of the saved values: where their files lie, how text is read, written or
 * held back, and how each supported type becomes JSON text and returns from it. A typed value
 * encodes through Write when assigned and goes through ReadExisting and Decode on its first read.
 * State is shared by static members: pending diverts writes to an open transaction, resetVersion
 * tells cached values to load again, and pathStamp tells them to rebuild their path. There is no
 * locking here, so calls from several threads need their own ordering.
 */
#include "framework/saved_value.h"

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace game {

std::vector<std::pair<std::string, std::string>>* SavedValue<void>::pending = nullptr;
// Paths are added by Register and not taken out again, so destroying a value does not free its
// path for a second instance.
std::set<std::string> SavedValue<void>::OpenHandles;
std::set<std::string> SavedValue<void>::failingPaths;
int64_t SavedValue<void>::failedWrites = 0;
std::string SavedValue<void>::context = "save6";
// Each value remembers the number it last loaded or assigned under; a difference makes its next
// read go back to the file.
int32_t SavedValue<void>::resetVersion = 0;
uint64_t SavedValue<void>::pathStamp = 1;
std::string SavedValue<void>::stampedDataPath;

std::string SavedValue<void>::ContextPath() {
    return engine::files::PersistentDataPath() + "/" + context;
}

uint64_t SavedValue<void>::PathStamp() {
    // The data folder is set by the platform layer, which knows nothing of stamps: compared, not told.
    const std::string& dataPath = engine::files::PersistentDataPath();
    if (dataPath != stampedDataPath) {
        stampedDataPath = dataPath;
        ++pathStamp;
    }
    return pathStamp;
}

void SavedValue<void>::SetContext(std::string newContext) {
    // The new stamp makes each value rebuild its path on next use. It does not touch resetVersion,
    // so a value already cached stays in memory and its next assignment goes to the new folder.
    ++pathStamp;
    context = std::move(newContext);
}

namespace {
std::string WipedPath(const std::string& folder) {
    return folder + ".wiped";
}

/// At most `n` characters of `text`, marked when cut: a damaged file may hold anything, of any length.
std::string Prefix(std::string_view text, size_t n = 40) {
    // Works on bytes: a 50-byte text with n = 40 gives 40 characters and "...", and each byte
    // outside printable ASCII becomes one "?", which keeps line breaks out of the log.
    std::string out;
    for (char c : text.substr(0, n)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > n) out += "...";
    return out;
}
}  // namespace

void SavedValue<void>::Reset() {
    const std::string folder = ContextPath();
    if (engine::files::Exists(folder)) {
        // One rename is the wipe; removing the renamed folder may be cut short without harm.
        const std::string wiped = WipedPath(folder);
        // A leftover from an earlier reset has to go first, since a folder cannot be renamed onto
        // one that still has files in it.
        engine::files::RemoveAll(wiped);
        std::error_code ec;
        std::filesystem::rename(folder, wiped, ec);
        if (ec) throw std::runtime_error("cannot wipe the saved values in '" + folder + "': " + ec.message());
        engine::files::RemoveAll(wiped);
    }
    // Reached only when the folder is gone or was never there; a failed rename throws before this,
    // so cached values then stay valid.
    ++resetVersion;
}

void SavedValue<void>::CleanUpInterruptedReset() {
    const std::string wiped = WipedPath(ContextPath());
    if (engine::files::Exists(wiped)) engine::files::RemoveAll(wiped);
}

void SavedValue<void>::Register(const std::string& path) {
    if (!OpenHandles.insert(path).second) throw std::logic_error("This file is already in use!");
}

std::optional<std::string> SavedValue<void>::ReadExisting(const std::string& path, bool& replaceable) {
    engine::files::ReadResult r = engine::files::Read(path, kMaxFileBytes);
    if (r.text) return std::move(r.text);
    // Set for a missing file as well, where it stays true, so the caller may write the default.
    // Only a folder at the path makes it false.
    replaceable = !engine::files::IsDirectory(path);
    if (r.error != engine::files::ReadResult::Error::Missing)
        engine::Log::Warning("VANDREL LITE: Saved value file '" + path + "' cannot be used (" + r.why +
                             "); using the default");
    return std::nullopt;
}

void SavedValue<void>::Write(const std::string& path, const std::function<std::string()>& encode) {
    // Encoding happens outside the try block below, so an exception from it reaches the caller and
    // is not counted as a failed write.
    std::string text = encode();
    if (pending) {
        for (auto& [p, t] : *pending)
            if (p == path) {
                // The later text replaces the earlier one in place: assigning 3 and then 5 to one
                // path leaves a single entry, "5", so the commit writes each path once.
                t = std::move(text);
                return;
            }
        pending->emplace_back(path, std::move(text));
        return;
    }
    try {
        // The folder is made only when a write finds it missing: a stat per write adds up at thousands
        // of births.
        try {
            engine::files::WriteAtomic(path, text);
        } catch (const std::exception&) {
            // With the folder present the failure has another cause and a second attempt is
            // pointless; rethrowing passes it to the outer handler, which counts it.
            if (engine::files::IsDirectory(ContextPath())) throw;
            engine::files::CreateDirectories(ContextPath());
            engine::files::WriteAtomic(path, text);
        }
    } catch (const std::exception& e) {
        ++failedWrites;
        // insert reports true only for a path not yet in the set, which limits the warning to the
        // first failure in a row; the erase after a successful write arms it again.
        if (failingPaths.insert(path).second)
            engine::Log::Warning("VANDREL LITE: cannot save value '" + path + "' (" + e.what() +
                                 "); keeping it in memory and warning again only after a write succeeds");
        return;
    }
    failingPaths.erase(path);
}

void SavedValue<void>::WarnBadFile(const std::string& path, const char* typeName, const std::string& why) {
    engine::Log::Warning("VANDREL LITE: Saved value file '" + path + "' does not hold a valid " + typeName +
                         " (" + Prefix(why, 160) + "); using the default");
}

void SavedValue<void>::WarnOutOfDomain(const std::string& path, std::string_view text, const std::string& used) {
    engine::Log::Warning("VANDREL LITE: Saved value file '" + path + "' holds " + Prefix(text) +
                         ", outside what it may hold; using " + Prefix(used));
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
            // The outermost value has depth 0, so [[[[1]]]] passes with its 1 at depth 4, and one
            // more pair of brackets is refused.
            if (depth <= kMaxDepth) return true;
            tooDeep = true;
            return false;
        });
    } catch (const json::exception& e) {
        why = text.empty() ? std::string("empty file") : e.what();
        return false;
    }
    // Returning false from the callback drops the deep part without an error, so the result could
    // pass for a smaller valid value; the flag makes it a failure.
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
    // Going through json adds the quotes and escapes that make the date a JSON string, the form
    // Decode expects.
    return Dump(json(value.ToIso8601()));
}
std::string Encode(const std::vector<std::string>& value) {
    return Dump(json(value));
}

bool Decode(std::string_view text, int32_t& out, std::string& why) {
    json j;
    if (!Parse(text, j, why)) return false;
    // The parser stores non-negative integers as unsigned, and they need their own check:
    // 18446744073709551615 read as int64_t would become -1 and pass the range test below. Here
    // 2147483647 is accepted and 2147483648 refused.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            why = "integer out of range";
            return false;
        }
        out = static_cast<int32_t>(j.get<uint64_t>());
        return true;
    }
    // Only negative integers get this far. A number such as 3.0 is a float to the parser and ends
    // in the type error below.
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
    // Collected apart from `out`, so an array such as ["a", 1] fails without leaving "a" behind in
    // the caller's list.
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
