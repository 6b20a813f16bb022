// Tap bubbles: pop-in, the single pop per use and its animation, the tutorial step, the first-bubble hint,
// objects with a life time, and the bubble's presentation (lift into the playfield).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "economy/hud_link.h"
#include "engine/audio/audio_output.h"
#include "engine/core/accessibility.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "framework/saved_value.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "population/bubble_presenter.h"
#include "population/life_time.h"
#include "population/poppable_bubble.h"
#include "population/poppable_bubble2.h"
#include "tap_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// Drives bubbles by hand: a test builds an object, arms or presents it, steps the simulated time
// and reads back scale, counters or screen positions. Two kinds of set-up share the fixture.
// `MakeBubble` with `Arm` covers the cycle of init, pop and dispose, and `Present` adds a camera,
// a ball and a pick sphere for the tests about where the ball is drawn. Tutorial progress, the
// saved first-bubble flag and the side panels live outside the bubbles, so a test sets the ones it
// depends on itself.
class BubbleTest : public testing::TapTest {
protected:
    // Runs after the base fixture's constructor, and the matching reset runs before the base's
    // destructor, so the context is reset on both sides of a test body.
    BubbleTest() { engine::Context::ResetForTests(); }
    ~BubbleTest() override { engine::Context::ResetForTests(); }

    /// A bubble object with a hidden hint child; `popped` and `disposed` count the actions.
    template <class Bubble>
    Bubble* MakeBubble(const char* name = "bubble") {
        // The hint starts hidden, so a test that later finds it active knows the bubble itself
        // showed it.
        GameObject* object = GameObject::Create(name);
        auto* bubble = object->AddComponent<Bubble>();
        GameObject* hint = GameObject::Create("hint", &object->transform());
        hint->SetActive(false);
        bubble->SetTutorial(hint);
        return bubble;
    }
    template <class Bubble>
    void Arm(Bubble* bubble) {
        // Both actions capture the fixture, so its counters add up over all bubbles armed in one
        // test and over repeated leases. Arming again does not set them back, which is why the
        // second lease of a bubble ends with `popped` at 2.
        bubble->Init([this] { ++popped; }, [this] { ++disposed; });
    }

    int popped = 0;
    int disposed = 0;
};

// Follows one bubble through a whole lease and into the next: Init, grow, pop, shrink, dispose,
// Init. The creator's action belongs to the start of the shrink and the dispose to its end, so the
// two counters are checked at different moments.
TEST_F(BubbleTest, InitGrowsFromNothingAndPopShrinksThenDisposesOnce) {
    auto* bubble = MakeBubble<PoppableBubble>();
    Arm(bubble);
    EXPECT_EQ(bubble->transform().localScale(), Vec3::Zero());
    EXPECT_FALSE(bubble->grown());
    // Taken before the first step, so that `grownAt` can be compared with the moment of the lease.
    // The 0.05 s tolerance leaves room for the grow ending on a whole step.
    const double leased = engine::Time::timeAsDouble();
    StepSeconds(PoppableBubble::kGrowSeconds);
    EXPECT_NEAR(bubble->transform().localScale().x, 1.0f, 1e-4f);
    ASSERT_TRUE(bubble->grown()) << "at full size once the grow has ended";
    EXPECT_NEAR(bubble->grownAt() - leased, PoppableBubble::kGrowSeconds, 0.05);

    // Shown by hand, since otherwise the check that the pop hides it would pass without the pop
    // doing anything.
    bubble->tutorial()->SetActive(true);
    bubble->Pop();
    EXPECT_FALSE(bubble->grown()) << "a popped bubble is on its way out";
    EXPECT_EQ(popped, 1) << "the creator's action runs at the pop";
    EXPECT_TRUE(bubble->popped());
    EXPECT_FALSE(bubble->tutorial()->activeSelf()) << "the hint goes at the pop";
    EXPECT_EQ(disposed, 0) << "dispose waits for the shrink";

    // Two steps bring the bubble into the middle of its shrink, neither just popped nor disposed
    // yet. The second pop there must neither run the action again nor lead to a second dispose.
    Step(2);
    bubble->Pop();  // a second tap during the pop animation
    StepSeconds(PoppableBubble::kShrinkSeconds);
    EXPECT_EQ(popped, 1);
    EXPECT_EQ(disposed, 1);
    EXPECT_NEAR(bubble->transform().localScale().x, 0.0f, 1e-4f);

    // The next lease arms it again.
    Arm(bubble);
    EXPECT_FALSE(bubble->popped());
    EXPECT_FALSE(bubble->grown()) << "a new lease grows again";
    // No step has run since the new lease, so this also shows that a bubble can be popped before
    // it has begun to grow.
    bubble->Pop();
    EXPECT_EQ(popped, 2);
}

// Three pops give two sounds: the repeated one on `birth` is silent, while the first on each type
// is heard.
TEST_F(BubbleTest, EachPopSoundsOnceWhicheverBubbleItIs) {
    engine::SilentAudioOutput output;
    engine::SetAudioOutput(&output);
    auto* birth = MakeBubble<PoppableBubble>("birth");
    auto* money = MakeBubble<PoppableBubble2>("money");
    Arm(birth);
    Arm(money);
    birth->Pop();
    birth->Pop();
    money->Pop();
    EXPECT_EQ(output.requests(engine::Sound::BubblePop), 2);
    // The output is a local object, so it has to be unregistered before the test returns;
    // otherwise the audio code would keep a pointer to a dead object.
    engine::SetAudioOutput(nullptr);
}

TEST_F(BubbleTest, PoppingAtTutorialStepThreeAdvancesTheTutorialExactlyOnce) {
    auto* first = MakeBubble<PoppableBubble>("first");
    auto* second = MakeBubble<PoppableBubble>("second");
    Arm(first);
    Arm(second);
    // Set after both bubbles are armed, so it is the step at the time of the pop that counts, not
    // the one at Init.
    HudLink::SetTutorialProgress(PoppableBubble::kTutorialPopStep);
    first->Pop();
    EXPECT_EQ(HudLink::tutorialProgress(), 4);
    // Two different reasons keep the step at 4: `first` has already been popped, and `second` pops
    // for the first time but no longer at step 3.
    first->Pop();
    second->Pop();
    EXPECT_EQ(HudLink::tutorialProgress(), 4) << "only a pop at step 3 advances it";

    HudLink::SetTutorialProgress(2);
    Arm(first);
    first->Pop();
    EXPECT_EQ(HudLink::tutorialProgress(), 2);
}

TEST_F(BubbleTest, TheAlternativeBubblePopsWithoutTouchingTheTutorial) {
    // Marks the first bubble as seen, which keeps the hint out of this test.
    PoppableBubble2::FirstBubbleSaved().SetValue(true);
    auto* bubble = MakeBubble<PoppableBubble2>();
    Arm(bubble);
    HudLink::SetTutorialProgress(PoppableBubble::kTutorialPopStep);
    bubble->Pop();
    bubble->Pop();
    EXPECT_EQ(popped, 1);
    EXPECT_EQ(HudLink::tutorialProgress(), PoppableBubble::kTutorialPopStep);
    StepSeconds(PoppableBubble::kShrinkSeconds);
    EXPECT_EQ(disposed, 1);
}

TEST_F(BubbleTest, FirstBubbleEverShowsAWigglingHintAndSavesThatItWasSeen) {
    PoppableBubble2::FirstBubbleSaved().SetValue(false);
    auto* first = MakeBubble<PoppableBubble2>("first");
    auto* second = MakeBubble<PoppableBubble2>("second");
    // Arming alone saves the flag, without a pop. That is why `second`, armed later, finds it set
    // and keeps its hint hidden.
    Arm(first);
    EXPECT_TRUE(PoppableBubble2::FirstBubbleSaved().Value());
    GameObject* hint = first->tutorial();
    EXPECT_TRUE(hint->activeSelf());

    // Half-way through a 2 s round the hint is at start + 1, at its end back at the start, and so on.
    float farthest = 0;
    // Samples the largest offset over one round instead of reading it at the half-way moment,
    // because the turning point may fall between two steps.
    for (int i = 0; i < static_cast<int>(PoppableBubble2::kHintSeconds / kDt); ++i) {
        Step();
        farthest = std::max(farthest, hint->transform().localPosition().x);
    }
    EXPECT_NEAR(farthest, PoppableBubble2::kHintDistance, 0.02f);
    StepSeconds(PoppableBubble2::kHintSeconds / 2 + kDt);  // the loop restarts, out again
    EXPECT_GT(hint->transform().localPosition().x, 0.5f);

    Arm(second);
    EXPECT_FALSE(second->tutorial()->activeSelf()) << "only the first bubble of a run";
}

TEST_F(BubbleTest, WithReducedMotionTheFirstBubblesHintShowsButStandsStill) {
    // Switched on before the bubble is armed, so it already holds when Init shows the hint.
    engine::Accessibility::SetReducedMotion(true);
    PoppableBubble2::FirstBubbleSaved().SetValue(false);
    auto* first = MakeBubble<PoppableBubble2>("first");
    Arm(first);
    GameObject* hint = first->tutorial();
    EXPECT_TRUE(hint->activeSelf());
    StepSeconds(PoppableBubble2::kHintSeconds);
    EXPECT_EQ(hint->transform().localPosition(), Vec3::Zero());
}

TEST_F(BubbleTest, FirstBubbleAlreadySavedShowsNoHintOnAnyBubble) {
    PoppableBubble2::FirstBubbleSaved().SetValue(true);
    auto* first = MakeBubble<PoppableBubble2>("first");
    auto* second = MakeBubble<PoppableBubble2>("second");
    Arm(first);
    Arm(second);
    Step(10);
    EXPECT_FALSE(first->tutorial()->activeSelf());
    EXPECT_FALSE(second->tutorial()->activeSelf());
    EXPECT_EQ(first->tutorial()->transform().localPosition(), Vec3::Zero());
}

TEST_F(BubbleTest, LifeTimeWaitsThenShrinksForOneSecondAndDestroysItsObject) {
    GameObject* object = GameObject::Create("effect");
    object->AddComponent<LifeTime>()->lifetime = 1.0f;
    // Tells whether the object still exists: it turns false once the object is destroyed, after
    // which the raw `object` pointer must not be used. The steps add up to 2.1 s, just past 1 s of
    // life time plus 1 s of shrinking.
    Ref<GameObject> ref = object;
    StepSeconds(1.0f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(object->transform().localScale(), Vec3::One()) << "nothing happens during the life time";
    StepSeconds(0.8f);
    ASSERT_TRUE(ref);
    EXPECT_LT(object->transform().localScale().x, 0.9f);
    StepSeconds(0.3f);
    EXPECT_FALSE(ref);
}

// A camera at the origin looking along +z and a bubble whose ball (radius 2, on a child at the pick
// sphere's centre) stands at height `y`, across at `x` and at depth 50: with a 60-degree lens the screen's
// edges are 28.9 units above and below the middle there, and 16.2 units to either side.
struct PresentedBubble {
    // The pick sphere sits on the root while the ball is a child of it, so moving the ball alone
    // would leave the tap target behind. The cue hangs under the ball.
    engine::Camera* camera;
    GameObject* root;
    GameObject* ball;
    engine::SphereCollider* pick;
    GameObject* cue;
};
// Takes the height first, then the side offset. The root goes 3 units below `y` because the ball
// stands 3 above it: for `y` = -28 the root is at -31 and the ball at -28. Each call also makes
// its own camera, at the same place as earlier ones.
PresentedBubble Present(float y, float x = 0) {
    engine::Screen::SetSize(540, 960);
    GameObject* eye = GameObject::Create("eye");
    eye->SetTag(engine::Camera::kMainCameraTag);
    auto* camera = eye->AddComponent<engine::Camera>();
    GameObject* root = GameObject::Create("bubble");
    root->transform().SetPosition({x, y - 3, 50});
    // Never armed here, so a pop of this bubble runs no creator action and leaves the fixture's
    // counters alone.
    root->AddComponent<PoppableBubble>();
    auto* pick = root->AddComponent<engine::SphereCollider>();
    pick->SetCenter({0, 3, 0});
    // Half a unit wider than the ball's radius of 2, so taps just beside the ball still hit.
    pick->SetRadius(2.5f);
    GameObject* ball = GameObject::Create("Ball", &root->transform());
    ball->transform().SetLocalPosition({0, 3, 0});
    GameObject* cue = GameObject::Create("Cue", &ball->transform());
    root->AddComponent<BubblePresenter>()->Setup(ball, 2, pick, cue->AddComponent<engine::ShapeRenderer>(),
                                                 engine::Prefab());
    return {camera, root, ball, pick, cue};
}

TEST_F(BubbleTest, ABallReachingUnderTheHudLiftsIntoTheFreeScreenWithItsPickSphere) {
    // No HUD has set the playfield: the whole window is free. A ball hanging over the bottom edge...
    const PresentedBubble low = Present(-28);
    Step();
    const auto* presenter = low.root->GetComponent<BubblePresenter>();
    EXPECT_GT(presenter->liftPixels(), 0);
    const Vec3 centre = low.ball->transform().position();
    const Vec3 c = low.camera->WorldToScreenPoint(centre);
    // Screen y grows downwards, so a point 2 units above the centre has the smaller y and the
    // difference is the radius in pixels. At depth 50 a unit is about 16.6 px: unlifted, the
    // centre would be near 946 and the lower rim near 979, past the edge at 960.
    const Vec3 rim = low.camera->WorldToScreenPoint(centre + Vec3{0, 2, 0});
    const float r = c.y - rim.y;
    EXPECT_NEAR(c.y + r + BubblePresenter::kLiftMargin, 960, 1.0f) << "lifted just clear of the edge";
    // ...takes its pick sphere along, so a tap where it is drawn pops it.
    EXPECT_NEAR(Vec3::Distance(low.root->transform().TransformPoint(low.pick->center()), centre), 0, 1e-3f);

    // A ball well inside stays where its creator put it.
    const PresentedBubble middle = Present(0);
    Step();
    EXPECT_EQ(middle.root->GetComponent<BubblePresenter>()->liftPixels(), 0);
    EXPECT_NEAR(middle.ball->transform().position().y, 0, 1e-3f);
    EXPECT_EQ(middle.root->GetComponent<BubblePresenter>()->sidePixels(), 0);
}

TEST_F(BubbleTest, ABallOverAScreenSideMovesSidewaysIntoViewWithItsPickSphere) {
    // Over the left edge, over the right one, and over the bottom-left corner (both ways at once).
    const struct {
        // `left` expects a positive side shift and `lifted` a positive lift. At x = -16 the centre
        // would be about 4 px from the left edge and the 33 px radius would reach outside; x = 16
        // mirrors that on the right.
        float x, y;
        bool left, lifted;
    } cases[] = {{-16, 0, true, false}, {16, 0, false, false}, {-16, -28, true, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << k.x << " y " << k.y);
        // The arguments are swapped against the table: `Present` takes y before x.
        const PresentedBubble b = Present(k.y, k.x);
        Step();
        const auto* presenter = b.root->GetComponent<BubblePresenter>();
        EXPECT_EQ(presenter->sidePixels() > 0, k.left) << "moved right from the left edge, left from the right";
        EXPECT_NE(presenter->sidePixels(), 0);
        EXPECT_EQ(presenter->liftPixels() > 0, k.lifted);
        const Vec3 centre = b.ball->transform().position();
        const Vec3 c = b.camera->WorldToScreenPoint(centre);
        const Vec3 rim = b.camera->WorldToScreenPoint(centre + Vec3{0, 2, 0});
        const float r = std::fabs(c.y - rim.y);
        const float margin = BubblePresenter::kLiftMargin;
        EXPECT_GE(c.x - r, margin - 1.0f);
        EXPECT_LE(c.x + r, 540 - margin + 1.0f);
        EXPECT_LE(c.y + r, 960 - margin + 1.0f);
        // The inequalities above would also accept a ball pushed far into the screen. This one
        // demands that its rim stops at the margin from the side it came from.
        EXPECT_NEAR(std::fabs(k.left ? c.x - r : 540 - (c.x + r)), margin, 1.0f) << "just clear of the side";
        EXPECT_NEAR(centre.z, 50, 1e-3f) << "the depth stays";
        EXPECT_NEAR(Vec3::Distance(b.root->transform().TransformPoint(b.pick->center()), centre), 0, 1e-3f);
        // Each case presents its own bubble and camera, so this pair is removed, and a step run,
        // before the next one is made.
        engine::Destroy(b.root);
        engine::Destroy(&b.camera->gameObject());
        Step();
    }
}

TEST_F(BubbleTest, ABallUnderASidePanelMovesOffItTowardsTheMiddle) {
    const PresentedBubble b = Present(0);
    // A panel at the left edge reaching 30 px past the screen's middle (canvas units are twice the pixels).
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* panel = GameObject::Create("Offer", &canvas->transform());
    engine::RectTransform& r = engine::RectTransform::Of(*panel);
    // Both anchors lie on the same point, so the size delta is the panel's full size. 600 by 400
    // units are 300 by 200 px, from the left edge and centred on y 480. The unmoved ball spans
    // about 237 to 303 px and so lies partly under it.
    r.SetAnchors({0, 0.5f}, {0, 0.5f});
    r.SetPivot({0, 0.5f});
    r.SetSizeDelta({600, 400});
    HudLink::AddSidePanel(panel);
    Step();
    const Vec3 centre = b.ball->transform().position();
    const Vec3 c = b.camera->WorldToScreenPoint(centre);
    const Vec3 rim = b.camera->WorldToScreenPoint(centre + Vec3{0, 2, 0});
    const float radius = c.y - rim.y;
    EXPECT_NEAR(c.x - radius - BubblePresenter::kLiftMargin, 300, 1.0f) << "just clear of the panel's right edge";
    EXPECT_NEAR(c.y, 480, 1.0f) << "only sideways";
    EXPECT_NEAR(Vec3::Distance(b.root->transform().TransformPoint(b.pick->center()), centre), 0, 1e-3f)
        << "the pick sphere goes along";

    // The panel stays registered but is no longer active, and that is enough for the ball to
    // return to the middle on the next step.
    panel->SetActive(false);  // an offer that has gone
    Step();
    EXPECT_NEAR(b.camera->WorldToScreenPoint(b.ball->transform().position()).x, 270, 1.0f);
}

TEST_F(BubbleTest, TheTapCueShowsUntilTheFirstPopAndThePopIsNotedWhereTheBallWas) {
    const PresentedBubble first = Present(0);
    Step();
    EXPECT_TRUE(first.cue->activeSelf()) << "no bubble popped yet: the cue ripples";
    EXPECT_FALSE(HudLink::LastCollect().known);

    first.root->GetComponent<PoppableBubble>()->Pop();
    Step();
    // An assertion that stops the test, as the position read below means nothing until a pop has
    // been noted.
    ASSERT_TRUE(HudLink::LastCollect().known);
    // On the ball (33 px in radius there), which has begun to shrink towards the bubble's origin.
    EXPECT_NEAR(HudLink::LastCollect().screen.x, 270, 1.0f);
    EXPECT_NEAR(HudLink::LastCollect().screen.y, 480, 33.0f);
    EXPECT_FALSE(first.cue->activeSelf()) << "the pop hides the cue";
    // A fresh bubble that has not been popped itself, so its hidden cue shows that the knowledge
    // of the first pop is kept outside the single bubble.
    const PresentedBubble next = Present(0);
    Step();
    EXPECT_FALSE(next.cue->activeSelf()) << "a player who has popped one needs no cue";
}

}  // namespace
}  // namespace game
