// How the game's content looks to the drawer: a person's appearance reaching its figure, the effects a
// person and the tap input show, and every country's ground colour and landmark.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/bubble_prefabs.h"
#include "content/landmarks.h"
#include "content/person_prefab.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/figure_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/trail_renderer.h"
#include "population/human_appearance.h"

namespace game {
namespace {

using engine::FigureRenderer;
using engine::GameObject;
using engine::ShapeRenderer;
using engine::Vec3;

// Instantiates the person, effect, bubble and landmark prefabs and reads the renderers and
// colliders found on them, without running a frame: what is checked is the state right after
// building. Tests that make game objects first create an EngineLoop. The person test drives
// HumanAppearance and looks at the FigureRenderer it points to. The other object tests gather the
// ShapeRenderers below a root and judge shape, motion, alpha and world bounds. Colours are
// compared in packed form.
TEST(PersonLookTest, TheAppearanceOfAPersonIsWhatItsFigureDraws) {
    engine::EngineLoop loop;
    const PersonTemplateSettings settings;
    engine::Prefab person = MakePersonPrefab(settings, {}, nullptr);
    GameObject* o = person.Instantiate();
    auto* look = o->GetComponent<HumanAppearance>();
    ASSERT_NE(look, nullptr);
    FigureRenderer* figure = look->figure.Get();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(&figure->gameObject(), look->modelRoot.Get()) << "the figure sits on the model that bounces";

    // The gene's three numbers differ so that mixed-up fields would show: 2 picks the hair colour,
    // 3 picks both the skin and the body colour, and 1 is the hair style.
    look->ShowForm(BodyForm::Girl, false);
    look->ApplyGene(Gene{2, 3, 1});
    EXPECT_EQ(figure->form(), engine::FigureForm::Girl);
    EXPECT_EQ(figure->hairStyle(), 1);
    EXPECT_EQ(figure->hairRgba(), FigureRenderer::PackRgba(settings.palette->hair[2]));
    EXPECT_EQ(figure->skinRgba(), FigureRenderer::PackRgba(settings.palette->skin[3]));
    EXPECT_EQ(figure->bodyRgba(), FigureRenderer::PackRgba(settings.palette->body[3]));

    // Passing true swaps the body colour for the palette's pink, replacing the body[3] of the gene
    // applied above; no second ApplyGene is needed.
    look->ShowForm(BodyForm::Man, true);
    EXPECT_EQ(figure->form(), engine::FigureForm::Man);
    EXPECT_EQ(figure->bodyRgba(), FigureRenderer::PackRgba(settings.palette->pink));

    // The belly shown by pregnancy is the one the figure draws.
    GameObject* belly = look->belly.Get();
    belly->SetActive(true);
    // The figure's belly scale is the object's local scale divided by 100, so 80 gives 0.8.
    belly->transform().SetLocalScale({80, 80, 80});
    EXPECT_FLOAT_EQ(figure->bellyScale(), 0.8f) << "drawn at full size when the pregnancy ends at scale 100";
}

TEST(PersonLookTest, ThePaletteCoversEveryColourIndexAGeneMayHold) {
    const PersonTemplateSettings settings;
    // Equal sizes keep every index from 0 to the count minus one inside the palette. Raising a
    // count without adding colours fails here.
    EXPECT_EQ(static_cast<int32_t>(settings.palette->skin.size()), settings.skinColorCount);
    EXPECT_EQ(static_cast<int32_t>(settings.palette->hair.size()), settings.hairColorCount);
    // A form may offer fewer hair styles than the figure can draw, but not more.
    for (const BodyFormData& f : settings.forms) EXPECT_LE(f.hairStyles, FigureRenderer::kHairStyles);
}

TEST(EffectLookTest, HeartsBubblesAndTheTapBurstAreDrawnShapes) {
    engine::EngineLoop loop;
    // The result keeps the order in which the search finds the shapes. The heart checks below rely
    // on it: the rising hearts come first, the burst second.
    auto shapesUnder = [](GameObject* root) {
        std::vector<ShapeRenderer*> out;
        root->GetComponentsInChildren(out);
        return out;
    };
    const auto hearts = shapesUnder(MakeHeartParticlesPrefab().Instantiate());
    ASSERT_EQ(hearts.size(), 2u) << "rising hearts and a burst of them when the couple starts";
    for (const ShapeRenderer* h : hearts) EXPECT_EQ(h->shape, engine::Shape::Heart);
    EXPECT_EQ(hearts[0]->motion, engine::ParticleMotion::Rise);
    EXPECT_EQ(hearts[1]->motion, engine::ParticleMotion::Burst);

    // The bubble is placed away from the world origin, with the ground at y = 5, so a check that
    // confused local and world positions would fail.
    for (const engine::Prefab* bubble : {&BubblePrefabs::BirthBubble(), &BubblePrefabs::MoneyBubble()}) {
        GameObject* root = bubble->Instantiate({10, 5, 20}, engine::Quat::Identity());
        const auto parts = shapesUnder(root);
        const ShapeRenderer* glass = nullptr;
        const ShapeRenderer* rim = nullptr;
        // The glass is a sphere with alpha below 1 and the rim a ring with alpha of at least 1. If
        // several shapes match, the last one found is used.
        for (const ShapeRenderer* s : parts) {
            if (s->shape == engine::Shape::Sphere && s->color.a < 1) glass = s;
            if (s->shape == engine::Shape::Ring && s->color.a >= 1) rim = s;
        }
        ASSERT_NE(glass, nullptr) << bubble->name() << " is a see-through ball";
        EXPECT_NE(rim, nullptr) << bubble->name() << " has an opaque rim";
        // The ball floats on the ground; the pick sphere holds the ball, and a pick sphere (the ball's or
        // a second one standing on the origin) holds the bubble's origin, where a tap aimed at it lands.
        const engine::Bounds ball = glass->bounds();
        // The small margin allows for float rounding in the bounds.
        EXPECT_GE(ball.min.y, 5 - 1e-3f) << bubble->name();
        const auto* pick = root->GetComponent<engine::SphereCollider>();
        ASSERT_NE(pick, nullptr);
        // The collider's centre is local to the root, so it is turned into a world point before it
        // is compared with the ball's world bounds.
        const Vec3 centre = root->transform().TransformPoint(pick->center());
        const float reach = pick->radius();
        std::vector<engine::SphereCollider*> picks;
        root->GetComponentsInChildren(picks);
        bool holdsOrigin = false;
        // One collider is enough, but it must share the root's layer, and the origin must lie
        // strictly inside its radius.
        for (const engine::SphereCollider* p : picks)
            holdsOrigin |= p->gameObject().layer() == root->layer() &&
                           Vec3::Distance(p->transform().TransformPoint(p->center()), root->transform().position()) <
                               p->radius();
        EXPECT_TRUE(holdsOrigin) << bubble->name();
        // One sphere holds another when the distance between centres plus the inner radius is
        // within the outer radius. Half the ball's height serves as its radius: centres 1 apart
        // and a ball 4 high need a reach of 3.
        EXPECT_LE(Vec3::Distance(centre, ball.center()) + ball.size().y / 2, reach + 1e-3f) << bubble->name();
    }
    const auto tap = shapesUnder(BubblePrefabs::TapEffect().Instantiate());
    ASSERT_EQ(tap.size(), 1u);
    EXPECT_EQ(tap[0]->motion, engine::ParticleMotion::Burst);
    EXPECT_NE(BubblePrefabs::BuildSwipeTrail(), nullptr);
}

TEST(LandmarksTest, EveryCountryHasItsOwnColourAndModelAndAnUnknownOneStillGetsBoth) {
    engine::EngineLoop loop;
    // The last id belongs to no country. It goes through the same checks, so the fallback colour
    // and model must also differ from those of the ten real countries.
    const std::vector<std::string> ids = {"uk", "ie", "fr", "be", "nl", "dk", "de", "ch", "at", "it", "xx"};
    std::set<std::vector<int>> models;
    std::set<uint32_t> colours;
    for (const std::string& id : ids) {
        colours.insert(FigureRenderer::PackRgba(Landmarks::CountryColor(id)));
        GameObject* parent = GameObject::Create("Area");
        GameObject* landmark = Landmarks::Build(id, &parent->transform(), {3, 5, 4});
        ASSERT_NE(landmark, nullptr) << id;
        EXPECT_EQ(landmark->transform().parent(), &parent->transform()) << id;
        std::vector<ShapeRenderer*> parts;
        landmark->GetComponentsInChildren(parts);
        ASSERT_GE(parts.size(), 2u) << id;
        // A landmark stands on the ground: nothing sinks below its base, and it rises well above it.
        float bottom = 1e9f, top = -1e9f;
        std::vector<int> signature;
        for (const ShapeRenderer* s : parts) {
            const engine::Bounds b = s->bounds();
            bottom = std::min(bottom, b.min.y);
            top = std::max(top, b.max.y);
            // The signature is the list of shapes in the order found, followed by their number.
            // Sizes and colours are left out, so two landmarks built from the same sequence of
            // shapes count as the same model even if their proportions differ.
            signature.push_back(static_cast<int>(s->shape));
        }
        // The base is at y = 5. Parts may reach down to 4.7, and the highest must pass 15.
        EXPECT_GE(bottom, 5 - 0.3f) << id;
        EXPECT_GT(top, 5 + 10.0f) << id;
        signature.push_back(static_cast<int>(parts.size()));
        models.insert(signature);
    }
    // A set drops duplicates, so its size equals the number of ids only when no two entries are
    // alike.
    EXPECT_EQ(models.size(), ids.size()) << "no two countries share a model";
    EXPECT_EQ(colours.size(), ids.size()) << "no two countries share a colour";
    // Asking twice for the same unknown id must give the same colour, which rules out one that
    // changes from call to call.
    EXPECT_EQ(FigureRenderer::PackRgba(Landmarks::CountryColor("xx")),
              FigureRenderer::PackRgba(Landmarks::CountryColor("xx")));
}

}  // namespace
}  // namespace game
