/*
 * Loads the build number from a JSON resource on first use and keeps the result in the engine
 * context. Instance falls back to number 0 on missing or unusable text, and ResetForTests drops
 * the held object.
 */
#include "framework/build_number_container.h"

#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "framework/resources.h"

namespace game {
namespace {
struct HeldContainer {
    std::unique_ptr<BuildNumberContainer> instance;
    void ResetForTests() { instance.reset(); }
};
}  // namespace

std::unique_ptr<BuildNumberContainer>& BuildNumberContainer::Held() {
    return engine::Context::Get<HeldContainer>().instance;
}

std::string BuildNumberContainer::ResourceText(int32_t buildNumber) {
    return nlohmann::json{{"buildNumber", buildNumber}}.dump();
}

BuildNumberContainer& BuildNumberContainer::Instance() {
    std::unique_ptr<BuildNumberContainer>& held = Held();
    if (held) return *held;
    // Stored before loading, so a failed load is kept too and is neither repeated nor logged
    // again.
    held = std::make_unique<BuildNumberContainer>();
    bool found = false;
    if (std::optional<std::string> text = Resources::Load(kResourcePath)) {
        // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object
        // test.
        const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("buildNumber") && j["buildNumber"].is_number_integer()) {
            // Read as 64 bits so that the range is checked before narrowing: 3000000000 is
            // refused, not wrapped to a negative number.
            const auto n = j["buildNumber"].get<int64_t>();
            if (n >= 0 && n <= INT32_MAX) {
                held->_buildNumber = static_cast<int32_t>(n);
                found = true;
            }
        }
        if (!found) engine::Log::Warning(std::string("VANDREL LITE: the build number asset cannot be read: ") + *text);
    }
    if (!found) engine::Log::Info("VANDREL LITE: There's no build number container. Creating a new one.");
    return *held;
}

void BuildNumberContainer::ResetForTests() {
    Held().reset();
}

}  // namespace game
