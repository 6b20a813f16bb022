#pragma once
// The build number of the program, as the build process wrote it into the resource "Vandrel/BuildNumber"
// (a JSON object {"buildNumber": N}); the debug options panel shows it.

#include <cstdint>
#include <memory>
#include <string>

namespace game {

/// The build-number asset, loaded once.
class BuildNumberContainer {
public:
    static constexpr const char* kResourcePath = "Vandrel/BuildNumber";
    /// The resource text the build writes for `buildNumber`.
    static std::string ResourceText(int32_t buildNumber);

    /// The loaded asset; the first call loads it, or, when the program has none (or it cannot be read),
    /// logs that and makes an empty one (build number 0).
    static BuildNumberContainer& Instance();
    int32_t BuildNumber() const { return _buildNumber; }

    /// Forgets the loaded asset, so that the next Instance() loads again.
    static void ResetForTests();

private:
    int32_t _buildNumber = 0;
    static std::unique_ptr<BuildNumberContainer>& Held();
};

}  // namespace game
