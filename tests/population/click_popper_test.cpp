// Tap input: the pointer ray through the main camera, the tap effect on the ground, tap mode against swipe
// mode, and the game-state gate.

#include "population/click_popper.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "population/poppable_bubble.h"
#include "tap_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::InputEvent;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

/// Camera at z = -10 looking along +z at the screen's centre; ground on "clickvisual" at z = 20.
class ClickPopperTest : public testing::TapTest {
protected:
    // The context is reset first so that objects left from an earlier test are not there when the
    // camera and ground are made. TapTest is a base class, so its `state`, `ab` and `loop` already
    // exist here and can be handed to Construct.
    ClickPopperTest() {
        engine::Context::ResetForTests();
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag(engine::Camera::kMainCameraTag);
        cameraObject->transform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>();

        GameObject* ground = GameObject::Create("ground");
        ground->SetLayer(engine::Layers::NameToLayer("clickvisual"));
        ground->transform().SetPosition({0, 0, 20});
        // The box is 1 deep and centred on z = 20, so the face towards the camera is at 20 - 0.5 =
        // 19.5. The effect and trail positions expected below are worked out from that face.
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 200, 1});

        GameObject* popperObject = GameObject::Create("popper");
        popper = popperObject->AddComponent<ClickPopper>();
        // The prefab makes a bare object; its name is what matters, because the tests look the
        // effect up as "tapEffect".
        popper->particleSystem = engine::Prefab("tap", [](engine::Scene& scene, engine::Transform* parent) {
            return scene.CreateGameObject("tapEffect", parent);
        });
        GameObject* trailObject = GameObject::Create("trail");
        trail = trailObject->AddComponent<engine::TrailRenderer>();
        popper->SetTrail(trail);
        popper->Construct(state, ab);
    }
    ~ClickPopperTest() override { engine::Context::ResetForTests(); }

    /// A bubble on the "Bubble" layer, its collider on a child so the poppable is found in the parents.
    PoppableBubble* MakeBubble(Vec3 at) {
        GameObject* root = GameObject::Create("bubble");
        root->transform().SetPosition(at);
        auto* bubble = root->AddComponent<PoppableBubble>();
        GameObject* shape = GameObject::Create("shape", &root->transform());
        shape->SetLayer(engine::Layers::NameToLayer("Bubble"));
        shape->AddComponent<engine::SphereCollider>()->SetRadius(1);
        // The callback adds one entry for each pop and never checks for duplicates, so a bubble
        // that popped twice would be listed twice.
        bubble->Init([this, bubble] { poppedBubbles.push_back(bubble); }, nullptr);
        return bubble;
    }
    /// Bubbles pop in from scale 0 (and so from a pick radius of 0): let them grow first.
    void Grow() { StepSeconds(PoppableBubble::kGrowSeconds); }
    // Counts entries instead of just looking for one, so an expected 1 also fails on a double pop.
    int PopsOf(const PoppableBubble* bubble) const {
        int n = 0;
        for (const auto* b : poppedBubbles) n += b == bubble;
        return n;
    }
    // Static because Press and Release call it in a default argument, where no object is
    // available.
    static Vec2 Centre() { return {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f}; }
    // Injects the event and runs one frame, so the result can be checked straight after the call.
    // The finger then stays down through later steps until Release.
    void Press(Vec2 at = Centre()) {
        engine::Input::Inject(InputEvent::PointerDown(at));
        Step();
    }
    void Release(Vec2 at = Centre()) {
        engine::Input::Inject(InputEvent::PointerUp(at));
        Step();
    }

    ClickPopper* popper = nullptr;
    engine::TrailRenderer* trail = nullptr;
    // One entry per pop, in the order of the pops. The pointers are only compared, never followed.
    std::vector<PoppableBubble*> poppedBubbles;
};

TEST_F(ClickPopperTest, TapPopsEveryBubbleAlongTheRayAndShowsAnEffectForTwoSeconds) {
    DeliverFeatures("");
    EXPECT_FALSE(popper->swipeEnabled());
    EXPECT_FALSE(trail->gameObject().activeSelf()) << "the trail is for swipe mode only";
    state.SetState(GameState::Game);
    PoppableBubble* front = MakeBubble({0, 0, 0});
    // With radius 1, the front bubble fills z = -1 to 1 and this one 0.2 to 2.2, so the ray has to
    // pop both and not stop at the nearest.
    PoppableBubble* behind = MakeBubble({0, 0, 1.2f});  // overlaps the front one
    // Reaches only from x = 5 to 7, while the centre ray stays at x = 0.
    PoppableBubble* aside = MakeBubble({6, 0, 0});
    Grow();
    Press();
    EXPECT_EQ(PopsOf(front), 1);
    EXPECT_EQ(PopsOf(behind), 1);
    EXPECT_EQ(PopsOf(aside), 0);
    GameObject* effect = loop.scene().Find("tapEffect");
    ASSERT_NE(effect, nullptr);
    const Vec3 at = effect->transform().position();
    // The ray meets the ground at (0, 0, 19.5) and the effect stands at that point plus (0, 2, 1).
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.y, 2, 1e-3f);
    EXPECT_NEAR(at.z, 20.5f, 1e-3f) << "the ground's face at z = 19.5, moved by +1 in z";

    // Holding does not pop in tap mode, not even a fresh bubble under the finger.
    PoppableBubble* fresh = MakeBubble({0, 0, -3});
    // There was no Release after the press, so the finger is held during all of these frames.
    Grow();
    EXPECT_EQ(PopsOf(fresh), 0);
    EXPECT_FALSE(popper->trailOn());

    // The Ref turns false once the object is destroyed; the raw pointer could not be tested for
    // that.
    Ref<GameObject> effectRef = effect;
    // Growing the fresh bubble has already used kGrowSeconds of the effect's life, hence the
    // subtraction. This check falls 0.5 s before the end, and the next one 0.1 s after it.
    StepSeconds(ClickPopper::kTapEffectSeconds - 0.5f - PoppableBubble::kGrowSeconds);
    EXPECT_TRUE(effectRef);
    StepSeconds(0.6f);
    EXPECT_FALSE(effectRef);
}

TEST_F(ClickPopperTest, ASecondTapDuringThePopAnimationDoesNothing) {
    DeliverFeatures("");
    state.SetState(GameState::Game);
    PoppableBubble* bubble = MakeBubble({0, 0, 0});
    Grow();
    Press();
    // Without the release the second Press would not be a new tap. The two taps are only two
    // frames apart, so the pop is still playing.
    Release();
    Press();
    EXPECT_EQ(PopsOf(bubble), 1);
}

TEST_F(ClickPopperTest, TapsCountOnlyWhileTheGameIsOn) {
    // Swipe mode is chosen so that the held frames in the loop, and not just the press frame, are
    // tried against the gate.
    DeliverFeatures("NewMechanic");
    PoppableBubble* bubble = MakeBubble({0, 0, 0});
    Grow();
    for (GameState s : {GameState::Reload, GameState::Win, GameState::PreWin}) {
        state.SetState(s);
        Press();
        Step(3);
        Release();
    }
    EXPECT_EQ(PopsOf(bubble), 0);
    EXPECT_EQ(loop.scene().Find("tapEffect"), nullptr);
    state.SetState(GameState::Game);
    // The same bubble pops now, which shows that the state alone held it back before.
    Press();
    EXPECT_EQ(PopsOf(bubble), 1);
}

TEST_F(ClickPopperTest, SwipePopsOnThePressFrameAndWhileHeldWithATrailOnTheGround) {
    DeliverFeatures("xx NewMechanic yy");
    ASSERT_TRUE(popper->swipeEnabled());
    EXPECT_TRUE(trail->gameObject().activeSelf());
    state.SetState(GameState::Game);
    PoppableBubble* first = MakeBubble({0, 0, 0});
    Grow();
    Press();
    EXPECT_EQ(PopsOf(first), 1) << "the press frame pops";
    EXPECT_TRUE(popper->trailOn());
    const Vec3 trailAt = trail->transform().position();
    // The trail lies 0.5 above the hit point and keeps its z of 19.5, unlike the tap effect, which
    // is also moved in z.
    EXPECT_NEAR(trailAt.y, 0.5f, 1e-3f);
    EXPECT_NEAR(trailAt.z, 19.5f, 1e-3f);

    // A bubble that comes under the held finger pops on the next frame.
    PoppableBubble* second = MakeBubble({0, 0, -2});
    Grow();
    // The finger stays on the bubble for the whole growing time, so exactly 1 also means that
    // holding does not pop it again.
    EXPECT_EQ(PopsOf(second), 1);

    Release();
    EXPECT_FALSE(popper->trailOn());
    PoppableBubble* third = MakeBubble({0, 0, -4});
    Grow();
    EXPECT_EQ(PopsOf(third), 0) << "nothing pops once the finger is up";
}

TEST_F(ClickPopperTest, SwipeFollowsTheFingerAndPopsWhatItCrosses) {
    DeliverFeatures("NewMechanic");
    state.SetState(GameState::Game);
    PoppableBubble* left = MakeBubble({-3, 0, 0});
    PoppableBubble* right = MakeBubble({3, 0, 0});
    Grow();
    engine::Camera* camera = engine::Camera::main();
    auto screenOf = [camera](Vec3 world) {
        Vec3 s = camera->WorldToScreenPoint(world);
        return Vec2{s.x, s.y};
    };
    Press(screenOf({-3, 0, 0}));
    EXPECT_EQ(PopsOf(left), 1);
    EXPECT_EQ(PopsOf(right), 0);
    // Steps of 0.5 are shorter than the bubble's radius of 1, so the sampled rays cannot jump over
    // it.
    for (float x = -3; x <= 3.01f; x += 0.5f) {
        engine::Input::Inject(InputEvent::PointerMove(screenOf({x, 0, 0})));
        Step();
    }
    EXPECT_EQ(PopsOf(right), 1);
    // The ray from z = -10 through x = 3 at z = 0 reaches the ground's face at x = 3 * 29.5 / 10 =
    // 8.85, so 5 leaves a wide margin.
    EXPECT_GT(trail->transform().position().x, 5) << "the trail follows the finger on the far ground";
}

TEST_F(ClickPopperTest, APressOnAPanelPopsNothingBehindIt) {
    for (const char* features : {"", "NewMechanic"}) {
        SCOPED_TRACE(*features ? "swipe" : "tap");
        DeliverFeatures(features);
        state.SetState(GameState::Game);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* panel = GameObject::Create("Panel", &canvas->transform());
        engine::RectTransform& r = engine::RectTransform::Of(*panel);
        // Anchors on opposite corners with no extra size stretch the panel over its whole parent.
        r.SetAnchors({0, 0}, {1, 1});
        r.SetSizeDelta({});
        panel->AddComponent<engine::UIImage>();  // takes presses over the whole screen
        PoppableBubble* bubble = MakeBubble({0, 0, 0});
        Grow();
        Press();
        // Held frames matter in swipe mode, where a finger that went down on the panel must not
        // start popping later.
        Step(3);
        Release();
        EXPECT_EQ(PopsOf(bubble), 0);
        EXPECT_EQ(loop.scene().Find("tapEffect"), nullptr) << "no tap effect under a panel either";
        panel->SetActive(false);
        Press();
        Release();
        EXPECT_EQ(PopsOf(bubble), 1) << "with the panel gone the same press pops";
        engine::Destroy(canvas);
        // The last press left a tap effect in tap mode. It has to expire before the next round
        // expects to find none; the extra frame makes up for the cast rounding down.
        Step(static_cast<int>(ClickPopper::kTapEffectSeconds / kDt) + 1);
    }
}

TEST_F(ClickPopperTest, HitsWithoutAPoppableAreIgnored) {
    DeliverFeatures("");
    state.SetState(GameState::Game);
    GameObject* plain = GameObject::Create("plain");
    plain->SetLayer(engine::Layers::NameToLayer("Bubble"));
    // This sphere is on the bubble layer but has no PoppableBubble on it or above it. It lies in
    // front of the real bubble at z = 3, so the popper must skip it and go on to the next hit.
    plain->AddComponent<engine::SphereCollider>()->SetRadius(1);
    PoppableBubble* behind = MakeBubble({0, 0, 3});
    Grow();
    Press();
    EXPECT_EQ(PopsOf(behind), 1);
}

}  // namespace
}  // namespace game
