/*
 * Keeps one listener for page visibility and one for a restored WebGL context, which the page's
 * script reaches through two exported C functions, and passes sync and finish requests the other
 * way through Module.
 */
#include "engine_backend/web/browser_page.h"

#include <emscripten.h>

#include <utility>

namespace engine {
namespace {

// Built on the first call, so it exists whichever side asks first.
std::function<void(bool)>& VisibilityListener() {
    static std::function<void(bool)> listener;
    return listener;
}

std::function<bool()>& ContextRestoredListener() {
    static std::function<bool()> listener;
    return listener;
}

}  // namespace

// The page's script finds these through Module (web/shell.html).
extern "C" EMSCRIPTEN_KEEPALIVE void tn_page_visibility(int visible) {
    if (VisibilityListener()) VisibilityListener()(visible != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE int tn_page_context_restored() {
    // Without a listener the page gets 0, the same as a failed restore.
    return ContextRestoredListener() && ContextRestoredListener()() ? 1 : 0;
}

void BrowserPage::SetContextRestoredListener(std::function<bool()> listener) {
    ContextRestoredListener() = std::move(listener);
}

void BrowserPage::SetVisibilityListener(std::function<void(bool visible)> listener) {
    VisibilityListener() = std::move(listener);
}

void BrowserPage::SyncData() {
    MAIN_THREAD_EM_ASM({ Module.tnSyncData(); });
}

void BrowserPage::Finish(int exitCode, const std::string& reportJson) {
    // The call waits for the script, so the string's pointer stays valid while it is read.
    MAIN_THREAD_EM_ASM({ Module.tnFinish($0, UTF8ToString($1)); }, exitCode, reportJson.c_str());
}

}  // namespace engine
