/*
 * Serves configuration values read from a JSON file after a delay counted in frames. FetchValues
 * only queues a callback; the loop hook runs OnFrame in the input phase, which calls Complete once
 * enough frames have passed. Complete reads the file, has Parse check it against the defaults,
 * replaces fetched_ and then runs the queued callbacks. GetValuesDictionary lays fetched_ over the
 * defaults, so a rejected file leaves just the defaults. The kind check sees the defaults as they
 * are when the fetch completes, not when it was requested.
 */
#include "services/local_remote_config_service.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/files.h"

namespace game {
namespace {
using json = nlohmann::json;

/// Builds the values of a flat JSON object straight from the parser, so nested or huge documents are
/// refused as soon as they show up rather than built first.
class FlatObjectReader final : public nlohmann::json_sax<json> {
public:
    // Filled while parsing, so after a refusal it may hold the keys read up to then; Parse hands
    // it out only on success.
    RemoteValues values;
    std::string error;

    // A handler that returns false makes sax_parse stop and return false as well.
    bool null() override { return Fail("is null"); }
    bool boolean(bool val) override { return Store(val); }
    // Integers are widened to double, so 60 and 60.0 are stored alike.
    bool number_integer(number_integer_t val) override { return Store(static_cast<double>(val)); }
    bool number_unsigned(number_unsigned_t val) override { return Store(static_cast<double>(val)); }
    bool number_float(number_float_t val, const string_t&) override {
        return Store(static_cast<double>(val));
    }
    bool string(string_t& val) override { return Store(RemoteValue(std::move(val))); }
    bool binary(binary_t&) override { return Fail("is binary data"); }
    // Only the outermost object passes. For {"a":{}} the first call sees depth 0 and accepts; the
    // second sees 1 and fails with "key 'a' is an object".
    bool start_object(std::size_t) override {
        if (depth_++ == 0) return true;
        return Fail("is an object");
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            error = "is not a JSON object but an array";
            return false;
        }
        return Fail("is an array");
    }
    bool end_array() override { return true; }
    // Kept until the value arrives: Store files the value under it and Fail names it in the
    // message.
    bool key(string_t& val) override {
        key_ = val;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        error = "is not valid JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    // Depth 0 here means the whole document is a bare scalar such as 42. A repeated key
    // overwrites: {"a":1,"a":2} ends with a = 2.
    bool Store(RemoteValue value) {
        if (depth_ == 0) {
            error = "is not a JSON object";
            return false;
        }
        values.Set(key_, std::move(value));
        return true;
    }
    // Returns false in both cases, so a handler can return its result directly.
    bool Fail(const char* what) {
        if (depth_ == 0)
            error = "is not a JSON object";
        else
            error = "key '" + key_ + "' " + what + "; values must be text, numbers or true/false";
        return false;
    }

    // Number of open objects: 0 outside the top-level object, 1 inside it.
    int depth_ = 0;
    std::string key_;
};

const char* KindName(const RemoteValue& v) {
    return v.isText() ? "text" : v.isNumber() ? "a number" : "true/false";
}

// Compares text, number or boolean rather than the exact type, so an int default of 3 accepts a
// fetched double.
bool SameKind(const RemoteValue& a, const RemoteValue& b) {
    return a.isText() == b.isText() && a.isNumber() == b.isNumber() && a.isBool() == b.isBool();
}
}  // namespace

// At least one frame is enforced, so callbacks run on a later frame than the request. hook_ is the
// last member: the other members exist before OnFrame is registered, and it is destroyed before
// them.
LocalRemoteConfigService::LocalRemoteConfigService(engine::EngineLoop& loop, std::optional<std::string> file,
                                                   int fetchFrames)
    : file_(std::move(file)),
      fetchFrames_(fetchFrames < 1 ? 1 : fetchFrames),
      hook_(loop, engine::LoopPhase::Input, [this] { OnFrame(); }) {}

std::string LocalRemoteConfigService::path() const {
    return file_ ? *file_ : engine::files::PersistentDataPath() + "/" + kDefaultFileName;
}

void LocalRemoteConfigService::SetDefaultValues(RemoteValues defaultValues) {
    defaults_ = std::move(defaultValues);
}

void LocalRemoteConfigService::FetchValues(std::function<void()> onComplete) {
    // A request during a fetch joins it: each caller still gets exactly one call.
    if (waiting_.empty()) requestFrame_ = engine::Time::frameCount();
    // A non-empty waiting_ is also the mark of a running fetch, so an empty callback is queued too
    // and skipped in Complete. With a delay of 3, requests at frames 100 and 102 are both answered
    // at frame 103.
    waiting_.push_back(std::move(onComplete));
}

// Fetched keys that have a default keep the default's position; the others follow at the end.
RemoteValues LocalRemoteConfigService::GetValuesDictionary() const {
    RemoteValues values = defaults_;
    for (const auto& [key, value] : fetched_) values.Set(key, value);
    return values;
}

std::optional<RemoteValues> LocalRemoteConfigService::Parse(std::string_view text,
                                                            const RemoteValues& defaults,
                                                            std::string& error) {
    FlatObjectReader reader;
    bool ok = json::sax_parse(text.begin(), text.end(), &reader);
    if (!ok) {
        error = reader.error.empty() ? "is not valid JSON" : reader.error;
        return std::nullopt;
    }
    for (const auto& [key, value] : reader.values) {
        // A key without a default has nothing to be compared with and is accepted with any scalar
        // kind.
        const RemoteValue* fallback = defaults.Find(key);
        if (fallback && !SameKind(*fallback, value)) {
            error = "key '" + key + "' is " + KindName(value) + " but must be " + KindName(*fallback);
            return std::nullopt;
        }
    }
    return std::move(reader.values);
}

void LocalRemoteConfigService::OnFrame() {
    if (!waiting_.empty() && engine::Time::frameCount() >= requestFrame_ + fetchFrames_) Complete();
}

void LocalRemoteConfigService::Complete() {
    const std::string file = path();
    // Cleared before reading, so a failed fetch falls back to the defaults and not to the values
    // of an earlier fetch.
    fetched_ = RemoteValues{};
    std::string problem;
    if (engine::files::IsDirectory(file)) {
        problem = "is a folder";
    } else if (std::optional<std::string> text = engine::files::ReadAll(file)) {
        if (std::optional<RemoteValues> values = Parse(*text, defaults_, problem)) {
            fetched_ = std::move(*values);
            engine::Log::Info("Remote config: read '" + file + "' (" + std::to_string(fetched_.size()) +
                              " keys)");
        }
    } else if (file_ || engine::files::Exists(file)) {
        // With an explicit file, absence is a fault. Without one, this branch is reached only when
        // the file exists but gave no text.
        problem = engine::files::Exists(file) ? "cannot be read" : "does not exist";
    } else {
        engine::Log::Info("Remote config: no '" + file + "'; the defaults are in force");
    }
    if (!problem.empty())
        engine::Log::Warning("Remote config '" + file + "' " + problem + "; using the defaults");

    // The list is swapped out first because a callback may call FetchValues again. That request
    // then starts a new fetch and does not alter the vector being walked.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(waiting_);
    for (auto& callback : callbacks)
        if (callback) engine::EngineLoop::Guard(nullptr, "remote config callback", [&] { callback(); });
}

}  // namespace game
