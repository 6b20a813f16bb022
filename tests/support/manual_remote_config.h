#pragma once
// A remote-config stand-in for tests: it serves `defaults` overlaid with `remote`, and a fetch ends only
// when the test calls Complete().

#include <functional>
#include <utility>
#include <vector>

#include "services/remote_config_service.h"

namespace game::testing {

/// A remote-config service whose fetch completes when Complete() is called.
class ManualRemoteConfig final : public IRemoteConfigService {
public:
    RemoteValues defaults, remote;
    std::vector<std::function<void()>> pending;
    int fetches = 0;

    void SetDefaultValues(RemoteValues values) override { defaults = std::move(values); }
    void FetchValues(std::function<void()> onComplete) override {
        ++fetches;
        pending.push_back(std::move(onComplete));
    }
    RemoteValues GetValuesDictionary() const override {
        RemoteValues values = defaults;
        for (const auto& [key, value] : remote) values.Set(key, value);
        return values;
    }
    /// Ends every fetch asked for so far; a fetch asked for during the callbacks waits for the next call.
    void Complete() {
        auto callbacks = std::move(pending);
        pending.clear();
        for (auto& c : callbacks) c();
    }
};

}  // namespace game::testing
