/*
 * Fetches the remote variables once and answers readers from the result. GetValue looks a key up
 * directly when the values are loaded and otherwise queues the request; FetchComplete stores the
 * values, applies the marker files and then drains the queue. The two flags lead from idle through
 * loading to loaded, and loaded is final.
 */
#include "framework/ab_manager.h"

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace game {

std::string ABManager::DebugMarkerPath() {
    return engine::files::PersistentDataPath() + "/" + kDebugMarkerFile;
}

std::string ABManager::DebugDisabledMarkerPath() {
    return engine::files::PersistentDataPath() + "/" + kDebugDisabledMarkerFile;
}

RemoteValues ABManager::DefaultValues() {
    return RemoteValues{{"adDelay", RemoteValue(60)}, {"features", ""}};
}

ABManager::ABManager(IRemoteConfigService& remoteConfig) : remoteConfig_(remoteConfig) {}

void ABManager::Construct(std::string debugFeatures) {
    debugFeatures_ = std::move(debugFeatures);
    LoadRemoteVars();
}

void ABManager::GetValue(const std::string& key, ValueCallback callback, RemoteValue defaultValue) {
    if (loaded_) {
        Lookup(key, callback, defaultValue);
        return;
    }
    queue_.push_back([this, key, callback = std::move(callback), defaultValue = std::move(defaultValue)] {
        Lookup(key, callback, defaultValue);
    });
    // The request is queued before the fetch starts, so even a fetch that completes inside this
    // call answers it.
    if (!loading_) LoadRemoteVars();
}

void ABManager::Lookup(const std::string& key, const ValueCallback& callback,
                       const RemoteValue& defaultValue) const {
    if (!callback) return;
    const RemoteValue* stored = values_.Find(key);
    callback(stored ? *stored : defaultValue);
}

void ABManager::LoadRemoteVars() {
    // One fetch per run: the values stay fixed once they are known.
    if (loading_ || loaded_) return;
    // Set before FetchValues, because a completion inside that call clears it again.
    loading_ = true;
    values_ = DefaultValues();
    remoteConfig_.SetDefaultValues(values_);
    // The shared flag dies with the manager, so a late completion fails to lock it and never
    // touches the destroyed object.
    std::weak_ptr<bool> alive = alive_;
    remoteConfig_.FetchValues([this, alive] {
        if (alive.lock()) FetchComplete();
    });
}

void ABManager::FetchComplete() {
    if (loaded_) return;
    values_ = remoteConfig_.GetValuesDictionary();
    for (const auto& [key, value] : values_)
        engine::Log::Info(key + " : " + value.ToString() + " - " + value.TypeName());
    if (engine::files::Exists(DebugMarkerPath())) values_.Set("features", debugFeatures_);
    // Comes second so that the disabling marker overrides the other.
    if (engine::files::Exists(DebugDisabledMarkerPath())) values_.Set("features", "");
    loaded_ = true;
    loading_ = false;

    std::vector<std::function<void()>> waiting;
    // With loaded_ already set and the queue emptied, a callback that calls GetValue is answered
    // at once and does not alter the list being walked.
    waiting.swap(queue_);
    // One reader's fault must not keep the others waiting for ever.
    for (auto& action : waiting) engine::EngineLoop::Guard(nullptr, "A/B value callback", action);
}

}  // namespace game
