// TEMPORARY preview (deleted before hand-off).
#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <chrono>
#include <vector>
#include <fstream>
#include "content/bubble_prefabs.h"
#include "content/landmarks.h"
#include "content/person_prefab.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/nav/ground_mesh.h"
#include "engine/render/camera.h"
#include "engine/render/figure_renderer.h"
#include "engine/render/gl/gl_scene_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/trail_renderer.h"
using namespace engine;
// Reads back the framebuffer last drawn to and writes it as a binary PPM. It needs the GL context
// from main to be current, so it runs after the last Render and before main returns.
static void Save(const char* path, int w, int h) {
    std::vector<unsigned char> px(w * h * 3);
    // GL pads each row to a multiple of 4 bytes by default. At width 540 a row is 1620 bytes and
    // needs no padding, but at 541 it would be 1623 padded to 1624, and the read would run past
    // the end of px.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    FILE* f = fopen(path, "wb");
    fprintf(f, "P6 %d %d 255\n", w, h);
    // GL hands back the bottom row first while PPM wants the top row first, so rows are written
    // from h - 1 down to 0.
    for (int y = h - 1; y >= 0; --y) fwrite(&px[y * w * 3], 1, w * 3, f);
    fclose(f);
}
int main(int argc, char** argv) {
    std::string why;
    const int W = 540, H = 960;
    // Declared before the renderer so that it is destroyed after it: locals go in reverse order,
    // and GL calls need a live context.
    auto ctx = gl::OffscreenGlContext::Create(W, H, &why);
    if (!ctx) { printf("%s\n", why.c_str()); return 1; }
    Screen::SetSize(W, H);
    EngineLoop loop;
    GameObject* g = GameObject::Create("Ground");
    auto mesh = std::make_shared<GroundMesh>();
    float s = 60;
    // Four corners of a 120 by 120 square at height 5, then two points one unit below the edge at
    // z = -60.
    mesh->positions = {{-s, 5, -s}, {s, 5, -s}, {s, 5, s}, {-s, 5, s}, {-s,4,-s},{s,4,-s}};
    // The first two triangles cover the square; the last two join points 0, 1, 5 and 4 into a wall
    // hanging from that edge.
    mesh->indices = {0, 2, 1, 0, 3, 2, 0,1,5, 0,5,4};
    auto* mr = g->AddComponent<MeshRenderer>(); mr->SetMesh(mesh);
    mr->SetSharedMaterial(std::make_shared<Material>("c", game::Landmarks::CountryColor("uk")));
    // 0, also the result for text that is not a number, shows the figures; any other value shows
    // the landmarks, and 2 times the renderer as well.
    int mode = argc > 1 ? atoi(argv[1]) : 0;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    if (mode == 0) {
        Vec3 target{0, 5, 0};
        Quat rot = Quat::Euler(40, 0, 0);
        cam->transform().SetRotation(rot);
        // Backing off 14 units along the view direction keeps the target in the middle of the
        // picture.
        cam->transform().SetPosition(target - rot * Vec3::Forward() * 14);
        auto palette = game::PersonTemplateSettings::DefaultPersonPalette();
        int i = 0;
        for (int form = 0; form < 4; ++form)
            for (int hair = 0; hair < 4; ++hair, ++i) {
                GameObject* root = GameObject::Create("P");
                root->transform().SetPosition({-4.5f + hair * 3.0f, 5, -3.0f + form * 2.5f});
                // Turns the columns from 150 degrees (hair 0) to 210 (hair 3), so each is seen
                // from a slightly different side.
                root->transform().SetRotation(Quat::AngleAxis(180 + (hair - 1.5f) * 20, Vec3::Up()));
                if (form >= 2) root->transform().SetLocalScale({1.5f,1.5f,1.5f});
                GameObject* model = GameObject::Create("M", &root->transform());
                GameObject* belly = GameObject::Create("B", &model->transform());
                auto* f = model->AddComponent<FigureRenderer>();
                f->SetPalette(palette);
                f->SetLook((FigureForm)form, hair, i % 5, i % 6, i == 5);
                f->SetBelly(belly);
                belly->SetActive(form == 1 && hair == 2);
            }
        GameObject* hearts = game::MakeHeartParticlesPrefab().Instantiate({4, 9, 3}, Quat::Identity());
        hearts->transform().SetLocalScale({1,1,1});
        game::BubblePrefabs::BirthBubble().Instantiate({-3, 9, 4}, Quat::Identity());
        game::BubblePrefabs::MoneyBubble().Instantiate({0, 8.5, 4}, Quat::Identity());
        auto* tr = game::BubblePrefabs::BuildSwipeTrail();
        // The trail is moved and the loop stepped in turn, so each position gets its own frame.
        // The hearts and bubbles made above age by the same third of a second; the tap effect is
        // created afterwards and gets only the 0.15 s step.
        for (int k = 0; k < 20; ++k) { tr->transform().SetPosition({-6 + k*0.5f, 5.5f, -6 + std::sin(k*0.4f)}); loop.Step(1/60.f);} 
        game::BubblePrefabs::TapEffect().Instantiate({5, 7, -5}, Quat::Identity());
        loop.Step(0.15f);
    } else {
        const char* ids[] = {"uk","ie","fr","be","nl","dk","de","ch","at","it"};
        // Two rows of five: k = 7 ("ch") gives column 2 and row 1, so x = 0 and z = 20.
        for (int k = 0; k < 10; ++k) game::Landmarks::Build(ids[k], nullptr, {-40.f + (k%5)*20, 5, -10.f + (k/5)*30});
        Vec3 target{0, 5, 5};
        Quat rot = Quat::Euler(35, 0, 0);
        cam->transform().SetRotation(rot);
        cam->transform().SetPosition(target - rot * Vec3::Forward() * 140);
    }
    GlSceneRenderer r;
    r.Render(loop.scene(), W, H);
    if (mode == 2) {
        for (int k = 0; k < 3; ++k) {
            auto t0 = std::chrono::steady_clock::now();
            // The first figure printed is the time to issue one frame, averaged over 50. The
            // second is how long glFinish then waits for the whole batch, not divided by frames.
            for (int i = 0; i < 50; ++i) r.Render(loop.scene(), W, H);
            auto t1 = std::chrono::steady_clock::now();
            glFinish();
            auto t2 = std::chrono::steady_clock::now();
            printf("render %.3f ms, finish %.3f\n", std::chrono::duration<double, std::milli>(t1 - t0).count() / 50, std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
    }
    // Modes 1 and 2 share a file name, so the later run overwrites the earlier picture.
    Save(mode == 0 ? "/tmp/gl_prev0.ppm" : "/tmp/gl_prev1.ppm", W, H);
    printf("draws %d figs %d effects %d\n", r.lastStats().drawCalls, r.lastStats().figures, r.lastStats().effects);
    loop.scene().Clear();
    (void)benchmark::Initialize;
    return 0;
}
