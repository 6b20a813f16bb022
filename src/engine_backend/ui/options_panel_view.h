#pragma once
// Draws the options panel (engine/ui/options_panel.h) with Dear ImGui: a small "Debug" button in the
// window's left edge while it is closed, the panel's window with every page while it is open. Call between
// the shell's BeginFrame and DrawInterface.

namespace engine {

class OptionsPanel;

/// Submits the panel's ImGui widgets for this frame and reports the drawn window to `panel`.
void DrawOptionsPanel(OptionsPanel& panel);

}  // namespace engine
