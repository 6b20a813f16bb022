#pragma once
// What the HUD's tests share: the economy fixture's loop, clock, services and scripted ads, plus a
// remote config answered on demand, an A/B manager, and a small HUD wired the way the scene wires it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "economy/economy_fixture.h"
#include "economy/hud_link.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/ab_manager.h"
#include "population/human.h"
#include "services/remote_config_service.h"
#include "support/manual_remote_config.h"
#include "ui/buy_button.h"
#include "ui/game_ui.h"
#include "ui/go_away_item.h"

namespace game::testing {

/// An interface element under `parent` (a canvas root when null).
inline engine::GameObject* UiChild(const char* name, engine::Transform* parent) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    engine::RectTransform::Of(*o);
    return o;
}

/// An upgrade button as the scene makes it: own canvas, plate, clickable, labels, overlay, offer parts.
inline BuyButton* MakeBuyButton(const char* name, engine::Transform* parent) {
    engine::GameObject* o = UiChild(name, parent);
    o->AddComponent<engine::Canvas>();
    o->AddComponent<engine::UIImage>();
    engine::UIButton* click = o->AddComponent<engine::UIButton>();
    auto* b = o->AddComponent<BuyButton>();
    b->levelText = UiChild("Level", &o->transform())->AddComponent<engine::UIText>();
    b->costText = UiChild("Cost", &o->transform())->AddComponent<engine::UIText>();
    b->gray.push_back(UiChild("Gray", &o->transform())->AddComponent<engine::UIImage>());
    b->adIcon = UiChild("AdIcon", &o->transform())->AddComponent<engine::UIImage>();
    b->adBg = UiChild("AdBg", &o->transform())->AddComponent<engine::UIImage>();
    b->adIcon->SetEnabled(false);
    b->adBg->SetEnabled(false);
    b->priceTag = UiChild("PriceTag", &o->transform());
    b->buyFlash = UiChild("Flash", &o->transform())->AddComponent<engine::UIImage>();
    engine::Ref<BuyButton> ref(b);
    click->onClick.AddListener([ref] {
        if (ref) ref->OnClick();
    });
    return b;
}

/// The economy fixture plus the A/B manager and a hand-built HUD (not yet constructed).
class HudTest : public EconomyTest {
protected:
    HudTest() : ab(remoteConfig) {
        Human::ResetShared();
        Human::datingEnabled = true;
        Human::forceTwins = false;
        ab.Construct("");
        canvas = engine::GameObject::Create("HUD");
        canvas->AddComponent<engine::Canvas>();
        panel = UiChild("GameUI", &canvas->transform());
        ui = panel->AddComponent<GameUI>();
        engine::Transform* p = &panel->transform();
        ui->matingSpeed = MakeBuyButton("MatingSpeed", p);
        ui->babyRate = MakeBuyButton("BabyRate", p);
        ui->agingRate = MakeBuyButton("Aging", p);
        ui->money = UiChild("Money", p)->AddComponent<engine::UIText>();
        engine::GameObject* frame = UiChild("CounterFrame", p);
        ui->workerCount = UiChild("WorkerCount", &frame->transform())->AddComponent<engine::UIText>();
        ui->progressText = UiChild("ProgressText", p)->AddComponent<engine::UIText>();
        ui->babiesPerSecond = UiChild("BabiesPerSecond", p)->AddComponent<engine::UIText>();
        ui->progressSlider = UiChild("Progress", p)->AddComponent<engine::UIImage>();
        ui->progressSlider->SetType(engine::UIImage::Type::Filled);
        engine::GameObject* card = UiChild("Welcome", p);
        UiChild("Text", &card->transform())->AddComponent<engine::UIText>();
        ui->welcome = card->AddComponent<GoAwayItem>();
        card->SetActive(false);
        ui->coinTarget = UiChild("Coin", p);
        for (auto& hint : ui->tutorials) {
            hint = UiChild("Hint", p);
            hint->SetActive(false);
        }
    }
    ~HudTest() override {
        Human::datingEnabled = true;
        Human::forceTwins = false;
        engine::Context::ResetForTests();
    }

    /// Makes the services and constructs the HUD (the features text arrives when `features` is given).
    void Construct() {
        MakeServices();
        ui->Construct(*gameplay, *state, *config, ab);
    }
    void FetchFeatures(const char* features) {
        remoteConfig.remote.Set("features", features);
        remoteConfig.Complete();
    }
    void Step(int frames = 1) { loop.Run(frames, kDt); }
    /// Frames of kDt covering `seconds`.
    static int Frames(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

    static bool Shown(BuyButton* b) { return b->gameObject().GetComponent<engine::Canvas>()->enabled(); }
    static bool Interactable(BuyButton* b) {
        return b->gameObject().GetComponent<engine::UIButton>()->interactable();
    }
    bool HintActive(size_t i) const { return ui->tutorials[i]->activeSelf(); }

    ManualRemoteConfig remoteConfig;
    ABManager ab;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* panel = nullptr;
    GameUI* ui = nullptr;
};

}  // namespace game::testing
