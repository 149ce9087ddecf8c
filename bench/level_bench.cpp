// Loading the first mission: read + validate mission1.json, then scan its grid into tiles,
// terrain runs and spawns (target for load + validate + build: under 3 ms).
#include <benchmark/benchmark.h>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_loader.hpp"

namespace {

void LoadMission1(benchmark::State& state) {
    engine::Paths::set_data_dir(engine::build_paths::source_dir());
    engine::LogCapture quiet;
    for (auto _ : state) {
        auto level = LevelLoader::read_file(LevelLoader::levels_dir_res() + "/mission1.json");
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(LoadMission1)->Unit(benchmark::kMillisecond);

void ScanMission1(benchmark::State& state) {
    engine::Paths::set_data_dir(engine::build_paths::source_dir());
    auto level = LevelLoader::read_file(LevelLoader::levels_dir_res() + "/mission1.json");
    for (auto _ : state) {
        auto scan = LevelBuilder::scan(level->rows, level->seam_col);
        benchmark::DoNotOptimize(scan);
    }
}
BENCHMARK(ScanMission1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
