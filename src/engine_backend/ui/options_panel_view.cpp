/*
 * Draws the debug options each frame, either as a small opener button or as a window with one
 * collapsible section per page. The panel object holds the open state and the entries; widgets
 * read values through the entries' callbacks and write back through them, so nothing is stored
 * here. Both paths pair every Begin with an End, and clicks change the open state through SetOpen.
 */
#include "engine_backend/ui/options_panel_view.h"

#include <imgui.h>

#include <algorithm>

#include "engine/render/screen.h"
#include "engine/ui/options_panel.h"

namespace engine {
namespace {

constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoCollapse;

// Callbacks may be unset: text then shows empty, numbers show 0, and buttons and sliders do
// nothing.
void DrawEntry(const OptionEntry& e) {
    ImGui::PushID(e.name.c_str());
    switch (e.kind) {
        case OptionEntry::Kind::Text:
            ImGui::LabelText(e.name.c_str(), "%s", e.text ? e.text().c_str() : "");
            break;
        case OptionEntry::Kind::Int:
            ImGui::LabelText(e.name.c_str(), "%d", e.intValue ? e.intValue() : 0);
            break;
        case OptionEntry::Kind::Action:
            // A width of -1 stretches the button to the right edge of the content area.
            if (ImGui::Button(e.name.c_str(), ImVec2(-1, 0)) && e.action) e.action();
            break;
        case OptionEntry::Kind::Float: {
            float value = e.getFloat ? e.getFloat() : 0;
            // ImGui lets a value typed into a slider pass its limits, so the result is clamped
            // before it reaches the setter.
            if (ImGui::SliderFloat(e.name.c_str(), &value, e.minValue, e.maxValue, "%.1f") && e.setFloat)
                e.setFloat(std::clamp(value, e.minValue, e.maxValue));
            break;
        }
    }
    ImGui::PopID();
}

}  // namespace

void DrawOptionsPanel(OptionsPanel& panel) {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    if (!panel.open()) {
        // Small and half-transparent at the left edge, between the top bar and the upgrade buttons.
        ImGui::SetNextWindowPos(ImVec2(0, height * 0.42f));
        ImGui::SetNextWindowBgAlpha(0.35f);
        // Begin takes the padding from the style, so it is pushed before Begin and popped once the
        // window is done.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2, 2));
        ImGui::Begin("##debug-opener", nullptr,
                     kFixed | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoScrollbar);
        if (ImGui::SmallButton("Debug")) panel.SetOpen(true);
        ImGui::End();
        ImGui::PopStyleVar();
        return;
    }
    // Leaves 10 pixels each side on narrow screens: width 390 gives 370 at x = 10, while width
    // 1280 gives the full 420 at x = 430.
    const float w = std::min(width - 20, 420.0f);
    // Below the top bar and the frame-rate label.
    ImGui::SetNextWindowPos(ImVec2((width - w) * 0.5f, height * 0.27f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(w, 0), ImGuiCond_Appearing);
    ImGui::SetNextWindowBgAlpha(0.92f);
    // ImGui sets this to false when the window's close button is clicked.
    bool open = true;
    if (ImGui::Begin("Debug options", &open, kFixed | ImGuiWindowFlags_AlwaysAutoResize)) {
        for (const OptionsPage& page : panel.pages()) {
            if (!ImGui::CollapsingHeader(page.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            for (const OptionEntry& entry : page.entries) DrawEntry(entry);
        }
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        // Reported only when Begin says the contents are visible, and after the entries are
        // submitted.
        panel.ReportShown(Rect(pos.x, pos.y, size.x, size.y));
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
    // Applied after End, so the window is completed for this frame and the opener takes its place
    // on the next call.
    if (!open) panel.SetOpen(false);
}

}  // namespace engine
