/*
 * Holds each value as JSON text in one map and rewrites the whole file from that map on each save.
 * Setting a value checks the key, stores the text and ends in SaveData, which applies the
 * cooldown, stamps the reserved keys, writes the file and then records a digest of the exact bytes
 * written. A value is parsed only when it is read, so one bad value does not spoil the others. The
 * digest is kept by a second, short-lived instance of the same class with hashing off. The
 * constructor loads the file, so a store is ready as soon as it exists.
 */
#include "framework/save_system.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/crypto.h"
#include "engine/platform/files.h"

namespace game {
namespace {
constexpr std::string_view kLogPrefix = "VANDREL LITE: ";
constexpr std::string_view kHashKey = "hash";
// Deeper stored values are refused: copies and dumps of a JSON tree recurse once per level.
constexpr int kMaxValueDepth = 256;
constexpr size_t kMaxReasonLength = 200;

[[noreturn]] void ThrowKeyMustHaveAValue() { throw std::invalid_argument("Key must have a value"); }

// An empty callback is skipped here, so callers pass theirs on unchecked.
void Tell(const SavedToFileCallback& callback, bool savedToFile) {
    if (callback) engine::EngineLoop::Guard(nullptr, "save system callback", [&] { callback(savedToFile); });
}

// Keeps damaged file content from flooding the log. A text of 200 bytes passes whole; one of 201
// becomes its first 200 and three dots, 203 in all.
std::string Shorten(std::string_view text) {
    if (text.size() <= kMaxReasonLength) return std::string(text);
    return std::string(text.substr(0, kMaxReasonLength)) + "...";
}

/// Reads the save file's one flat object of text members without building a JSON tree: anything else (a
/// nested value, a number, a second document) stops the parse at once, however deep the input goes.
class FlatObjectReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit FlatObjectReader(SaveSystemJson::Data& out) : out_(out) {}
    std::string reason;

    bool null() override { return Refuse("null"); }
    bool boolean(bool) override { return Refuse("a boolean"); }
    bool number_integer(number_integer_t) override { return Refuse("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Refuse("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Refuse("a number"); }
    bool binary(binary_t&) override { return Refuse("binary data"); }
    bool start_array(std::size_t) override { return Refuse("an array"); }
    bool end_array() override { return Refuse("an array"); }
    // Only the outermost object is accepted. A nested one arrives while inObject_ is set and is
    // refused, so one flag does the work of a depth counter.
    bool start_object(std::size_t) override {
        if (inObject_) return Refuse("an object");
        inObject_ = true;
        return true;
    }
    bool end_object() override {
        inObject_ = false;
        return true;
    }
    // The parser reports a name and its value in separate calls, so the name waits in key_ for the
    // string that follows.
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    bool string(string_t& value) override {
        if (!inObject_) return Refuse("a string");
        // A name that occurs twice in the file keeps its last text.
        out_[key_] = std::move(value);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        reason = Shorten(e.what());
        return false;
    }

private:
    // Returning false makes sax_parse stop and fail. No later name has been read by then, so key_
    // still names the member at fault: {"a":1} gives "member 'a' holds a number, not text".
    bool Refuse(const char* what) {
        reason = inObject_ ? "member '" + Shorten(key_) + "' holds " + what + ", not text"
                           : std::string("the document is ") + what + ", not an object";
        return false;
    }
    SaveSystemJson::Data& out_;
    std::string key_;
    bool inObject_ = false;
};

// Finds the deepest bracket level in one loop, without recursion, so deep input cannot exhaust the
// stack here. Brackets inside strings do not count, and a backslash hides the character after it,
// so an escaped quote does not end the string. For [[1],"[["] the result is 2. Malformed text
// still gets a number; rejecting it is left to the parser.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::tm SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills the caller's own struct instead of a buffer shared by the process.
    localtime_r(&now, &local);
    return local;
}
}  // namespace

namespace save_detail {
nlohmann::json ParseValueText(const std::string& text) {
    // Exactly 256 levels still pass; 257 are refused before a tree is built.
    if (NestingDepth(text) > kMaxValueDepth) {
        throw SaveValueError("value nested deeper than " + std::to_string(kMaxValueDepth) + " levels");
    }
    return nlohmann::json::parse(text);
}

// The parser gives non-negative whole numbers as unsigned, so in parsed text the first branch
// meets the negative ones. For an int32_t target, 3000000000 comes in as unsigned, exceeds
// 2147483647 and throws; for an unsigned target, -1 throws as negative. A value that is no number
// passes through and is left to the conversion that follows in FromJson.
void CheckNumberFits(const nlohmann::json& value, bool integral, bool isSigned, double lowest, double highest) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        auto n = value.get<int64_t>();
        if (!isSigned && n < 0) throw SaveValueError("number " + std::to_string(n) + " is negative");
        if (integral && static_cast<double>(n) > highest) throw SaveValueError("number " + value.dump() + " too large");
        if (integral && static_cast<double>(n) < lowest) throw SaveValueError("number " + value.dump() + " too small");
    } else if (value.is_number_unsigned()) {
        if (static_cast<double>(value.get<uint64_t>()) > highest) {
            throw SaveValueError("number " + value.dump() + " too large");
        }
    } else if (value.is_number_float()) {
        // For a uint8_t target 255.9 and -0.5 fit, becoming 255 and 0, while 256.0 does not. A
        // floating target gets no such margin.
        auto d = value.get<double>();
        // Integers truncate, so anything short of the next whole number past a bound still fits.
        bool fits = integral ? (d > lowest - 1.0 && d < highest + 1.0) : (d >= lowest && d <= highest);
        if (!fits) throw SaveValueError("number " + value.dump() + " out of range");
    }
}

// The demangled name is allocated with malloc, hence the std::free deleter. If demangling fails,
// the raw name is returned.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(type.name());
}
}  // namespace save_detail

// Members are initialised in the order the class declares them, whatever this list says: path_ is
// built from folder_ and fileName_, so it must stay declared after both.
SaveSystemJson::SaveSystemJson(SaveSystemOptions options)
    : fileName_(std::move(options.fileName)),
      folder_(options.folder.empty() ? engine::files::PersistentDataPath() : std::move(options.folder)),
      path_(folder_ + "/" + fileName_),
      saveCooldown_(options.saveCooldown),
      saveCooldownFrequency_(options.saveCooldownFrequency),
      useHash_(options.useHash),
      digestKey_(std::to_string(options.digestKey)),
      localTime_(options.localTime ? std::move(options.localTime) : SystemLocalTime) {
    LoadData(options.saveDataValid);
}

// SaveData puts these keys into the map itself, past CheckSettableKey, and would overwrite a
// caller's value on the next write.
bool SaveSystemJson::IsReserved(std::string_view key) {
    return key == kTimeStampSaveKey || key == kVersionSaveKey;
}

std::string SaveSystemJson::FormatTimestamp(const std::tm& local) {
    // A four-digit year gives 19 characters, well within the buffer. Had the text not fitted,
    // strftime would return 0 and the stamp would be empty.
    char text[32];
    size_t n = std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return std::string(text, n);
}

// Hashing must be off here: with it on, each write of the digest file would write a digest file of
// its own, and so on without end. The cooldown keeps its default, off, so a digest write is not
// held back.
SaveSystemOptions SaveSystemJson::DigestFileOptions() const {
    SaveSystemOptions digest;
    digest.fileName = fileName_ + "_hash";
    digest.useHash = false;
    digest.folder = folder_;
    digest.localTime = localTime_;
    return digest;
}

void SaveSystemJson::LoadData(const std::function<void(bool)>& saveDataValid) {
    if (!engine::files::Exists(path_)) {
        if (!engine::files::IsDirectory(folder_)) engine::files::CreateDirectories(folder_);
        // IsDataValid accepts an empty file, so a run that ends before its first save causes no
        // mismatch report on the next start.
        engine::files::WriteAtomic(path_, "");
        isEmptySave_ = true;
        data_.clear();
        return;
    }
    engine::files::ReadResult read = engine::files::Read(path_);
    std::optional<std::string>& bytes = read.text;
    std::optional<bool> valid;
    // The check and the parse below work on the same bytes from one read, so both judge the same
    // content.
    if (!isEmptySave_ && useHash_) valid = IsDataValid(bytes);

    // The data is used whatever the check said: a mismatch is reported, never fatal.
    std::string unreadable;
    data_.clear();
    if (!bytes) {
        unreadable = read.why.empty() ? std::string("cannot read the file") : read.why;
    } else if (!bytes->empty()) {
        FlatObjectReader reader(data_);
        if (!nlohmann::json::sax_parse(*bytes, &reader)) {
            unreadable = reader.reason.empty() ? "not a JSON object" : reader.reason;
            // The reader may have stored some members before it met the fault; they are dropped so
            // that no partial save is used.
            data_.clear();
        }
    }

    // The check's result is one line of its own, in the same words on every start; any detail follows it.
    if (valid) {
        const std::string line = std::string(kLogPrefix) + "Save data valid: " + (*valid ? "True" : "False");
        if (*valid)
            engine::Log::Info(line);
        else
            engine::Log::Warning(line);
    }
    if (!unreadable.empty()) {
        engine::Log::Warning(std::string(kLogPrefix) + "Save file '" + path_ + "' is unreadable (" + unreadable +
                             "); starting from empty data");
    } else if (valid && !*valid) {
        engine::Log::Warning(std::string(kLogPrefix) + "Save file '" + path_ +
                             "' does not match its digest (edited, or cut off while saving); its data is used as it is");
    }
    // This runs inside the constructor, after data_ has settled. The callback must not reach for
    // the new store through the variable it is being assigned to, which is not set yet.
    if (valid && saveDataValid) {
        engine::EngineLoop::Guard(nullptr, "save data validity callback", [&] { saveDataValid(*valid); });
    }
}

bool SaveSystemJson::IsSaveDataValid() const { return IsDataValid(engine::files::ReadAll(path_)); }

// Even this const check can touch the disk: building the digest instance creates an empty digest
// file when there is none.
bool SaveSystemJson::IsDataValid(const std::optional<std::string>& bytes) const {
    if (!bytes) return false;
    if (bytes->empty()) return true;
    // A missing or malformed stored digest (the program stopped between the two writes, or the digest file
    // was edited) is a mismatch like any other.
    SaveSystemJson digestFile(DigestFileOptions());
    std::optional<std::vector<uint8_t>> stored =
        engine::crypto::Base64Decode(digestFile.GetValue<std::string>(kHashKey, std::string()));
    if (!stored || stored->empty()) return false;
    engine::crypto::Md5Digest actual = engine::crypto::HmacMd5(digestKey_, *bytes);
    // Both sides are compared as upper-case hex text, so a stored digest of the wrong length
    // simply compares unequal.
    return engine::crypto::HexUpper(*stored) == engine::crypto::HexUpper(actual);
}

// The map's transparent comparison finds a string_view without building a string. The pointer
// leads into data_ and holds only until that key is removed or the data is cleared.
const std::string* SaveSystemJson::FindValueText(std::string_view key) const {
    if (key.empty()) ThrowKeyMustHaveAValue();
    auto it = data_.find(key);
    return it == data_.end() ? nullptr : &it->second;
}

bool SaveSystemJson::HasKey(std::string_view key) const { return FindValueText(key) != nullptr; }

void SaveSystemJson::CheckSettableKey(std::string_view key, const SavedToFileCallback& callback) {
    if (key.empty()) {
        Tell(callback, false);
        ThrowKeyMustHaveAValue();
    }
    if (IsReserved(key)) {
        Tell(callback, false);
        throw std::invalid_argument(std::string(key) + " is reserved for SaveSystem and cannot be set by user");
    }
}

void SaveSystemJson::StoreValueText(std::string_view key, std::string text, SaveMode saveMode,
                                    SavedToFileCallback callback) {
    // A known key takes the new text in place; a key string is built only for a new one. The
    // change stays in data_ even when SaveData then declines to write.
    auto it = data_.find(key);
    if (it == data_.end()) data_.emplace(std::string(key), std::move(text));
    else it->second = std::move(text);
    SaveData(saveMode, std::move(callback));
}

void SaveSystemJson::ReportUnreadableValue(std::string_view key, std::string_view reason) const {
    engine::Log::Warning(std::string(kLogPrefix) + "Save file '" + path_ + "': value of key '" + Shorten(key) +
                         "' is unreadable (" + Shorten(reason) + "); using the default");
}

void SaveSystemJson::RemoveKey(std::string_view key, SaveMode saveMode, SavedToFileCallback callback) {
    if (IsReserved(key)) {
        Tell(callback, false);
        throw std::invalid_argument(std::string(key) + " is reserved for SaveSystem and cannot be removed by user");
    }
    if (key.empty()) {
        Tell(callback, false);
        ThrowKeyMustHaveAValue();
    }
    auto it = data_.find(key);
    if (it == data_.end()) {
        Tell(callback, false);
        return;
    }
    data_.erase(it);
    SaveData(saveMode, std::move(callback));
}

void SaveSystemJson::RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode,
                                SavedToFileCallback callback) {
    bool removed = false;
    for (const std::string& key : keys) {
        if (key.empty()) ThrowKeyMustHaveAValue();
        if (IsReserved(key)) {
            Tell(callback, false);
            throw std::invalid_argument(key + " is reserved for SaveSystem and cannot be removed by user");
        }
        // The erase must stand on the left: with removed first, the short circuit would skip every
        // erase after the first hit.
        removed = data_.erase(key) > 0 || removed;
    }
    if (removed) SaveData(saveMode, std::move(callback));
}

void SaveSystemJson::RemoveAllData(SavedToFileCallback callback) {
    // The reserved keys go too, so NextVersion finds no counter and starts it at 0.
    data_.clear();
    SaveData(SaveMode::Force, std::move(callback));
}

// A last save time of 0 means no write has been recorded, so the first save is not held back. With
// a write at 10.0 s and a 1 s cooldown, a request at 10.6 s is inside it and one at 11.0 s is not.
bool SaveSystemJson::InCooldown() const {
    return lastSaveTime_ > 0 && saveCooldown_ &&
           engine::Time::unscaledTimeAsDouble() < lastSaveTime_ + saveCooldownFrequency_;
}

std::string SaveSystemJson::NextVersion() const {
    auto it = data_.find(kVersionSaveKey);
    if (it == data_.end()) return "0";
    const std::string& text = it->second;
    int32_t version = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // must be checked too: "41" gives "42", but "12a" restarts at "0". INT32_MAX is turned away
    // before the addition below could overflow.
    if (error != std::errc() || end != text.data() + text.size() || version == INT32_MAX) {
        // A counter edited into something else, or run to its end, starts again.
        engine::Log::Warning(std::string(kLogPrefix) + "Save file '" + path_ + "': save counter '" + Shorten(text) +
                             "' is not a counter; restarting it at 0");
        return "0";
    }
    return std::to_string(version + 1);
}

// Inside the cooldown only Force writes; outside it, any mode but Skip does.
void SaveSystemJson::SaveData(SaveMode saveMode, SavedToFileCallback callback) {
    // A refused save is not retried: its change stays in memory and goes out with the next write.
    if (InCooldown() ? saveMode != SaveMode::Force : saveMode == SaveMode::Skip) return;

    // Stamped only once the write is certain to be tried, so a refused save does not advance the
    // counter.
    data_.insert_or_assign(std::string(kTimeStampSaveKey), FormatTimestamp(localTime_()));
    data_.insert_or_assign(std::string(kVersionSaveKey), NextVersion());
    isEmptySave_ = false;

    // Each member is a string that holds JSON text: a stored number 5 appears as "5", and a stored
    // text keeps its own quotes, escaped. This is the flat shape FlatObjectReader accepts on the
    // next load.
    nlohmann::json document(nlohmann::json::value_t::object);
    for (const auto& [key, text] : data_) document[key] = text;
    // Keys come from callers and may hold stray bytes; a replacement character keeps the file writable.
    std::string bytes = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!engine::files::IsDirectory(folder_)) engine::files::CreateDirectories(folder_);
    engine::files::WriteAtomic(path_, bytes);

    Tell(callback, true);
    if (saveCooldown_) lastSaveTime_ = engine::Time::unscaledTimeAsDouble();
    if (useHash_) WriteDigest(bytes);
}

void SaveSystemJson::WriteDigest(const std::string& fileBytes) {
    // The bytes just written are the bytes on disk: the replacement was atomic.
    engine::crypto::Md5Digest digest = engine::crypto::HmacMd5(digestKey_, fileBytes);
    SaveSystemJson digestFile(DigestFileOptions());
    // This is an ordinary save, so the digest file carries a counter and time stamp of its own.
    // Normal is enough because that instance has no cooldown.
    digestFile.SetValue(kHashKey, engine::crypto::Base64Encode(digest), SaveMode::Normal);
}

}  // namespace game
