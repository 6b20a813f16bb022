#pragma once
// Typed values that persist themselves: each owns one small file named after its key in the folder
// <persistent data>/<context> (context "save6"), writes it on every assignment (atomic replace: a crash
// never leaves a half-written file), caches the value after the first read, and notifies its observers of
// every assignment, equal or not.
//
// A file that exists but does not hold a JSON value of the expected type (empty, cut short, NUL-filled,
// wrong type, absurdly nested), or a value outside the key's domain, reads as the default (or the clamped
// value) with one warning line naming the file, and that is written back, as for a missing file: the next
// start reads a good file and does not warn again. Only regular files of at most 1 MB are read: anything
// else (a folder, a FIFO, a device, a huge file) is refused with one warning and reads as the default.
// A write that fails (a full disk, a folder in the way) keeps the value in memory and warns once per key
// until a write of that key succeeds again; the game plays on and the failures are counted.
//
// Assignments made while a SaveTransaction is open are held back and reach the disk together when it
// commits (see save_transaction.h).
//
// A file path stays registered for the rest of the process, so each key can be owned by one instance
// only. Tests that make the same key twice point files::SetPersistentDataPath at a fresh folder first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/reactive/observer.h"

namespace game {

/// Read access to a saved value, for callers that may read but not assign.
template <class T>
class IReadonlySavedValue {
public:
    virtual ~IReadonlySavedValue() = default;
    /// The value; the first read loads the file (and may write it, see SavedValue).
    virtual const T& Value() = 0;
};

/// The file text of each supported value type: JSON with the serializer's default settings.
namespace saved_value_codec {
std::string Encode(int32_t value);
std::string Encode(bool value);
std::string Encode(const engine::DateTime& value);
std::string Encode(const std::vector<std::string>& value);
/// False, with the reason in `why`, when the text is not a JSON value of the type.
bool Decode(std::string_view text, int32_t& out, std::string& why);
bool Decode(std::string_view text, bool& out, std::string& why);
bool Decode(std::string_view text, engine::DateTime& out, std::string& why);
bool Decode(std::string_view text, std::vector<std::string>& out, std::string& why);
/// Short type names (the key of a value made without one).
inline const char* TypeName(const int32_t*) {
    return "int";
}
inline const char* TypeName(const bool*) {
    return "bool";
}
inline const char* TypeName(const engine::DateTime*) {
    return "DateTime";
}
inline const char* TypeName(const std::vector<std::string>*) {
    return "vector";
}
}  // namespace saved_value_codec

template <class T = void>
class SavedValue;

/// What all saved values share: the folder they live in, the registry that keeps two instances from
/// owning one file, and the reset that wipes them all. Written SavedValue<> in code.
template <>
class SavedValue<void> {
public:
    /// The persistent data folder, "/", then the context.
    static std::string ContextPath();
    /// Changes whenever ContextPath would give another folder.
    static uint64_t PathStamp();
    static const std::string& Context() { return context; }
    /// Every path computed afterwards lies in the new folder.
    static void SetContext(std::string newContext);
    /// Deletes the context folder with everything in it, all at once (it is renamed away first, so a
    /// kill midway leaves either every value or none); every value then reads as its default.
    static void Reset();
    /// Removes what a Reset cut short left behind. Run at start-up before any value is read.
    static void CleanUpInterruptedReset();
    /// The largest value file that is read.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;
    /// Value writes that failed since the process started (each failed assignment counts).
    static int64_t FailedWrites() { return failedWrites; }

protected:
    SavedValue() = default;
    /// Throws std::logic_error "This file is already in use!" when the path is owned already.
    static void Register(const std::string& path);
    /// The file's text; nothing when there is no file or, with a warning, when it cannot be used.
    /// `replaceable` turns false when a write could not replace what lies there (a folder).
    static std::optional<std::string> ReadExisting(const std::string& path, bool& replaceable);
    /// Creates the folder and replaces the file, or holds the text back for the open SaveTransaction. A
    /// failure is counted and warned about once per path until that path is written again.
    static void Write(const std::string& path, const std::function<std::string()>& encode);
    static void WarnBadFile(const std::string& path, const char* typeName, const std::string& why);
    static void WarnOutOfDomain(const std::string& path, std::string_view text, const std::string& used);

    friend class SaveTransaction;
    /// Texts held back by the open transaction, by path; null when none is open.
    static std::vector<std::pair<std::string, std::string>>* pending;
    static std::set<std::string> OpenHandles;
    static std::set<std::string> failingPaths;
    static int64_t failedWrites;
    static std::string context;
    static int32_t resetVersion;
    static uint64_t pathStamp;
    static std::string stampedDataPath;  // the data folder pathStamp was taken for
};

/// A persisted, cached, observable value with one file per key (int, bool, DateTime, list of text).
template <class T>
class SavedValue : public SavedValue<void>, public IReadonlySavedValue<T>, public engine::IObservable<T> {
    struct Observers {
        std::vector<engine::ObserverPtr<T>> list;
        std::shared_ptr<const std::vector<engine::ObserverPtr<T>>> copy;  // snapshot while notifying
    };

public:
    /// Disposing it removes the observer; every disposal runs the removal again.
    class ObserverHandle final : public engine::IDisposable {
    public:
        explicit ObserverHandle(std::function<void()> cb) : callback(std::move(cb)) {}
        void Dispose() override {
            if (callback) callback();
        }
        std::function<void()> callback;
    };

    /// Owns the file `id`; throws std::logic_error "This file is already in use!" when another instance
    /// owns it. Nothing is read or written yet.
    explicit SavedValue(std::string id, T defaultValue = T{})
        : id(std::move(id)), defaultValue(std::move(defaultValue)) {
        Register(Path());
    }
    /// Keyed by the short name of T; registers nothing.
    SavedValue() : id(saved_value_codec::TypeName(static_cast<const T*>(nullptr))), defaultValue{} {}
    SavedValue(const SavedValue&) = delete;
    SavedValue& operator=(const SavedValue&) = delete;

    /// ContextPath, "/", then the key; made again only once the data folder or the context changed, so
    /// that a value saved at every birth allocates nothing.
    const std::string& Path() const {
        if (const uint64_t stamp = PathStamp(); myPathStamp != stamp) {
            myPath = ContextPath() + "/" + id;
            myPathStamp = stamp;
        }
        return myPath;
    }
    const std::string& Id() const { return id; }

    /// The cached value; the first read (and the first after Reset) loads the file and assigns what it
    /// holds, which writes it back and notifies; with no file or a bad one the default is assigned.
    const T& Value() override {
        if (myResetVersion != resetVersion) {
            cached = false;
            myResetVersion = resetVersion;
        }
        if (cached) return cachedValue;
        const std::string path = Path();
        bool replaceable = true;
        if (std::optional<std::string> text = ReadExisting(path, replaceable)) {
            T parsed{};
            std::string why;
            if (saved_value_codec::Decode(*text, parsed, why)) {
                if (domain && !domain(parsed)) WarnOutOfDomain(path, *text, saved_value_codec::Encode(parsed));
                SetValue(std::move(parsed));
                return cachedValue;
            }
            WarnBadFile(path, saved_value_codec::TypeName(static_cast<const T*>(nullptr)), why);
        }
        if (!replaceable) {
            // Writing back would only fail, and warn, once more; the default lives in memory.
            cachedValue = defaultValue;
            cached = true;
            myResetVersion = resetVersion;
            return cachedValue;
        }
        SetValue(defaultValue);
        return cachedValue;
    }
    operator const T&() { return Value(); }

    /// What a read file may hold: the function returns false when it had to change the value (to the
    /// default, or clamped into range). Set before the first read.
    void SetDomain(std::function<bool(T&)> inDomain) { domain = std::move(inDomain); }

    /// Writes the file, caches the value and delivers it to every observer, also when it is unchanged.
    void SetValue(T value) {
        Write(Path(), [&value] { return saved_value_codec::Encode(value); });
        cachedValue = value;
        cached = true;
        myResetVersion = resetVersion;
        if (!observers) return;
        if (!observers->copy)
            observers->copy = std::make_shared<const std::vector<engine::ObserverPtr<T>>>(observers->list);
        // A local hold on the snapshot: observers may (un)subscribe while it is walked.
        const auto snapshot = observers->copy;
        for (const auto& observer : *snapshot) observer->OnNext(value);
    }

    using engine::IObservable<T>::Subscribe;
    /// Adds the observer and delivers the current value to it at once. On a value not read yet that
    /// first read already notifies the new observer, so it receives the value twice.
    engine::DisposablePtr Subscribe(engine::ObserverPtr<T> observer) override {
        if (!observer) throw std::invalid_argument("SavedValue::Subscribe needs an observer");
        if (!observers) observers = std::make_shared<Observers>();
        observers->list.push_back(observer);
        observers->copy.reset();
        observer->OnNext(Value());
        // Weak: disposing after the value is gone does nothing.
        return std::make_shared<ObserverHandle>([weak = std::weak_ptr<Observers>(observers), observer] {
            std::shared_ptr<Observers> o = weak.lock();
            if (!o) return;
            for (auto it = o->list.begin(); it != o->list.end(); ++it)
                if (*it == observer) {
                    o->list.erase(it);
                    break;
                }
            o->copy = std::make_shared<const std::vector<engine::ObserverPtr<T>>>(o->list);
        });
    }

private:
    std::string id;
    T defaultValue;
    std::function<bool(T&)> domain;
    bool cached = false;
    T cachedValue{};
    int32_t myResetVersion = 0;
    mutable std::string myPath;
    mutable uint64_t myPathStamp = 0;  // PathStamp starts at 1: the first use makes the path
    std::shared_ptr<Observers> observers;  // absent until the first Subscribe
};

}  // namespace game
