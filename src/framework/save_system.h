#pragma once
// The framework's key-value save file: one JSON object in the persistent data folder whose members hold the
// JSON text of stored values, stamped with a save counter ("_v") and the local time ("_timestamp") on every
// write, and sealed by an HMAC-MD5 digest kept in a second file beside it ("<name>_hash"). A damaged file
// loads as empty data with one warning; a digest mismatch is only reported. Writes can be rate-limited by a
// cooldown on real time; a save mode forces or skips a write.

#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// How a save request treats the cooldown: Normal obeys it, Force writes anyway, Skip never writes.
enum class SaveMode : int32_t { Normal = 0, Force = 1, Skip = 2 };

/// Told true when the data reached the file, false when the operation refused the request.
using SavedToFileCallback = std::function<void(bool)>;

/// A stored value that cannot be read as the requested type (too deeply nested, or out of its range).
class SaveValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace save_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
bool IsNull(const T& value) {
    if constexpr (IsOptional<T>::value) return !value.has_value();
    else return false;
}

template <class T>
nlohmann::json ToJson(const T& value) {
    if constexpr (IsOptional<T>::value) return value ? ToJson(*value) : nlohmann::json(nullptr);
    else return nlohmann::json(value);
}

/// Parses a stored value's text; throws nlohmann::json::exception or SaveValueError.
nlohmann::json ParseValueText(const std::string& text);
/// Throws SaveValueError when the number does not fit the arithmetic type (a cast would be undefined).
void CheckNumberFits(const nlohmann::json& value, bool integral, bool isSigned, double lowest, double highest);
std::string TypeName(const std::type_info& type);

template <class T>
T FromJson(const nlohmann::json& value) {
    if constexpr (IsOptional<T>::value) {
        return T(FromJson<typename T::value_type>(value));
    } else {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            CheckNumberFits(value, std::is_integral_v<T>, std::is_signed_v<T>,
                            static_cast<double>(std::numeric_limits<T>::lowest()),
                            static_cast<double>(std::numeric_limits<T>::max()));
        }
        return value.get<T>();
    }
}
}  // namespace save_detail

/// A key-value store of JSON-serialisable values kept in one file; reserved keys belong to the store.
class ISaveSystem {
public:
    virtual ~ISaveSystem() = default;

    /// The stored value of `key` as a T, or `defaultValue` when it is not stored, is JSON null, or does not
    /// read as a T (then one warning names the file and key). With a null default (an empty std::optional)
    /// an unreadable value throws instead, and a null one throws std::runtime_error.
    /// Throws std::invalid_argument("Key must have a value") for an empty key. Reserved keys can be read.
    template <class T>
    T GetValue(std::string_view key, T defaultValue = T{}) const {
        const std::string* text = FindValueText(key);
        if (!text) return defaultValue;
        try {
            nlohmann::json parsed = save_detail::ParseValueText(*text);
            if (!parsed.is_null()) return save_detail::FromJson<T>(parsed);
        } catch (const nlohmann::json::exception& e) {
            if (save_detail::IsNull(defaultValue)) throw;
            ReportUnreadableValue(key, e.what());
            return defaultValue;
        } catch (const SaveValueError& e) {
            if (save_detail::IsNull(defaultValue)) throw;
            ReportUnreadableValue(key, e.what());
            return defaultValue;
        }
        if (save_detail::IsNull(defaultValue)) {
            throw std::runtime_error("Trying to get value of type " + save_detail::TypeName(typeid(T)) +
                                     " from save system. The saved value and default value was null");
        }
        return defaultValue;
    }

    /// Stores the JSON text of `value` under `key`, then SaveData(saveMode, callback). An empty or reserved
    /// key calls the callback with false and throws std::invalid_argument.
    template <class T>
    void SetValue(std::string_view key, const T& value, SaveMode saveMode = SaveMode::Normal,
                  SavedToFileCallback savedToFileCallback = {}) {
        CheckSettableKey(key, savedToFileCallback);
        StoreValueText(key, save_detail::ToJson(value).dump(), saveMode, std::move(savedToFileCallback));
    }

    /// Removes a stored key and saves; a key that is not stored calls the callback with false and writes
    /// nothing. A reserved or empty key calls the callback with false and throws std::invalid_argument.
    virtual void RemoveKey(std::string_view key, SaveMode saveMode = SaveMode::Normal,
                           SavedToFileCallback savedToFileCallback = {}) = 0;
    /// Removes the stored ones of `keys` in order, then saves once if any was removed. An empty key throws
    /// at once (no callback); a reserved one calls the callback with false and throws. Keys removed before a
    /// failing one stay removed in memory, unsaved.
    virtual void RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode = SaveMode::Normal,
                            SavedToFileCallback savedToFileCallback = {}) = 0;
    /// Empties the data and force-saves: the file keeps only "_timestamp" and "_v" = "0".
    virtual void RemoveAllData(SavedToFileCallback savedToFileCallback = {}) = 0;
    /// Whether `key` is stored; throws std::invalid_argument for an empty key.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Writes the file unless the cooldown or the mode says not to (then the callback is not called).
    virtual void SaveData(SaveMode saveMode = SaveMode::Normal, SavedToFileCallback savedToFileCallback = {}) = 0;

protected:
    /// The stored JSON text of `key`, or null; throws std::invalid_argument for an empty key.
    virtual const std::string* FindValueText(std::string_view key) const = 0;
    /// Calls the callback with false and throws std::invalid_argument unless `key` may be set.
    virtual void CheckSettableKey(std::string_view key, const SavedToFileCallback& callback) = 0;
    /// Stores the JSON text of a value under a checked key, then saves.
    virtual void StoreValueText(std::string_view key, std::string text, SaveMode saveMode,
                                SavedToFileCallback callback) = 0;
    /// One warning naming the file and the key whose value could not be read.
    virtual void ReportUnreadableValue(std::string_view key, std::string_view reason) const = 0;
};

/// Settings of a SaveSystemJson (the game's: "SaveData", cooldown on at 1 s, hashing on).
struct SaveSystemOptions {
    /// The digest key the game ships with. It is a setting: writing and checking must use the same value,
    /// and changing it makes every existing save fail its check (which is only reported).
    static constexpr int32_t kGameDigestKey = 1471962083;

    std::string fileName = "SaveData";
    bool saveCooldown = false;
    /// Minimum real seconds between two written Normal saves while saveCooldown is on.
    float saveCooldownFrequency = 1.0f;
    bool useHash = true;
    /// Told the digest check's result when an existing file is loaded with hashing on.
    std::function<void(bool)> saveDataValid;
    /// Keys the HMAC as the ASCII decimal text of this number. Never logged.
    int32_t digestKey = kGameDigestKey;
    /// Folder of the file; empty means engine::files::PersistentDataPath() at construction.
    std::string folder;
    /// Local date and time for "_timestamp"; empty means the system clock (tests pass a fixed one).
    std::function<std::tm()> localTime;
};

/// The JSON save file with its digest file; loads and checks the file in the constructor.
class SaveSystemJson final : public ISaveSystem {
public:
    static constexpr std::string_view kTimeStampSaveKey = "_timestamp";
    static constexpr std::string_view kVersionSaveKey = "_v";
    using Data = std::map<std::string, std::string, std::less<>>;

    SaveSystemJson() : SaveSystemJson(SaveSystemOptions{}) {}
    explicit SaveSystemJson(SaveSystemOptions options);

    void RemoveKey(std::string_view key, SaveMode saveMode = SaveMode::Normal,
                   SavedToFileCallback savedToFileCallback = {}) override;
    void RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode = SaveMode::Normal,
                    SavedToFileCallback savedToFileCallback = {}) override;
    void RemoveAllData(SavedToFileCallback savedToFileCallback = {}) override;
    bool HasKey(std::string_view key) const override;
    void SaveData(SaveMode saveMode = SaveMode::Normal, SavedToFileCallback savedToFileCallback = {}) override;

    /// The folder, "/", the file name.
    const std::string& Path() const { return path_; }
    /// The digest file beside it: Path() followed by "_hash".
    std::string DigestPath() const { return path_ + "_hash"; }
    /// True after the constructor found no file and created an empty one; false after the first write.
    bool IsEmptySave() const { return isEmptySave_; }
    /// Key to JSON text of each stored value; the reserved keys hold plain text.
    const Data& SavedData() const { return data_; }
    /// Whether the file on disk matches its digest (true for an empty file).
    bool IsSaveDataValid() const;

    /// "MM/dd/yyyy HH:mm:ss", e.g. "05/17/2023 14:03:22".
    static std::string FormatTimestamp(const std::tm& local);
    static bool IsReserved(std::string_view key);

protected:
    const std::string* FindValueText(std::string_view key) const override;
    void CheckSettableKey(std::string_view key, const SavedToFileCallback& callback) override;
    void StoreValueText(std::string_view key, std::string text, SaveMode saveMode,
                        SavedToFileCallback callback) override;
    void ReportUnreadableValue(std::string_view key, std::string_view reason) const override;

private:
    void LoadData(const std::function<void(bool)>& saveDataValid);
    bool IsDataValid(const std::optional<std::string>& bytes) const;
    bool InCooldown() const;
    std::string NextVersion() const;
    void WriteDigest(const std::string& fileBytes);
    SaveSystemOptions DigestFileOptions() const;

    std::string fileName_;
    std::string folder_;
    std::string path_;
    bool saveCooldown_;
    double saveCooldownFrequency_;
    bool useHash_;
    std::string digestKey_;
    std::function<std::tm()> localTime_;
    double lastSaveTime_ = 0;  // real seconds since start-up of the last write with the cooldown on
    bool isEmptySave_ = false;
    Data data_;
};

}  // namespace game
