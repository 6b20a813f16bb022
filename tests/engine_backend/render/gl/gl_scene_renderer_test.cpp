// What the scene drawer puts on screen, read back from the framebuffer of a hidden window: grounds in
// their material colour and "Fade", the sea around and over sunken land, figures with their colours and
// belly, shapes and particles, trails. Needs a display (ctest runs it under xvfb-run); skips without one.

#include "engine_backend/render/gl/gl_scene_renderer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/nav/ground_mesh.h"
#include "engine/render/camera.h"
#include "engine/render/figure_renderer.h"
#include "engine_backend/render/gl/gl_shaders.h"
#include "engine_backend/render/gl/offscreen_gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/trail_renderer.h"
#include "support/alloc_counter.h"

namespace engine {
namespace {

// Builds small scenes in an EngineLoop, draws them with GlSceneRenderer and compares single pixels
// with the colour worked out from the material and the light on that surface. The renderer's own
// counters back this up where a pixel says little, as with batching, culling and distant figures.
// The GL context is shared by a whole suite, while loop and renderer are new for each test. Pixels
// are read from the latest Render, so a value needed for comparison must be read before drawing
// again.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

struct Rgb {
    int r, g, b;
};

// Multiplies each channel by the light, clamps to 0..1 and rounds to a byte: 0.8 under light 1
// gives 204, and under light 1.5 it is cut off at 255. Alpha plays no part.
Rgb Expected(Color c, gl::LightRgb light) {
    auto ch = [](float v, float l) {
        return static_cast<int>(std::lround(std::clamp(v * l, 0.0f, 1.0f) * 255));
    };
    return {ch(c.r, light.r), ch(c.g, light.g), ch(c.b, light.b)};
}

std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A flat square of land, top at y = 5 like a level's ground.
std::shared_ptr<GroundMesh> Square(float half) {
    auto mesh = std::make_shared<GroundMesh>();
    mesh->positions = {{-half, 5, -half}, {half, 5, -half}, {half, 5, half}, {-half, 5, half}};
    mesh->normals.assign(4, Vec3::Up());
    // Both triangles are wound so that the cross product of their edges points to +y, in line with
    // the normals. Swapping two indices would turn a triangle's face downwards.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

class GlSceneRendererTest : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, so FigureTest, which inherits it, gets a context of
    // its own after this suite's has been released. On failure context_ stays empty and whyNot_
    // holds the reason for the skip message.
    static void SetUpTestSuite() {
        if (auto c = gl::OffscreenGlContext::Create(kWidth, kHeight, &whyNot_))
            context_.emplace(std::move(*c));
    }
    // Releases the context when the suite ends; as a static it would otherwise live until the
    // process exits.
    static void TearDownTestSuite() { context_.reset(); }

    void SetUp() override {
        // Skipping returns from SetUp here and keeps the test body from running, so renderer_
        // stays null and no GL call is made without a context.
        if (!context_) GTEST_SKIP() << "no GL 3.3 context: " << whyNot_;
        // Must match the size passed to Render, because PixelAt(Vec3) uses the camera's screen
        // point directly as a pixel position.
        Screen::SetSize(kWidth, kHeight);
        renderer_ = std::make_unique<GlSceneRenderer>();
        // The colour checks read a top in its flat lit colour; the relief varies it from place to place.
        renderer_->SetGroundRelief(false);
    }
    void TearDown() override { Context::ResetForTests(); }

    Camera* MakeCamera(Vec3 position, Vec3 forward, Vec3 up = Vec3::Up()) {
        GameObject* o = GameObject::Create("Main Camera");
        // The tag is what makes this the main camera, on which both the drawing and PixelAt(Vec3)
        // depend.
        o->SetTag(Camera::kMainCameraTag);
        o->transform().SetPosition(position);
        o->transform().SetRotation(Quat::LookRotation(forward, up));
        auto* camera = o->AddComponent<Camera>();
        // With a black background, a pixel that nothing covers reads as (0, 0, 0).
        camera->SetBackgroundColor({0, 0, 0, 1});
        return camera;
    }
    // Looking straight down on the origin from 60 units up.
    Camera* TopCamera() { return MakeCamera({0, 60, 0}, {0, -1, 0}, {0, 0, 1}); }

    MeshRenderer* MakeGround(Color color, float half = 8, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create("Ground", parent);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(Square(half));
        // Every ground gets a material of its own, so setting "Fade" on one leaves the others
        // alone.
        r->SetSharedMaterial(std::make_shared<Material>("Country", color));
        return r;
    }

    // Returns the centre pixel, which shows whatever lies straight ahead of the camera. Other
    // points can be read with PixelAt until the next call.
    Rgb Render() {
        renderer_->Render(loop.scene(), kWidth, kHeight);
        return PixelAt(kWidth / 2, kHeight / 2);
    }
    Rgb PixelAt(int x, int y) const {
        unsigned char p[4];
        context_->ReadPixel(x, y, p);
        return {p[0], p[1], p[2]};
    }
    // Needs a main camera, and the camera must not have moved since the Render being read. The
    // casts cut the fraction off, which picks the pixel containing the point.
    Rgb PixelAt(Vec3 world) const {
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // The tolerance is in byte steps per channel and leaves room for rounding between this
    // calculation and the GPU's.
    static void ExpectColor(Rgb actual, Rgb expected, const char* what, int tolerance = 4) {
        EXPECT_NEAR(actual.r, expected.r, tolerance)
            << what << ": " << Show(actual) << " vs " << Show(expected);
        EXPECT_NEAR(actual.g, expected.g, tolerance)
            << what << ": " << Show(actual) << " vs " << Show(expected);
        EXPECT_NEAR(actual.b, expected.b, tolerance)
            << what << ": " << Show(actual) << " vs " << Show(expected);
    }

    static inline std::optional<gl::OffscreenGlContext> context_;
    static inline std::string whyNot_;
    EngineLoop loop;
    // Created and destroyed with each test, always while the suite's context still exists.
    std::unique_ptr<GlSceneRenderer> renderer_;
};

TEST_F(GlSceneRendererTest, EveryProgramCompilesAsGlsl330AndAsGlslEs300WhereTheDriverTakesIt) {
    for (const auto& source : gl::SceneShaderSources(gl::GlslDialect::Desktop330)) {
        // Stays 0 if BuildProgram throws, and glDeleteProgram ignores 0, so the clean-up below
        // holds in both cases.
        GLuint program = 0;
        EXPECT_NO_THROW(program = gl::BuildProgram(source)) << source.name;
        glDeleteProgram(program);
    }
    // Comes after the desktop loop, so those programs have been checked even where the ES half is
    // skipped.
    if (!context_->supportsEs3Shaders()) GTEST_SKIP() << "the driver compiles no GLSL ES 3.00 here";
    for (const auto& source : gl::SceneShaderSources(gl::GlslDialect::Es300)) {
        GLuint program = 0;
        EXPECT_NO_THROW(program = gl::BuildProgram(source)) << source.name << " (ES)";
        glDeleteProgram(program);
    }
}

// The vertex shader is valid and only the fragment shader uses an undeclared name. The message
// must therefore carry the program's name along with the stage that failed.
TEST_F(GlSceneRendererTest, ABrokenShaderNamesItselfAndTheDriversComplaint) {
    gl::ShaderSource bad{"broken", "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                         "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n"};
    try {
        gl::BuildProgram(bad);
        FAIL() << "a fragment shader using an undefined name compiled";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'broken' (fragment)"), std::string::npos) << e.what();
    }
}

TEST_F(GlSceneRendererTest, WithoutAMainCameraOnlyTheClearHappens) {
    // The ground is there to be drawn, so zero draw calls can only come from the missing camera.
    MakeGround({0.8f, 0.2f, 0.2f, 1});
    ExpectColor(Render(), {0, 0, 0}, "centre");
    EXPECT_EQ(renderer_->lastStats().drawCalls, 0);
}

TEST_F(GlSceneRendererTest, GroundShowsItsMaterialColourLitFromAboveAndTheSeaAroundIt) {
    TopCamera();
    const Color red{0.8f, 0.2f, 0.2f, 1};
    MakeGround(red);
    ExpectColor(Render(), Expected(red, gl::LightFactor(0, 1, 0)), "ground");
    // A corner pixel, well outside the 16-unit square. The sea has no fixed expected colour here;
    // it only has to be clearly bluer than it is red.
    const Rgb sea = PixelAt(3, 3);
    EXPECT_GT(sea.b, sea.r + 40) << "sea " << Show(sea);
    EXPECT_GT(sea.b, 60) << "sea " << Show(sea);
    EXPECT_EQ(renderer_->lastStats().grounds, 1);
}

TEST_F(GlSceneRendererTest, FadeMovesTheGroundToThePalerCompletedLook) {
    TopCamera();
    const Color red{0.8f, 0.2f, 0.2f, 1};
    MeshRenderer* ground = MakeGround(red);
    // Changed on the shared material alone; the next Render has to pick it up without the ground
    // being touched.
    ground->sharedMaterial()->SetFloat("Fade", 1);
    // The completed look: half desaturated, then lifted towards white.
    const float grey = 0.299f * red.r + 0.587f * red.g + 0.114f * red.b;
    // For this red the grey is about 0.38. The 0.8 channel falls to (0.8 - 0.42 * 0.55) * 0.8 +
    // 0.2, about 0.65, and the 0.2 channels rise to about 0.44.
    auto done = [grey](float v) { return (v + (grey - v) * 0.55f) * 0.8f + 0.2f; };
    const Rgb completed = Render();
    ExpectColor(completed, Expected({done(red.r), done(red.g), done(red.b), 1}, gl::LightFactor(0, 1, 0)),
                "Fade 1");

    // Half way the colour lies between the two looks, channel by channel.
    ground->sharedMaterial()->SetFloat("Fade", 0.5f);
    const Rgb half = Render();
    const Rgb playing = Expected(red, gl::LightFactor(0, 1, 0));
    // Red falls with the fade while green rises, hence the opposite comparisons. The margin of 5
    // keeps either end look from passing as half way.
    EXPECT_LT(half.r, playing.r - 5) << Show(half);
    EXPECT_GT(half.r, completed.r + 5) << Show(half);
    EXPECT_GT(half.g, playing.g + 5) << Show(half);
    EXPECT_LT(half.g, completed.g - 5) << Show(half);
}

TEST_F(GlSceneRendererTest, ASunkenAreaShowsOnlyFaintlyThroughTheSeaAndComesBackWhenItRises) {
    TopCamera();
    GameObject* area = GameObject::Create("Area");
    // Only the parent moves. The land's top goes from y = 5 to y = -5, below the sea, so this also
    // checks that the ground follows its parent's transform.
    area->transform().SetLocalPosition({0, -10, 0});
    MakeGround({0.9f, 0.1f, 0.1f, 1}, 8, &area->transform());
    const Rgb sunk = Render();
    EXPECT_GT(sunk.b, sunk.r) << "a locked area lies under water: " << Show(sunk);
    const Rgb openSea = PixelAt(3, 3);
    // Red is the channel to compare, as the land is nearly pure red: any of it coming through the
    // water shifts this value.
    EXPECT_NE(sunk.r, openSea.r) << "the sunken land still shows through";

    area->transform().SetLocalPosition({0, 0, 0});
    const Rgb risen = Render();
    EXPECT_GT(risen.r, 150) << Show(risen);
}

// Adds a small palette and a builder for figures to the scene fixture. Tests compare pixels
// against the palette's entries, so its colours are chosen far apart.
class FigureTest : public GlSceneRendererTest {
protected:
    void SetUp() override {
        GlSceneRendererTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here.
        if (IsSkipped()) return;
        auto p = std::make_shared<FigurePalette>();
        p->skin = {{0.95f, 0.75f, 0.6f, 1}, {0.4f, 0.25f, 0.15f, 1}};
        p->hair = {{0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.8f, 0.2f, 1}};
        p->body = {Color{0.1f, 0.7f, 0.1f, 1}, Color{0.1f, 0.2f, 0.9f, 1}, Color{0.6f, 0.6f, 0.1f, 1},
                   Color{0.6f, 0.1f, 0.6f, 1}};
        p->pink = {1.0f, 0.4f, 0.7f, 1};
        palette = p;
    }
    // Builds Person > Model > Belly and returns the renderer on the Model. To move or hide a whole
    // person, tests go through transform().parent(). The member belly refers to the figure made
    // last, and it starts inactive at scale zero.
    FigureRenderer* MakeFigure(Vec3 at, FigureForm form = FigureForm::Man, bool pink = false, int hair = 0) {
        GameObject* root = GameObject::Create("Person");
        root->transform().SetPosition(at);
        GameObject* model = GameObject::Create("Model", &root->transform());
        belly = GameObject::Create("Belly", &model->transform());
        belly->transform().SetLocalScale(Vec3::Zero());
        belly->SetActive(false);
        auto* f = model->AddComponent<FigureRenderer>();
        f->SetPalette(palette);
        f->SetLook(form, hair, 0, 0, pink);
        f->SetBelly(belly);
        return f;
    }
    std::shared_ptr<const FigurePalette> palette;
    GameObject* belly = nullptr;
};

TEST_F(FigureTest, AFigureShowsItsBodySkinAndPinkBodyWhereTheCameraProjectsThem) {
    // Facing the figure's front from 10 units away at chest height.
    MakeCamera({0, 6.5f, 10}, {0, 0, -1});
    FigureRenderer* man = MakeFigure({0, 5, 0});
    // The camera looks along -z at surfaces facing +z, so the expected colours use the light for
    // the normal (0, 0, 1).
    const gl::LightRgb front = gl::LightFactor(0, 0, 1);
    Render();
    ExpectColor(PixelAt(Vec3{0, 6.6f, 0.2f}), Expected(palette->body[0], front), "shirt");
    ExpectColor(PixelAt(Vec3{0.38f, 6.5f, 0.1f}), Expected(palette->skin[0], front), "arm");
    EXPECT_EQ(renderer_->lastStats().figures, 1);

    // Only the pink flag changes, and the same chest point must switch from the form's body colour
    // to the palette's pink.
    man->SetLook(FigureForm::Man, 0, 0, 0, true);
    Render();
    ExpectColor(PixelAt(Vec3{0, 6.6f, 0.2f}), Expected(palette->pink, front), "pink body");
}

TEST_F(FigureTest, TheBellyGrowsWithItsObjectsScaleAndHidesWithIt) {
    // From the side: the belly stands out in front of the torso only while shown.
    MakeCamera({10, 6.25f, 0.3f}, {-1, 0, 0});
    MakeFigure({0, 5, 0}, FigureForm::Woman);
    // Seen from the side, z runs across the screen. This point lies just in front of the torso, so
    // only a shown belly can cover it.
    const Vec3 bellyFront{0, 6.25f, 0.32f};
    Render();
    ExpectColor(PixelAt(bellyFront), {0, 0, 0}, "no belly: background behind");

    // MakeFigure leaves the belly both inactive and at scale zero, so both have to be set before
    // it shows.
    belly->SetActive(true);
    belly->transform().SetLocalScale(Vec3::One());
    Render();
    const Rgb shown = PixelAt(bellyFront);
    EXPECT_GT(shown.b, 100) << "the belly in the dress colour: " << Show(shown);

    // The scale stays at one, so it is the inactive state alone that hides it this time.
    belly->SetActive(false);
    Render();
    ExpectColor(PixelAt(bellyFront), {0, 0, 0}, "hidden again");
}

TEST_F(FigureTest, FiguresAreDrawnOneCallPerKindAndAnInactiveOneIsLeftOut) {
    MakeCamera({0, 25, 0}, {0, -1, 0}, {0, 0, 1});  // close enough for every figure to get its full mesh
    for (int i = 0; i < 30; ++i)
        MakeFigure({static_cast<float>(i % 6) - 3, 5, static_cast<float>(i / 6) - 3}, FigureForm::Man);
    // The 20 girls share five spots, x from -2 to 2. Figures in the same place are still counted
    // one by one.
    for (int i = 0; i < 20; ++i)
        MakeFigure({static_cast<float>(i % 5) - 2, 5, 4}, FigureForm::Girl, false, 3);
    FigureRenderer* gone = MakeFigure({0, 5, 0}, FigureForm::Boy);
    // Switches off the person's root, not the renderer's own object. Were it still drawn, the boy
    // would add a third kind and a 51st figure.
    gone->transform().parent()->gameObject().SetActive(false);
    Render();
    EXPECT_EQ(renderer_->lastStats().figures, 50);
    EXPECT_EQ(renderer_->lastStats().drawCalls, 2 + 1 + 1) << "two figure kinds, their shadows and the sea";
    EXPECT_EQ(renderer_->lastStats().farFigures, 0);
}

TEST_F(FigureTest, DistantFiguresGetTheFarMeshAndOnesOutOfViewAreNotDrawn) {
    MakeCamera({0, 6.5f, 10}, {0, 0, -1});
    MakeFigure({0, 5, 0});                               // 10 units away: tall on screen
    FigureRenderer* distant = MakeFigure({0, 5, -150});  // a few pixels tall
    MakeFigure({0, 5, 30});                              // behind the camera
    MakeFigure({300, 5, 0});                             // far off to the side
    Render();
    // The count of drawn figures includes the far one: the two in view make 2, and one of them is
    // far. The one behind the camera and the one off to the side are the two culled.
    EXPECT_EQ(renderer_->lastStats().figures, 2);
    EXPECT_EQ(renderer_->lastStats().farFigures, 1);
    EXPECT_EQ(renderer_->lastStats().culledFigures, 2);
    const Rgb far = PixelAt(Vec3{0, 6.0f, -150});
    ExpectColor(far, Expected(palette->body[0], gl::LightFactor(0, 0, 1)), "the distant figure's shirt", 6);

    // Now 12 units from the camera, so the full mesh must come back: the choice is made anew for
    // each Render.
    distant->transform().parent()->SetPosition({0, 5, -2});
    Render();
    EXPECT_EQ(renderer_->lastStats().farFigures, 0);
}

TEST_F(GlSceneRendererTest, ShapesKeepTheirColourTranslucentOnesBlendAndParticlesMultiply) {
    TopCamera();
    GameObject* heart = GameObject::Create("Heart");
    heart->transform().SetPosition({0, 10, 0});
    // Turned to face the camera above, which is also why the expected colour uses the light for an
    // upward normal.
    heart->transform().SetRotation(Quat::LookRotation({0, 1, 0}, {0, 0, 1}));  // its face looks up
    heart->transform().SetLocalScale({6, 6, 6});
    auto* h = heart->AddComponent<ShapeRenderer>();
    h->shape = Shape::Heart;
    h->color = {0.9f, 0.1f, 0.3f, 1};
    Render();
    ExpectColor(PixelAt(Vec3{0, 10, 0}), Expected(h->color, gl::LightFactor(0, 1, 0)), "heart");

    GameObject* bubble = GameObject::Create("Bubble");
    // Lies between the camera at y = 60 and the heart at y = 10, so the line of sight to the heart
    // passes through it.
    bubble->transform().SetPosition({0, 20, 0});
    bubble->transform().SetLocalScale({10, 10, 10});
    auto* b = bubble->AddComponent<ShapeRenderer>();
    b->shape = Shape::Sphere;
    b->color = {1, 1, 1, 0.5f};
    // Read before the next Render, while the framebuffer still holds the frame without the bubble.
    const Rgb behind = PixelAt(Vec3{0, 10, 0});
    Render();
    const Rgb through = PixelAt(Vec3{0, 10, 0});
    EXPECT_GT(through.g, behind.g + 40) << "white over the heart: " << Show(through);
    // Half-opaque white lifts green and red alike. Red staying ahead proves that the heart was
    // blended with and not painted over.
    EXPECT_GT(through.r, through.g) << "the heart still shows through: " << Show(through);

    auto* sparks = GameObject::Create("Sparks")->AddComponent<ShapeRenderer>();
    sparks->shape = Shape::Spark;
    sparks->motion = ParticleMotion::Burst;
    sparks->particleCount = 12;
    Render();
    // Each particle counts as an effect of its own: the heart, the bubble and 12 sparks make 14.
    EXPECT_EQ(renderer_->lastStats().effects, 2 + 12);
}

TEST_F(GlSceneRendererTest, ATrailIsARibbonAlongItsPointsThatFadesTowardsTheOldest) {
    TopCamera();
    GameObject* o = GameObject::Create("Trail");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->SetTime(10);
    trail->SetMinVertexDistance(0.1f);
    trail->width = 3;
    trail->color = {1, 1, 0, 1};
    // Moves one unit per frame from x = -10 to 10, well above the minimum distance of 0.1. The 21
    // frames take about 0.35 seconds against a lifetime of 10, so no point expires. The step after
    // each move lets the trail see every position.
    for (int i = 0; i <= 20; ++i) {
        o->transform().SetPosition({-10 + static_cast<float>(i), 6, 0});
        loop.Step(1.0f / 60);
    }
    ASSERT_GT(trail->positionCount(), 10);
    Render();
    const Rgb newest = PixelAt(Vec3{9.5f, 6, 0});
    const Rgb oldest = PixelAt(Vec3{-9, 6, 0});
    EXPECT_GT(newest.r, 200) << Show(newest);
    EXPECT_GT(newest.g, 200) << Show(newest);
    // Both points lie on the ribbon's centre line, near its two ends. Green falling by more than
    // 60 is the fade towards the oldest point.
    EXPECT_LT(oldest.g, newest.g - 60) << "faded: " << Show(oldest) << " vs " << Show(newest);
}

TEST_F(FigureTest, ASteadySceneIsDrawnWithoutAllocatingEvenAsPeopleComeAndGo) {
    // Aims from (0, 30, -20) exactly at the origin, around which the 200 people stand in a grid of
    // 20 by 10.
    MakeCamera({0, 30, -20}, Vec3{0, -30, 20}.Normalized());
    MakeGround({0.5f, 0.7f, 0.3f, 1}, 20);
    std::vector<FigureRenderer*> people;
    for (int i = 0; i < 200; ++i)
        people.push_back(MakeFigure({static_cast<float>(i % 20) - 10, 5, static_cast<float>(i / 20) - 5},
                                    static_cast<FigureForm>(i % 4), i % 7 == 0, i % 4));
    auto* hearts = GameObject::Create("Hearts")->AddComponent<ShapeRenderer>();
    hearts->shape = Shape::Heart;
    hearts->motion = ParticleMotion::Rise;
    GameObject* t = GameObject::Create("Trail");
    t->AddComponent<TrailRenderer>()->SetTime(5);
    // Warm-up frames: buffers that grow to fit the scene do so here, before anything is counted.
    for (int i = 0; i < 30; ++i) {
        t->transform().SetPosition({static_cast<float>(i) * 0.3f, 6, 0});
        loop.Step(1.0f / 60);
        renderer_->Render(loop.scene(), kWidth, kHeight);
    }
    // Counting starts only now, and it covers the scene changes in the loop below as well as the
    // drawing.
    game::testing::AllocationCounter counter;
    for (int frame = 0; frame < 10; ++frame) {
        // Touches persons 0 to 9, one per frame. The odd ones are switched off and stay off, so
        // five are missing at the end and at most 195 can be drawn, which is why the check below
        // asks for more than 190.
        people[static_cast<size_t>(frame)]->transform().parent()->gameObject().SetActive(frame % 2 == 0);
        people[50]->transform().parent()->SetPosition({0, 5, static_cast<float>(frame)});
        renderer_->Render(loop.scene(), kWidth, kHeight);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_GT(renderer_->lastStats().figures, 190);
    // GL keeps an error until it is asked for, so this also catches one raised in an earlier
    // frame.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
