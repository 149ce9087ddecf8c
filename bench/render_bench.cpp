// Drawing frames at 1920 x 1080 into an offscreen target.
//
// BM_MissionFrame: the real first mission, ten seconds into the play bot's run, each frame one
// 60 Hz step, built, drawn as the game draws it (the world at design size, scaled up, the HUD at
// window resolution) and waited for to the end of the GPU's work (a finish). Reports the wall
// time and the whole process's CPU time per frame (with Mesa's software GL that includes its
// rasteriser threads), the draw calls and the screens of fill: the pixels all triangles cover,
// in window screens (the world's target counts by its own, smaller, size, and its scaling up
// is one screen). Build in release: cmake --build --preset release --target render_bench &&
// build/release/render_bench --benchmark_filter=Mission (argument 1: as the game draws; 0: all
// at window resolution, for comparison)
//
// BM_BuildAndSubmitFrame: a busy synthetic frame, 5,000 sprites from one atlas and 12 bursts of
// 40 particles: CPU time per frame to build the draw list and submit it (the GPU's work is
// waited for outside the timing), and the draw calls per frame. Targets: under 1.0 ms per
// frame, at most 10 draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/viewport.hpp"
#include "support/mission_play.hpp"

using namespace engine;

namespace {

constexpr int SPRITES = 5000;
constexpr int BURSTS = 12;
constexpr int PARTICLES_PER_BURST = 40;

struct Scene {
    SceneTree tree;
    std::vector<Sprite2D*> sprites;
    std::vector<Particles2D*> bursts;

    Scene() {
        Image atlas_image(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                atlas_image.set_pixel(x, y, Color(float(x % 16) / 16.0f, float(y % 16) / 16.0f, 0.5f));
        auto atlas = Texture::create(atlas_image);
        Image chip(3, 3);
        chip.fill(Color(1, 0.8f, 0.3f));
        auto chip_texture = Texture::create(chip);

        Node* world = tree.root()->make_child<Node>("world");
        for (int i = 0; i < SPRITES; ++i) {
            auto* s = world->make_child<Sprite2D>();
            s->set_texture(atlas);
            s->set_region_enabled(true);
            s->set_region_rect({float((i % 16) * 16), float((i / 16 % 16) * 16), 16, 16});
            s->set_position({float(i % 100) * 9.6f, float(i / 100) * 5.4f});
            s->set_flip_h(i % 3 == 0);
            sprites.push_back(s);
        }
        for (int b = 0; b < BURSTS; ++b) {
            auto* p = world->make_child<Particles2D>();
            p->set_position({40.0f + 35.0f * float(b), 135.0f});
            p->set_amount(PARTICLES_PER_BURST);
            p->set_lifetime(10.0f);
            p->set_one_shot(true);
            p->set_explosiveness(1.0f);
            p->set_direction({0, -1});
            p->set_spread(60.0f);
            p->set_speed_range(30, 90);
            p->set_gravity({0, 20});
            p->set_texture(chip_texture);
            p->set_material(Material::additive());
            p->set_z_index(40);
            p->set_seed(uint64_t(b + 1));
            bursts.push_back(p);
        }
        world->make_child<Camera2D>()->set_position({240, 135});
        tree.ext<Viewport>().set_window_size({1920, 1080});
        tree.process_step(1.0 / 60, 1.0 / 60);  // the bursts are in the air
    }
};

void BM_BuildAndSubmitFrame(benchmark::State& state) {
    std::string error;
    auto device = RenderDevice::create_hidden({1920, 1080}, &error);
    if (!device) {
        state.SkipWithError(("no GL device: " + error).c_str());
        return;
    }
    Scene scene;
    Viewport& vp = scene.tree.ext<Viewport>();
    CanvasRenderer& renderer = scene.tree.ext<CanvasRenderer>();
    DrawList list;
    int frame = 0;
    double build_seconds = 0.0, submit_seconds = 0.0;
    for (auto _ : state) {
        // The scene moves a little each frame, as a game's would.
        scene.sprites[size_t(frame % SPRITES)]->translate({0.5f, 0.0f});
        auto start = std::chrono::steady_clock::now();
        renderer.build(list);
        auto built = std::chrono::steady_clock::now();
        device->draw(list, vp.window_size(), vp.canvas_scale(), Color(0, 0, 0, 1));
        auto end = std::chrono::steady_clock::now();
        build_seconds += std::chrono::duration<double>(built - start).count();
        submit_seconds += std::chrono::duration<double>(end - built).count();
        device->finish();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++frame;
    }
    // With Mesa's software GL the "submit" part includes its vertex shading, done in the
    // calling thread; on a GPU that work leaves the CPU.
    state.counters["build_ms"] = 1e3 * build_seconds / double(std::max(frame, 1));
    state.counters["submit_ms"] = 1e3 * submit_seconds / double(std::max(frame, 1));
    state.counters["draw_calls"] = device->stats().draw_calls;
    state.counters["triangles"] = device->stats().primitives;
    state.counters["items"] = renderer.item_count();
    std::printf("render_bench: %d draw calls per frame (target: at most 10)\n", device->stats().draw_calls);
}
BENCHMARK(BM_BuildAndSubmitFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The list alone, without GL: how the CPU time divides between the tree walk and the device.
void BM_BuildOnly(benchmark::State& state) {
    Scene scene;
    CanvasRenderer& renderer = scene.tree.ext<CanvasRenderer>();
    DrawList list;
    for (auto _ : state) {
        renderer.build(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["commands"] = double(list.commands().size());
}
BENCHMARK(BM_BuildOnly)->Unit(benchmark::kMillisecond);

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_MissionFrame(benchmark::State& state) {
    std::string error;
    auto device = RenderDevice::create_hidden({1920, 1080}, &error);
    if (!device) {
        state.SkipWithError(("no GL device: " + error).c_str());
        return;
    }
    std::vector<LogLine> quiet;
    Log::set_sink(&quiet, false);
    test_support::MissionPlay play;
    if (!play.runner()) {
        Log::set_sink(nullptr, false);
        state.SkipWithError("the first mission did not open");
        return;
    }
    for (int i = 0; i < 600; ++i) play.tree().step(test_support::MissionPlay::STEP);
    Viewport& vp = play.tree().ext<Viewport>();
    vp.set_window_size({1920, 1080});
    const bool design = state.range(0) != 0;  // 0: everything at window resolution, for comparison
    vp.set_world_at_design_size(design);
    CanvasRenderer& renderer = play.tree().ext<CanvasRenderer>();
    DrawList list;
    int frames = 0;
    double cpu = 0.0, fill = 0.0, draw_calls = 0.0;
    for (auto _ : state) {
        play.tree().step(test_support::MissionPlay::STEP);
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = process_cpu_seconds();
        renderer.build(list);
        device->draw(list, vp.window_size(), vp.canvas_scale(), Color(0, 0, 0, 1));
        device->finish();
        cpu += process_cpu_seconds() - cpu_start;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const Vector2 visible = vp.visible_size();
        const double screen = double(visible.x * visible.y), scale = vp.canvas_scale();
        fill += list.covered_area(visible, false) / screen;
        if (design) fill += list.covered_area(visible, true) / screen / (scale * scale) + 1.0;
        draw_calls += device->stats().draw_calls;
        ++frames;
        if (quiet.size() > 10000) quiet.clear();
    }
    Log::set_sink(nullptr, false);
    const double n = double(std::max(frames, 1));
    state.counters["cpu_ms"] = 1e3 * cpu / n;
    state.counters["fill_screens"] = fill / n;
    state.counters["draw_calls"] = draw_calls / n;
    std::printf(
        "render_bench: the mission at 1920x1080, %s: %.1f ms of CPU a frame, %.2f screens of fill, %.0f draw calls\n",
        design ? "world at design size" : "all at window resolution", 1e3 * cpu / n, fill / n, draw_calls / n);
}
BENCHMARK(BM_MissionFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
