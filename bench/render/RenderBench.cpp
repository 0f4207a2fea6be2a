// Frame cost of a forest: 5,000 trees of 3 kinds, 2,000 rocks and 200 animals at 1280x720,
// next to an empty clear-only frame in the same run. Needs a display (xvfb-run -a).
//   bench_render [--frames N] [--screenshot DIR] [--gallery DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/IconRenderer.h"
#include "tests/fixtures/render/FixtureScene.h"

using namespace engine;

namespace {

// The figures one Measure call returns: two medians in milliseconds and the renderer's counters,
// read once after the last frame.
struct Result {
    // Covers the frame from the event pump to the end of Present, so submit_ms is a part of it.
    // The two medians are taken separately and may come from different frames.
    double median_ms = 0;
    double submit_ms = 0;  // CPU time inside DrawWorld (culling, batching, GL calls)
    RenderStats stats;
};

// Deterministic scatter, independent of the game's random sequence.
struct Scatter {
    // The fixed seed means a new Scatter repeats the same sequence, so each world BuildForest
    // fills within a run gets the same layout and timings can be compared.
    uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays in
        // [0, 1) and cannot round up to 1. For example, 8388608 after the shift gives 0.5.
        return (s >> 8) * (1.0f / 16777216.0f);
    }
};

// Fills an empty world with the daytime scene. One Scatter feeds the trees, then the rocks, then
// the animals, so an extra draw early on moves everything placed after it.
void BuildForest(RenderWorld& w) {
    w.environment.SetTimeOfDay(10);
    w.light.rotation = math::Euler(50, -40, 0);
    auto ground = Material::Create("ground", {1, 1, 1, 1}, Shading::Terrain);
    ground->cast_shadows = false;
    fixture::AddMesh(w, fixture::Terrain(100, 4, 1000), ground, Mat4(1));
    auto water = Material::Create("water", {0.22f, 0.5f, 0.72f, 0.7f}, Shading::Water);
    MeshBuilder pond;
    pond.Plane(40, 30, 20, 15);
    fixture::AddMesh(w, pond.Build("Water"), water, math::TRS({30, 0.2f, 40}, math::kIdentity, Vec3(1)));

    // One material and four meshes serve all 7,000 trees and rocks; the instances differ only in
    // their transforms, which is what gives the renderer something to batch.
    auto white = Material::Create("vertex colours");
    MeshPtr trees[3] = {models::Tree(models::TreeKind::Pine, 1), models::Tree(models::TreeKind::Round, 1),
                        models::Tree(models::TreeKind::Birch, 1)};
    MeshPtr rock = models::Rock(1);
    Scatter r;
    // Positions fall in [-195, 195) on x and z, at height 0.
    auto spot = [&] { return Vec3(r.Next() * 390 - 195, 0, r.Next() * 390 - 195); };
    for (int i = 0; i < 5000; ++i)
        fixture::AddMesh(w, trees[i % 3], white,
                         math::TRS(spot(), math::Euler(0, r.Next() * 360, 0), Vec3(0.8f + r.Next() * 0.5f)));
    for (int i = 0; i < 2000; ++i)
        fixture::AddMesh(w, rock, white,
                         math::TRS(spot(), math::Euler(0, r.Next() * 360, 0), Vec3(0.5f + r.Next() * 0.8f)));
    // Two species of one build and different coats: part meshes are shared by shape (as
    // ProceduralModel does), materials by colour.
    Model deer = models::Animal({}, "quadruped");
    models::AnimalLook wolf_look;
    wolf_look.fur = {0.45f, 0.45f, 0.48f, 1};
    wolf_look.detail = {0.3f, 0.3f, 0.32f, 1};
    Model wolf = models::Animal(wolf_look, "quadruped");
    // Odd indices are wolves and even ones deer, 100 of each.
    for (int i = 0; i < 200; ++i)
        fixture::AddModel(w, i % 2 ? wolf : deer,
                          math::TRS(spot(), math::Euler(0, r.Next() * 360, 0), Vec3(1)));
}

// Draws the same view repeatedly and times it. A null world skips DrawWorld and leaves the
// clear-only frame used as the baseline. frames must be at least 1, or there would be no sample to
// take a median from.
Result Measure(Platform& p, const RenderWorld* world, const Camera& cam, int frames) {
    Renderer& r = p.GetRenderer();
    std::vector<double> ms, submit;
    // The first five frames are drawn but not recorded, so one-time work at the start of a view
    // stays out of the medians.
    for (int i = 0; i < frames + 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        p.PumpEvents();
        r.BeginFrame(p.DrawableWidth(), p.DrawableHeight());
        // Taken after BeginFrame, and s1 before EndFrame, so the difference holds DrawWorld alone.
        auto s0 = std::chrono::steady_clock::now();
        if (world) r.DrawWorld(*world, cam);
        auto s1 = std::chrono::steady_clock::now();
        if (i >= 5) submit.push_back(std::chrono::duration<double, std::milli>(s1 - s0).count());
        r.EndFrame();
        p.Present();
        auto t1 = std::chrono::steady_clock::now();
        if (i >= 5) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::sort(submit.begin(), submit.end());
    // With an even count this picks the upper of the two middle samples: 30 frames give index 15,
    // the 16th smallest.
    return {ms[ms.size() / 2], submit[submit.size() / 2], r.Stats()};
}

// The fixture scene at a few hours of the day, with effects and an outline, for a look.
void Gallery(Platform& p, const std::string& dir) {
    struct Shot {
        float hour, sun_pitch, intensity, ambient, shadow;
        const char* name;
    } shots[] = {{11, 50, 1.0f, 1.0f, 1.0f, "noon"},
                 {18.3f, 12, 0.75f, 0.8f, 0.8f, "dusk"},
                 {23, 40, 0.15f, 0.45f, 0.0f, "night"}};
    for (const Shot& s : shots) {
        // A new scene for each shot keeps one hour's colours, shadow strength and emitters from
        // carrying over into the next.
        fixture::Scene scene;
        fixture::Build(scene, p.DrawableWidth(), p.DrawableHeight());
        RenderWorld& w = scene.world;
        w.environment.SetTimeOfDay(s.hour);
        w.light.rotation = math::Euler(s.sun_pitch, 60, 0);
        w.light.intensity = s.intensity;
        w.environment.ambient_intensity = s.ambient;
        w.light.shadow_strength = s.shadow;
        // The later hour has to be tested first, because 23 would also pass the test for 17. Night
        // at 23 gets the blue tint, dusk at 18.3 the warm one, and noon at 11 keeps the colours
        // the scene was built with.
        if (s.hour > 20) {
            w.light.color = {0.6f, 0.7f, 1.0f, 1};
            w.environment.ambient_color = {0.45f, 0.55f, 0.85f, 1};
        } else if (s.hour > 17) {
            w.light.color = {1.0f, 0.7f, 0.45f, 1};
        }
        w.ForEachInstance([](const RenderInstance&) {});
        RenderHandle fire = w.CreateEmitter();
        w.GetEmitter(fire)->settings = ParticleSettings::Preset("fire");
        w.GetEmitter(fire)->transform = math::TRS({-1.5f, 0.1f, 2.5f}, math::kIdentity, Vec3(1));
        w.GetEmitter(fire)->Play();
        RenderHandle smoke = w.CreateEmitter();
        w.GetEmitter(smoke)->settings = ParticleSettings::Preset("smoke");
        w.GetEmitter(smoke)->transform = math::TRS({-1.5f, 0.8f, 2.5f}, math::kIdentity, Vec3(1));
        w.GetEmitter(smoke)->Play();
        // Runs 90 steps of 1/30 s, three simulated seconds, so fire and smoke have developed
        // before the single frame is drawn.
        for (int i = 0; i < 90; ++i) w.SimulateParticles(1.0f / 30);
        // Hovered: the box gets an outline.
        w.ForEachInstance([](const RenderInstance&) {});
        Renderer& r = p.GetRenderer();
        r.BeginFrame(p.DrawableWidth(), p.DrawableHeight());
        r.DrawWorld(w, scene.camera);
        r.EndFrame();
        p.Present();
        r.SaveScreenshot(dir + "/fixture_" + s.name + ".png");
    }
    auto white = Material::Create("white");
    Model deer = models::Animal();
    struct Icon {
        MeshPtr mesh;
        std::vector<MaterialPtr> materials;
        const char* name;
    } icons[] = {{models::Tree(models::TreeKind::Round, 2), {white}, "tree"},
                 {models::Rock(4), {white}, "rock"},
                 {deer.Bake("deer"), deer.materials, "deer"}};
    for (const Icon& i : icons) {
        Image img;
        // An icon that fails to render is skipped and the rest are still written.
        if (IconRenderer::Render(p.GetRenderer(), i.mesh, i.materials, 128, img))
            WritePng(img, dir + "/icon_" + i.name + ".png");
    }
}

// The same forest at night with what the night adds: a dozen fires and torches (the renderer
// lights with the four nearest), the player's light-blocking capsule, rain with its splashes
// and the sea plane to the horizon.
void AddNightEffects(RenderWorld& w, bool lights = true, bool sea_plane = true, bool rain = true) {
    // These three settings apply whatever the flags say, so worlds with different extras share the
    // same darkness.
    w.environment.SetTimeOfDay(23);
    w.light.intensity = 0.2f;
    w.environment.ambient_intensity = 0.5f;
    Scatter r;
    // The flag sits in the loop condition, so without lights no light is added. Positions cover x
    // from -15 to 15 and z from -10 to 20, around the spot the play camera looks at.
    for (int i = 0; i < 12 && lights; ++i)
        w.local_lights.lights.push_back(
            PointLight{Vec3(r.Next() * 30 - 15, 0.6f, r.Next() * 30 - 10), Vec3(2.2f, 1.3f, 0.6f), 10});
    if (lights) w.local_lights.capsules.push_back(ShadowCapsule{Vec3(0, 0, 1), 1.7f, 0.3f});
    auto sea = Material::Create("sea", {0.16f, 0.48f, 0.72f, 0.94f}, Shading::Water);
    sea->SetRenderMode(BlendMode::Transparent);
    MeshBuilder plane;
    plane.Plane(700, 700, 1, 1);
    if (sea_plane)
        fixture::AddMesh(w, plane.Build("Sea"), sea, math::TRS({0, -0.6f, 0}, math::kIdentity, Vec3(1)));
    for (const char* preset : {"rain", "rain_splash"}) {
        if (!rain) break;
        RenderHandle h = w.CreateEmitter();
        ParticleEmitter* e = w.GetEmitter(h);
        e->settings = ParticleSettings::Preset(preset);
        // strcmp returns 0 on a match, so "rain" starts at height 12 and "rain_splash" just above
        // the ground at 0.08.
        e->transform =
            math::TRS({0, std::strcmp(preset, "rain") ? 0.08f : 12.0f, 1}, math::kIdentity, Vec3(1));
        e->Play();
    }
    // Two simulated seconds fill the air with rain. Measure does not advance particles, so its
    // frames all draw this same state.
    for (int i = 0; i < 120; ++i) w.SimulateParticles(1.0f / 60);
}

}  // namespace

// Returns 2 when no window can be created, 1 when a daytime view needs more than 30 draw calls,
// and 0 otherwise, including after a gallery run.
int main(int argc, char** argv) {
    int frames = 30;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        // atoi gives 0 for text that is not a number; the clamp turns that into one frame, which
        // Measure needs for its medians.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            shots = argv[++i];
    }
    std::string gallery;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--gallery")) gallery = argv[i + 1];
    PlatformOptions o;
    o.width = 1280;
    o.height = 720;
    // With vsync on, Present could wait for the display and the timings would show its refresh
    // rate instead of the drawing cost.
    o.vsync = false;
    o.audio = false;
    o.high_dpi = false;
    std::string error;
    auto p = Platform::CreateWindowed(o, &error);
    if (!p) {
        std::fprintf(stderr, "bench_render: %s (run under xvfb-run -a)\n", error.c_str());
        return 2;
    }
    // A gallery run ends here, without any measurement.
    if (!gallery.empty()) {
        Gallery(*p, gallery);
        return 0;
    }
    RenderWorld world;
    BuildForest(world);

    Camera play;  // the usual view: behind and above the player
    play.pixel_width = static_cast<float>(p->DrawableWidth());
    play.pixel_height = static_cast<float>(p->DrawableHeight());
    play.position = {0, 9, -14};
    // Aims one unit above the origin: 8 down over 14 forward, a pitch of about 30 degrees.
    play.rotation = math::LookRotation(Vec3(0, 1, 0) - play.position);
    Camera overview = play;  // the whole forest at once
    overview.position = {0, 260, -260};
    overview.rotation = math::LookRotation(Vec3(0, 0, 0) - overview.position);
    // The far corners of the forest lie about 560 units from this camera, well inside the clip
    // distance.
    overview.far_clip = 2000;
    overview.fog = false;  // fog would hide (and cull) most of it

    Result empty = Measure(*p, nullptr, play, frames);
    Result game = Measure(*p, &world, play, frames);
    // Must come before the next Measure, which draws another view.
    if (!shots.empty()) p->GetRenderer().SaveScreenshot(shots + "/forest_play.png");
    Result all = Measure(*p, &world, overview, frames);
    if (!shots.empty()) p->GetRenderer().SaveScreenshot(shots + "/forest_overview.png");

    std::printf("render scene: 5000 trees (3 kinds), 2000 rocks, 200 animals (%zu instances), 1280x720\n",
                world.InstanceCount());
    std::printf("empty clear-only frame: %.2f ms (baseline)\n", empty.median_ms);
    std::printf(
        "gameplay view: %.2f ms = %.1fx baseline (%.2f ms of it CPU submit), %d draw calls, %lld triangles\n",
        game.median_ms, game.median_ms / empty.median_ms, game.submit_ms, game.stats.draw_calls,
        static_cast<long long>(game.stats.triangles));
    std::printf(
        "whole forest in view: %.2f ms = %.1fx baseline (%.2f ms of it CPU submit), %d draw calls, %lld "
        "triangles\n",
        all.median_ms, all.median_ms / empty.median_ms, all.submit_ms, all.stats.draw_calls,
        static_cast<long long>(all.stats.triangles));
    // Night: the same view with and without the lights, rain and sea, in the same run.
    RenderWorld plain_night;
    BuildForest(plain_night);
    // These values must match those in AddNightEffects; otherwise the reported difference would
    // include a change of lighting as well as the extras.
    plain_night.environment.SetTimeOfDay(23);
    plain_night.light.intensity = 0.2f;
    plain_night.environment.ambient_intensity = 0.5f;
    RenderWorld night;
    BuildForest(night);
    AddNightEffects(night);
    // The machine may be shared: the variants take turns, and each keeps its best round.
    RenderWorld parts[3];
    for (int k = 0; k < 3; ++k) {
        BuildForest(parts[k]);
        // Turns on one extra per world, in parameter order: 0 lights, 1 sea, 2 rain. The names
        // printed at the end follow the same order.
        AddNightEffects(parts[k], k == 0, k == 1, k == 2);
    }
    // The position here is the index into best: 0 is the plain night, 1 has everything, and 2 + k
    // is the world with extra k alone.
    const RenderWorld* variants[] = {&plain_night, &night, &parts[0], &parts[1], &parts[2]};
    Result best[5];
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 5; ++v) {
            Result r = Measure(*p, variants[v], play, frames);
            // Round 0 always stores its result, since the initial median of 0 could never be
            // beaten. The whole Result is replaced, so its counters belong to the round that was
            // kept.
            if (round == 0 || r.median_ms < best[v].median_ms) best[v] = r;
        }
    const Result &dark = best[0], &lit = best[1];
    if (!shots.empty()) {
        // The last variant measured was the rain-only world, so the full night is drawn again
        // before the screenshot.
        Measure(*p, &night, play, 1);
        p->GetRenderer().SaveScreenshot(shots + "/forest_night_lit.png");
    }
    std::printf("night view: %.2f ms; with fires, rain and sea: %.2f ms (%+.2f ms, %.2fx), %d draw calls\n",
                dark.median_ms, lit.median_ms, lit.median_ms - dark.median_ms, lit.median_ms / dark.median_ms,
                lit.stats.draw_calls);
    const char* names[] = {"fires", "sea", "rain"};
    for (int k = 0; k < 3; ++k)
        std::printf("  %s alone: %+.2f ms\n", names[k], best[2 + k].median_ms - dark.median_ms);
    // Only the two daytime views decide the exit code; the night's draw calls are just printed.
    bool ok = game.stats.draw_calls <= 30 && all.stats.draw_calls <= 30;
    std::printf("draw calls <= 30: %s\n", ok ? "yes" : "NO");
    return ok ? 0 : 1;
}
