/*
 * Shows four on/off options and flips them, keeping no copy of their values: each read and write
 * goes to PlayerSettings. Construct has to run first, because Open, Toggle and IsOn all reach
 * settings_. Open and Close share one tween handle and kill its tween before starting their own,
 * so the last call decides how the card ends.
 */
#include "ui/settings_panel.h"

#include <stdexcept>

#include "engine/inject/container.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/player_settings.h"

namespace game {
namespace tw = engine::tween;
namespace {
constexpr engine::Color kOnPlate{0.25f, 0.72f, 0.32f, 1};
constexpr engine::Color kOffPlate{0.55f, 0.57f, 0.6f, 1};
}  // namespace

const char* SettingsPanel::OptionLabel(Option option) {
    switch (option) {
        case kSound:
            return "Sound";
        case kMusic:
            return "Music";
        case kColorBlind:
            return "Colour-blind colours";
        case kReducedMotion:
            return "Reduced motion";
        case kOptionCount:
            break;
    }
    return "";
}

void SettingsPanel::Inject(engine::Container& container) {
    Construct(container.Resolve<PlayerSettings>());
}

void SettingsPanel::Construct(PlayerSettings& settings) {
    settings_ = &settings;
    Refresh();
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}

bool SettingsPanel::isOpen() const {
    const engine::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void SettingsPanel::Open() {
    engine::GameObject* p = panel.Get();
    if (!p) return;
    // Reads the values again, since an option may have changed elsewhere while the panel was
    // hidden.
    Refresh();
    // A closing shrink left running would deactivate the panel again when it completes.
    tween_.Kill();
    p->SetActive(true);
    if (engine::GameObject* c = card.Get()) {
        c->transform().SetLocalScale({0, 0, 0});
        tween_ = tw::DOScale(c->transform(), 1.0f, kTweenSeconds).SetEase(tw::Ease::OutBack).SetUpdate(true);
    }
}

void SettingsPanel::Close() {
    // The panel stays active until its shrink ends, so isOpen is still true during the pop-out.
    if (!isOpen()) return;
    tween_.Kill();
    engine::GameObject* c = card.Get();
    if (!c) {
        panel.Get()->SetActive(false);
        return;
    }
    // The callback holds the panel and not this component, so it needs nothing from the component
    // when the shrink ends.
    engine::Ref<engine::GameObject> p = panel;
    tween_ = tw::DOScale(c->transform(), 0.0f, kTweenSeconds)
                 .SetEase(tw::Ease::InBack)
                 .SetUpdate(true)
                 .OnComplete([p] {
                     if (engine::GameObject* o = p.Get()) o->SetActive(false);
                 });
}

bool SettingsPanel::IsOn(Option option) const {
    if (!settings_) throw std::logic_error("SettingsPanel used before Construct");
    switch (option) {
        case kSound:
            return settings_->soundOn();
        case kMusic:
            return settings_->musicOn();
        case kColorBlind:
            return settings_->colorBlindSafe();
        case kReducedMotion:
            return settings_->reducedMotion();
        case kOptionCount:
            break;
    }
    throw std::out_of_range("SettingsPanel: no such option");
}

void SettingsPanel::Toggle(Option option) {
    // IsOn throws on missing settings or an unknown option, so nothing is written in either case
    // and the switch below meets real options only.
    const bool on = !IsOn(option);
    switch (option) {
        case kSound:
            settings_->SetSoundOn(on);
            break;
        case kMusic:
            settings_->SetMusicOn(on);
            break;
        case kColorBlind:
            settings_->SetColorBlindSafe(on);
            break;
        case kReducedMotion:
            settings_->SetReducedMotion(on);
            break;
        case kOptionCount:
            break;
    }
    Refresh();
}

void SettingsPanel::Refresh() {
    // The option's number is also its index in both arrays: kMusic is 1, so its label is
    // stateText[1]. Null slots are skipped.
    for (size_t i = 0; i < kOptionCount; ++i) {
        const bool on = IsOn(static_cast<Option>(i));
        if (stateText[i]) stateText[i]->SetText(on ? "On" : "Off");
        if (statePlate[i]) statePlate[i]->SetColor(on ? kOnPlate : kOffPlate);
    }
}

}  // namespace game
