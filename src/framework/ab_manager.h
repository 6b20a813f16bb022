#pragma once
// Remote A/B variables for the whole game. One fetch per run: readers ask with a callback and a default
// and are answered at once when the values are known, otherwise in request order when the fetch ends.
// Two marker files in the data folder force the "features" text for testers: "ABTESTDEBUG" sets it to
// the debug features text, "ABTESTDEBUG_DISABLED" empties it (and wins when both exist).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/remote_config_service.h"

namespace game {

/// The game's single source of remote A/B variables ("features", "adDelay", skin keys).
class ABManager {
public:
    using ValueCallback = std::function<void(const RemoteValue&)>;

    static constexpr const char* kDebugMarkerFile = "ABTESTDEBUG";
    static constexpr const char* kDebugDisabledMarkerFile = "ABTESTDEBUG_DISABLED";
    /// Markers' full paths in the current data folder.
    static std::string DebugMarkerPath();
    static std::string DebugDisabledMarkerPath();

    /// The defaults handed to the remote-config service, in this order.
    static RemoteValues DefaultValues();

    /// `remoteConfig` must outlive the manager.
    explicit ABManager(IRemoteConfigService& remoteConfig);
    ABManager(const ABManager&) = delete;
    ABManager& operator=(const ABManager&) = delete;

    /// Injection entry: keeps the features text forced by the debug marker and starts the fetch.
    void Construct(std::string debugFeatures);

    /// Calls `callback` exactly once with the value under `key`, or `defaultValue` when there is none:
    /// inside this call once loaded, else from the fetch's completion (starting the fetch if needed).
    void GetValue(const std::string& key, ValueCallback callback, RemoteValue defaultValue);

    bool loaded() const { return loaded_; }
    bool loading() const { return loading_; }
    /// The values in force (the defaults while loading).
    const RemoteValues& values() const { return values_; }

private:
    void LoadRemoteVars();
    void FetchComplete();
    void Lookup(const std::string& key, const ValueCallback& callback, const RemoteValue& defaultValue) const;

    IRemoteConfigService& remoteConfig_;
    RemoteValues values_;
    bool loaded_ = false;
    bool loading_ = false;
    std::string debugFeatures_;
    std::vector<std::function<void()>> queue_;
    // The fetch may end after the manager is gone (end of a scene); its callback checks this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
