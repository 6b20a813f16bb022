// The drawable lists the GL drawer walks instead of the scene (who is in them as objects are enabled,
// pooled and destroyed), the figure's look as drawn, and the low-poly meshes it is drawn with.

#include "engine/render/figure_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/low_poly_meshes.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

// Checks the lists of enabled renderers, the colours and hair style a figure ends up with, and the
// geometry of the generated meshes. Renderers enter and leave their type's list as the component
// is enabled or its object activated, and Listed looks one up by pointer identity. The look tests
// set a palette and read back packed colours. The mesh tests call the builders directly and need
// no scene or engine loop.
template <class T>
bool Listed(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(RenderListTest, ARendererIsListedExactlyWhileEnabledOnAnActiveObject) {
    EngineLoop loop;
    GameObject* person = GameObject::Create("Person");
    // The figure sits on a child while the other renderers sit on the person itself, so switching
    // the person off must also reach renderers further down the hierarchy.
    GameObject* model = GameObject::Create("Model", &person->transform());
    auto* figure = model->AddComponent<FigureRenderer>();
    auto* shape = person->AddComponent<ShapeRenderer>();
    auto* mesh = person->AddComponent<MeshRenderer>();
    auto* trail = person->AddComponent<TrailRenderer>();
    auto listedAll = [&] {
        // Each bool counts as 0 or 1, so the sum is the number of renderers listed, from 0 to 4.
        return Listed(FigureRenderer::enabledFigures(), figure) + Listed(ShapeRenderer::enabledShapes(), shape) +
               Listed(MeshRenderer::enabledMeshes(), mesh) + Listed(TrailRenderer::enabledTrails(), trail);
    };
    EXPECT_EQ(listedAll(), 4);

    person->SetActive(false);  // what returning a person to its pool does
    EXPECT_EQ(listedAll(), 0);
    person->SetActive(true);
    EXPECT_EQ(listedAll(), 4);
    figure->SetEnabled(false);
    EXPECT_FALSE(Listed(FigureRenderer::enabledFigures(), figure));
    figure->SetEnabled(true);
    // The size is checked as well as the presence: a renderer registered twice on re-enabling
    // would still be found by Listed.
    EXPECT_EQ(FigureRenderer::enabledFigures().size(), 1u);

    Destroy(person);
    // Destroy is followed by a step before the lists are read, so that the destruction has been
    // carried out.
    loop.Step(1.0f / 60);
    EXPECT_TRUE(FigureRenderer::enabledFigures().empty());
    EXPECT_TRUE(ShapeRenderer::enabledShapes().empty());
    EXPECT_TRUE(MeshRenderer::enabledMeshes().empty());
    EXPECT_TRUE(TrailRenderer::enabledTrails().empty());
}

TEST(RenderListTest, LeavingFromTheMiddleKeepsEveryOtherEntryListed) {
    EngineLoop loop;
    std::vector<FigureRenderer*> figures;
    for (int i = 0; i < 6; ++i) figures.push_back(GameObject::Create("f")->AddComponent<FigureRenderer>());
    // Entries leave from the middle and the front, and figure 1 comes back after others have gone.
    // Figures 0 and 4 stay out, which leaves 1, 2, 3 and 5.
    figures[1]->gameObject().SetActive(false);
    figures[4]->SetEnabled(false);
    figures[0]->SetEnabled(false);
    figures[1]->gameObject().SetActive(true);
    const auto& list = FigureRenderer::enabledFigures();
    // Comparing as sets leaves the list's order open: callers can't count on creation order. A set
    // would also hide duplicates, hence the separate size check.
    EXPECT_EQ(std::set<FigureRenderer*>(list.begin(), list.end()),
              (std::set<FigureRenderer*>{figures[1], figures[2], figures[3], figures[5]}));
    EXPECT_EQ(list.size(), 4u);
    loop.scene().Clear();
    // The list is a reference to the live one, so it shows the effect of Clear without being
    // fetched again. No step is needed in between.
    EXPECT_TRUE(list.empty());
}

TEST(FigureRendererTest, TheLookResolvesThroughThePaletteAndClampsIndicesIntoIt) {
    EngineLoop loop;
    auto palette = std::make_shared<FigurePalette>();
    palette->skin = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    palette->hair = {{0, 0, 1, 1}};
    palette->body = {Color{0.5f, 0.5f, 0.5f, 1}, Color{1, 1, 0, 1}, Color{0, 1, 1, 1}, Color{1, 0, 1, 1}};
    palette->pink = {1, 0.5f, 0.75f, 1};
    auto* f = GameObject::Create("Model")->AddComponent<FigureRenderer>();
    EXPECT_EQ(f->bodyRgba(), 0xffffffffu) << "white without a palette";
    f->SetPalette(palette);

    struct Case {
        FigureForm form;
        int hairStyle, skin, hair;
        bool pink;
        // Packed colours hold red in the lowest byte and alpha in the highest: opaque red {1, 0,
        // 0, 1} becomes 0xff0000ff and opaque blue becomes 0xffff0000.
        uint32_t skinRgba, hairRgba, bodyRgba;
        int drawnStyle;
    };
    // Without the pink flag the body colour depends on the form: the woman gets body[1], yellow,
    // and the boy body[2], cyan. The girl's pink flag replaces her body entry with the palette's
    // pink. In the boy's case style 9 clamps to 3, skin 7 to the last entry, 1, and hair -3 to 0.
    const Case cases[] = {
        {FigureForm::Woman, 2, 1, 0, false, 0xff00ff00u, 0xffff0000u, 0xff00ffffu, 2},
        {FigureForm::Girl, 0, 0, 0, true, 0xff0000ffu, 0xffff0000u, FigureRenderer::PackRgba(palette->pink), 0},
        {FigureForm::Boy, 9, 7, -3, false, 0xff00ff00u, 0xffff0000u, 0xffffff00u, 3},  // clamped
    };
    for (const Case& c : cases) {
        f->SetLook(c.form, c.hairStyle, c.skin, c.hair, c.pink);
        EXPECT_EQ(f->skinRgba(), c.skinRgba) << static_cast<int>(c.form);
        EXPECT_EQ(f->hairRgba(), c.hairRgba) << static_cast<int>(c.form);
        EXPECT_EQ(f->bodyRgba(), c.bodyRgba) << static_cast<int>(c.form);
        EXPECT_EQ(f->hairStyle(), c.drawnStyle) << static_cast<int>(c.form);
    }
}

TEST(FigureRendererTest, TheBellyFollowsItsObjectAndIsZeroWhenHiddenOrGone) {
    EngineLoop loop;
    GameObject* model = GameObject::Create("Model");
    GameObject* belly = GameObject::Create("Belly", &model->transform());
    auto* f = model->AddComponent<FigureRenderer>();
    EXPECT_EQ(f->bellyScale(), 0) << "no belly object";
    f->SetBelly(belly);
    belly->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
    EXPECT_FLOAT_EQ(f->bellyScale(), 0.6f);
    // Hiding the belly leaves its local scale at 0.6, so the renderer has to look at the active
    // state as well as the scale.
    belly->SetActive(false);
    EXPECT_EQ(f->bellyScale(), 0);
    belly->SetActive(true);
    Destroy(belly);
    // Nobody tells the renderer that its belly is gone. It has to notice by itself, since SetBelly
    // isn't called again.
    loop.Step(1.0f / 60);
    EXPECT_EQ(f->bellyScale(), 0) << "a destroyed belly reads as none";
}

TEST(LowPolyMeshesTest, FiguresStandOnTheirFeetWithinTheirHeightAndHaveEveryPart) {
    for (int form = 0; form < FigureRenderer::kForms; ++form)
        for (int hair = 0; hair < FigureRenderer::kHairStyles; ++hair) {
            const auto f = static_cast<FigureForm>(form);
            const std::vector<gl::FigureVertex> mesh = gl::BuildFigureMesh(f, hair);
            // The mesh is a plain triangle list, three vertices to a triangle. An empty mesh would
            // pass this line but fail below, because minY would still be 1e9.
            ASSERT_EQ(mesh.size() % 3, 0u);
            const bool child = f == FigureForm::Boy || f == FigureForm::Girl;
            // Children are held to half the adult height. The top of the mesh may lie between 80%
            // and 105% of that, which leaves room for the hair styles to differ.
            const float height = FigureRenderer::kAdultHeight * (child ? 0.5f : 1.0f);
            float minY = 1e9f, maxY = -1e9f;
            std::set<int> parts;
            for (const auto& v : mesh) {
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
                parts.insert(static_cast<int>(v.part));
            }
            EXPECT_NEAR(minY, 0, 1e-4f) << form << "/" << hair;
            EXPECT_LE(maxY, height * 1.05f) << form << "/" << hair;
            EXPECT_GT(maxY, height * 0.8f) << form << "/" << hair;
            EXPECT_EQ(parts, (std::set<int>{0, 1, 2, 3, 4, 5})) << form << "/" << hair;
            // The far mesh is built from the form alone, so checking it once per form is enough.
            if (hair > 0) continue;
            // The far mesh keeps the silhouette, the colours and the belly.
            std::set<int> farParts;
            for (const auto& v : gl::BuildFarFigureMesh(f)) {
                EXPECT_GE(v.y, -1e-4f);
                EXPECT_LE(v.y, height * 1.05f);
                farParts.insert(static_cast<int>(v.part));
            }
            // Parts 4 and 5 exist in the near mesh but are dropped from the far one.
            EXPECT_EQ(farParts, (std::set<int>{0, 1, 2, 3})) << form;
        }
}

TEST(LowPolyMeshesTest, ShapesFitTheUnitBoxAndFoldingKeepsEveryTriangle) {
    for (int s = 0; s < static_cast<int>(Shape::Count); ++s) {
        const std::vector<Vec3> mesh = gl::BuildShapeMesh(static_cast<Shape>(s));
        ASSERT_FALSE(mesh.empty()) << s;
        ASSERT_EQ(mesh.size() % 3, 0u) << s;
        for (Vec3 v : mesh) {
            // The box has side 1 and is centred on the origin, so no coordinate may exceed 0.5 in
            // size, apart from rounding.
            EXPECT_LE(std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}), 0.5f + 1e-4f) << "shape " << s;
        }
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        // Folding turns the triangle list into unique vertices plus one index per original corner.
        // Two triangles that share an edge, for example, go from 6 corners to 4 vertices and 6
        // indices.
        gl::FoldVertices(mesh, vertices, indices);
        ASSERT_EQ(indices.size(), mesh.size());
        EXPECT_LT(vertices.size(), mesh.size()) << "corners are shared";
        // Compared exactly and in order: folding may merge equal corners only, and must keep the
        // corner order, which carries each triangle's winding.
        for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(vertices[indices[i]], mesh[i]);
    }
}

}  // namespace
}  // namespace engine
