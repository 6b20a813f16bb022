#pragma once
// What the game asks of the remote-configuration service: defaults, one fetch, the values in force.

#include <functional>

#include "services/remote_value.h"

namespace game {

/// The outside service that delivers remote A/B variables. Main thread only.
class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;

    /// The values in force until a fetch brings others, and for every key a fetch leaves out.
    virtual void SetDefaultValues(RemoteValues defaultValues) = 0;
    /// Starts a fetch. `onComplete` runs exactly once, on a later frame, also when the fetch fails
    /// (the defaults are then in force).
    virtual void FetchValues(std::function<void()> onComplete) = 0;
    /// The values in force: fetched values over the defaults.
    virtual RemoteValues GetValuesDictionary() const = 0;
};

}  // namespace game
