// One physics step of a mission-sized world: a 390 x 17 cell level's merged terrain (about 400
// rectangles), 60 walking character bodies (40 of them with a hitbox area), 40 trigger zones,
// and per step 100 rays (floor probes and forward probes) and 20 melee shape queries.
// Reports the median time of one step as `median_us`. Target: under 100 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/static_body_2d.hpp"

using namespace engine;

namespace {

constexpr int COLS = 390, ROWS = 17;
constexpr float TILE = 16.0f;
constexpr double TICK = 1.0 / 60.0;

struct Lcg {
    uint32_t s;
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    int below(int n) { return static_cast<int>((next() >> 8) % static_cast<uint32_t>(n)); }
};

class Walker : public CharacterBody2D {
public:
    float run = 0.0f;

protected:
    void _physics_process(double delta) override {
        if (is_on_wall()) run = -run;
        velocity.x = run;
        if (!is_on_floor()) velocity.y += 980.0f * static_cast<float>(delta);
        move_and_slide();
        if (global_position().y > 400.0f) {  // fell down a pit: back in at the top
            set_global_position({global_position().x, 20.0f});
            velocity = {};
        }
    }
};

// Probes the world like the game's actors do: floor rays, forward rays, melee boxes.
class Prober : public Node {
public:
    std::vector<Walker*> walkers;
    int hits = 0;

protected:
    void _physics_process(double) override {
        PhysicsWorld& w = tree()->ext<PhysicsWorld>();
        for (size_t i = 0; i < walkers.size(); ++i) {
            Vector2 p = walkers[i]->global_position();
            hits += w.intersect_ray({p + Vector2{0, -14}, p + Vector2{0, 22}, 1, true, false, true, {}}) ? 1 : 0;
            if (i < 40) {
                float dir = walkers[i]->run >= 0.0f ? 1.0f : -1.0f;
                hits += w.intersect_ray({p, p + Vector2{100.0f * dir, 20.0f}, 1, true, false, false, {}}) ? 1 : 0;
            }
            if (i < 20) {
                ShapeQuery melee{Shape2D::rectangle({21, 38}),
                                 Transform2D::make(p + Vector2{10.5f, -2}, 0, {1, 1}),
                                 4,
                                 false,
                                 true,
                                 8,
                                 {}};
                hits += static_cast<int>(w.intersect_shape(melee).size());
            }
        }
    }
};

struct Mission {
    SceneTree tree;
    Prober* prober = nullptr;
    size_t rects = 0;

    Mission() {
        auto* level = tree.root()->make_child<Node2D>("Mission");
        auto* terrain = level->make_child<StaticBody2D>("Terrain");
        // A grid like the game's levels: two ground rows with pits, pillars and ledges.
        std::vector<std::vector<bool>> solid(ROWS, std::vector<bool>(COLS, false));
        Lcg rng{12345};
        for (int c = 0; c < COLS; ++c) solid[15][c] = solid[16][c] = (c % 23) < 19;
        for (int k = 0; k < 40; ++k) {
            int c = 5 + rng.below(COLS - 10), h = 2 + rng.below(3);
            for (int r = 15 - h; r < 15; ++r) solid[r][c] = true;
        }
        for (int k = 0; k < 420; ++k) {
            int r = 3 + rng.below(10), c = rng.below(COLS - 6), len = 2 + rng.below(5);
            for (int i = 0; i < len; ++i) solid[r][c + i] = true;
        }
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLS;) {
                if (!solid[r][c]) {
                    ++c;
                    continue;
                }
                int start = c;
                while (c < COLS && solid[r][c]) ++c;
                Rect2 run{start * TILE, r * TILE, (c - start) * TILE, TILE};
                terrain->add_shape(Shape2D::rectangle(run.size), run.center());
                ++rects;
            }
        auto prober_node = std::make_unique<Prober>();
        for (int i = 0; i < 60; ++i) {
            auto w = std::make_unique<Walker>();
            w->set_collision_layer(2);
            w->set_collision_mask(1);
            w->add_shape(Shape2D::rectangle({16, 38}), {}, "Collision");
            w->set_position({40.0f + i * 100.0f, 20.0f + (i % 5) * 30.0f});
            w->run = (i % 2 ? 1.0f : -1.0f) * (40.0f + (i % 7) * 12.0f);
            if (i < 40) {
                auto* hb = w->make_child<Area2D>("Hitbox");
                hb->set_collision_layer(4);
                hb->set_collision_mask(16);
                hb->add_shape(Shape2D::rectangle({14, 36}), {}, "HitShape");
            }
            prober_node->walkers.push_back(level->add_child(std::move(w)));
        }
        for (int i = 0; i < 40; ++i) {
            auto* zone = level->make_child<Area2D>("Zone");
            zone->set_collision_layer(0);
            zone->set_collision_mask(2);
            zone->set_position({80.0f + i * 150.0f, 200.0f});
            zone->add_shape(Shape2D::rectangle({64, 48}));
            zone->body_entered.connect(zone, [](PhysicsBody2D*) {});
        }
        prober = level->add_child(std::move(prober_node));
        for (int i = 0; i < 120; ++i) tree.physics_step(TICK);  // everyone lands first
    }
};

void MissionPhysicsStep(benchmark::State& state) {
    Mission m;
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        m.tree.physics_step(TICK);
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us.empty() ? 0.0 : us[us.size() / 2];
    state.counters["rects"] = static_cast<double>(m.rects);
    state.counters["probe_hits"] = m.prober->hits;
}
BENCHMARK(MissionPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
