// The cost of the scene tree's heartbeat: one physics step and one frame step over a tree of
// 10,000 plain nodes (target: under 0.5 ms), and one signal emission to 100 listeners
// (target: under 5 us).
#include <benchmark/benchmark.h>

#include "engine/core/scene_tree.hpp"

namespace {

void TreeStep10k(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Node* parent = tree.root();
    for (int i = 0; i < 10000; ++i) {
        auto* n = parent->make_child<engine::Node>();
        if (i % 10 == 0) parent = n;  // some depth, mostly breadth
    }
    for (auto _ : state) {
        tree.physics_step(1.0 / 60.0);
        tree.process_step(1.0 / 60.0, 1.0 / 60.0);
        tree.flush_end_of_frame();
    }
}
BENCHMARK(TreeStep10k)->Unit(benchmark::kMillisecond);

void SignalEmit100(benchmark::State& state) {
    engine::Signal<int> s;
    std::vector<std::unique_ptr<engine::Node>> owners;
    int sum = 0;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(std::make_unique<engine::Node>());
        s.connect(owners.back().get(), [&sum](int v) { sum += v; });
    }
    for (auto _ : state) {
        s.emit(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SignalEmit100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
