#pragma once
// The desktop stand-in for the remote-config service: serves a JSON object of values from a file after a
// simulated fetch of a few frames. Any fault in the file (missing, not JSON, not an object, a value that is
// not a scalar or does not match its default's kind) leaves the defaults in force, with one warning that
// names the file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/loop_hook.h"
#include "services/remote_config_service.h"

namespace game {

/// Local remote-config service reading --remote-config FILE, or remote_config.json in the data folder.
class LocalRemoteConfigService final : public IRemoteConfigService {
public:
    /// Frames a fetch takes, counted from the frame of the request.
    static constexpr int kFetchFrames = 3;
    static constexpr const char* kDefaultFileName = "remote_config.json";

    /// `file`: the file given on the command line, which must exist; without one, the data folder's
    /// remote_config.json is read if present (its absence is the normal case and no fault).
    explicit LocalRemoteConfigService(engine::EngineLoop& loop,
                                      std::optional<std::string> file = std::nullopt,
                                      int fetchFrames = kFetchFrames);

    void SetDefaultValues(RemoteValues defaultValues) override;
    void FetchValues(std::function<void()> onComplete) override;
    RemoteValues GetValuesDictionary() const override;

    bool fetching() const { return !waiting_.empty(); }
    /// The file the next fetch reads.
    std::string path() const;

    /// Parses the text of a remote-config file and checks it against the defaults: a JSON object whose
    /// values are text, numbers or booleans (numbers become doubles), each of the same kind as the
    /// default of its key. On a fault returns nothing and sets `error` to a sentence naming the key.
    static std::optional<RemoteValues> Parse(std::string_view text, const RemoteValues& defaults,
                                             std::string& error);

private:
    void OnFrame();
    void Complete();

    std::optional<std::string> file_;
    int fetchFrames_;
    RemoteValues defaults_;
    RemoteValues fetched_;
    std::vector<std::function<void()>> waiting_;
    int requestFrame_ = 0;
    LoopHook hook_;
};

}  // namespace game
