/*
 * Keeps the texts in a table fetched from the engine's context on every call, so registering,
 * loading and clearing share one map.
 */
#include "framework/resources.h"

#include <map>
#include <utility>

#include "engine/core/context.h"

namespace game {
namespace {
struct ResourceTable {
    std::map<std::string, std::string, std::less<>> texts;
    void ResetForTests() { texts.clear(); }
};
ResourceTable& Table() { return engine::Context::Get<ResourceTable>(); }
}  // namespace

void Resources::Register(const std::string& path, std::string text) {
    Table().texts[path] = std::move(text);
}

std::optional<std::string> Resources::Load(const std::string& path) {
    const auto& texts = Table().texts;
    auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    // Returns a copy, so a later Register or Clear does not disturb the caller's text.
    return it->second;
}

void Resources::Clear() {
    Table().texts.clear();
}

}  // namespace game
