#pragma once
// The web page around the browser build (web/shell.html): its data folder kept in IndexedDB, the page's
// hide and show notifications, and the run's end handed to the page's script. Only the browser build
// compiles the implementation.

#include <functional>
#include <string>

namespace engine {

/// What the game asks of the page it runs in.
class BrowserPage {
public:
    /// Where the page mounts the IndexedDB-backed data folder (read from IndexedDB before the program starts).
    static constexpr const char* kDataDir = "/data";

    /// Called when the page is hidden (a tab switch, the phone locked, the tab closing) and shown again; the
    /// page gets no animation frames meanwhile, so the hidden call must save at once.
    static void SetVisibilityListener(std::function<void(bool visible)> listener);
    /// Called when the page's lost WebGL context came back empty; returns false when the game cannot draw
    /// again in it (the page then reloads and the game continues from its save).
    static void SetContextRestoredListener(std::function<bool()> listener);
    /// Copies the data folder to IndexedDB; a request while a copy runs is made once that one ends.
    static void SyncData();
    /// Hands the run's exit code and report (JSON text, or empty) to the page, after a last SyncData.
    static void Finish(int exitCode, const std::string& reportJson);
};

}  // namespace engine
