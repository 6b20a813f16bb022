/*
 * Shows the start-up intro and prepares the game scene's loader. Build lays a backdrop, globe,
 * title and skip hint on one canvas, then puts the clip and the loader on a separate object and
 * links them. The clip idles until Play; Update then drives the growth and the fade from the time
 * elapsed since. Running out of time or a tap leads to End, which reports to the one registered
 * callback.
 */
#include "content/intro_scene.h"

#include <algorithm>
#include <utility>

#include "content/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/tween/ease.h"

namespace game {
namespace {
using engine::GameObject;

}  // namespace

// Runs at most once: a second call while playing, or a call after the end, changes nothing, so the
// start time cannot be reset midway.
void IntroClip::Play() {
    if (playing_ || ended_) return;
    playing_ = true;
    startedAt_ = engine::Time::timeAsDouble();
}

void IntroClip::SetEndReached(std::function<void()> endReached) {
    endReached_ = std::move(endReached);
}

void IntroClip::Update() {
    if (!playing_) return;
    // Subtracts in double and narrows only the small difference, so a long-running clock costs no
    // precision.
    const float t = static_cast<float>(engine::Time::timeAsDouble() - startedAt_);
    const float grown = engine::tween::Evaluate(engine::tween::Ease::OutBack, t / kGrowSeconds);
    if (GameObject* l = logo.Get()) l->transform().SetLocalScale({grown, grown, 1});
    if (engine::UIText* label = title.Get()) {
        engine::Color c = label->color();
        // Reaches half opacity at 0.4 s and full at 0.8 s, which leaves 1.7 s of the default 2.5
        // with the title fully shown.
        c.a = std::clamp(t / kGrowSeconds, 0.0f, 1.0f);
        label->SetColor(c);
    }
    // A finger comes in as the left button too (the shell's mouse emulation).
    if (t >= duration || engine::Input::GetMouseButtonDown(0)) End();
}

// Both flags change before the callback runs, so code called from it already sees the clip as
// ended.
void IntroClip::End() {
    playing_ = false;
    ended_ = true;
    if (endReached_) endReached_();
}

IntroScene IntroScene::Build(ISceneLoader& sceneLoader) {
    IntroScene intro;
    GameObject* canvas = GameObject::Create("IntroCanvas");
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(kCanvasOrder);
    engine::Transform* c = &canvas->transform();
    GameObject* back = ui_build::Span("Background", c, {0, 0}, {1, 1}, {0, 0});
    auto* backImage = back->AddComponent<engine::UIImage>();
    backImage->SetColor(engine::Color(0.1f, 0.3f, 0.55f, 1));  // takes the taps too

    GameObject* logo = ui_build::Span("Logo", c, {0.5f, 0.58f}, {0.5f, 0.58f}, {520, 520});
    auto* globe = logo->AddComponent<engine::UIImage>();
    globe->SetSprite("emoji:1f30d");
    globe->SetPreserveAspect(true);
    globe->SetRaycastTarget(false);
    // Matches the start of the growth; otherwise the globe would show at full size until the first
    // Update after Play.
    logo->transform().SetLocalScale({0, 0, 1});

    GameObject* name = ui_build::Span("Title", c, {0.5f, 0.38f}, {0.5f, 0.38f}, {1000, 180});
    auto* title = name->AddComponent<engine::UIText>();
    title->SetText("Tiny Nations");
    title->SetFontSize(120);
    title->SetBold(true);
    title->SetColor(engine::Color(1, 1, 1, 0));

    GameObject* hint = ui_build::Span("Skip", c, {0.5f, 0.1f}, {0.5f, 0.1f}, {900, 80});
    auto* skip = hint->AddComponent<engine::UIText>();
    skip->SetText("Tap to skip");
    skip->SetFontSize(44);
    skip->SetColor(engine::Color(1, 1, 1, 0.7f));

    GameObject* bootstrap = GameObject::Create("Bootstrap");
    intro.clip = bootstrap->AddComponent<IntroClip>();
    intro.clip->logo = logo;
    intro.clip->title = title;
    intro.loader = bootstrap->AddComponent<LoadGameScene>();
    intro.loader->_videoPlayer = intro.clip;
    // Keeps only the address, so the scene loader must outlive its use by this component.
    intro.loader->_sceneLoader = &sceneLoader;
    intro.roots = {canvas, bootstrap};
    return intro;
}

}  // namespace game
