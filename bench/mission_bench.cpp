// The first mission played by the bot, headless, with every actor: how fast the simulation runs.
// First STEPS fixed 60 Hz steps without drawing (the logic alone), then FRAMES more, each also
// drawn at 960 x 540 into an offscreen target and waited for (a finish). Prints microseconds per
// step, times real time and the peak memory. Target: the logic at least 300x real time (at most
// 55 us a step). Build in release: cmake --preset release && cmake --build --preset release
// --target mission_bench && build/release/mission_bench
#include <sys/resource.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/viewport.hpp"
#include "support/mission_play.hpp"

namespace {

// The bot wins mission1 after about 96 s; both parts stay inside the mission.
constexpr int STEPS = 4800;   // 80 s of play
constexpr int FRAMES = 600;   // ten seconds more, drawn

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

}  // namespace

// mission_bench [STEPS [FRAMES]]: fewer steps for a profiler's run, 0 frames to skip the drawing.
int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : STEPS;
    const int frames = argc > 2 ? std::max(0, std::atoi(argv[2])) : FRAMES;
    std::vector<engine::LogLine> quiet;
    engine::Log::set_sink(&quiet, false);
    test_support::MissionPlay play;
    if (!play.runner()) {
        std::fprintf(stderr, "mission_bench: the first mission did not open\n");
        return 1;
    }
    // Steps of the mission only: a run asked for more ends where the mission leaves for the next screen.
    int played = 0;
    const auto logic_start = std::chrono::steady_clock::now();
    for (; played < steps && play.runner(); ++played) {
        play.step();
        if (quiet.size() > 10000) quiet.clear();
    }
    const double logic_us = 1e6 * seconds_since(logic_start) / std::max(played, 1);
    MissionRunner* runner = play.runner();
    const int column = runner && runner->hero() ? int(runner->hero()->global_position().x / 16.0f) : -1;

    std::string error;
    auto device = frames > 0 ? engine::RenderDevice::create_hidden({960, 540}, &error) : nullptr;
    double drawn_us = 0.0;
    int drawn = 0;
    if (device) {
        engine::Viewport& viewport = play.tree().ext<engine::Viewport>();
        viewport.set_window_size({960, 540});
        engine::CanvasRenderer& renderer = play.tree().ext<engine::CanvasRenderer>();
        engine::DrawList list;
        const auto drawn_start = std::chrono::steady_clock::now();
        for (; drawn < frames && play.runner(); ++drawn) {
            play.step();
            renderer.build(list);
            device->draw(list, viewport.window_size(), viewport.canvas_scale(), engine::Color(0, 0, 0, 1));
            device->finish();
            if (quiet.size() > 10000) quiet.clear();
        }
        drawn_us = 1e6 * seconds_since(drawn_start) / std::max(drawn, 1);
    }
    engine::Log::set_sink(nullptr, false);

    const double step_us = 1e6 / 60.0;
    std::printf("mission_bench: logic %.1f us a step (%.0fx real time; target at least 300x, at most 55 us)\n",
                logic_us, step_us / logic_us);
    if (device)
        std::printf("mission_bench: with drawing at 960x540 %.1f us a frame (%.1fx real time)\n", drawn_us,
                    step_us / drawn_us);
    else if (frames > 0)
        std::printf("mission_bench: no GL device for the drawn part (%s)\n", error.c_str());
    std::printf("mission_bench: the bot reached column %d in %d steps%s; peak memory %.0f MiB\n", column, played,
                runner ? "" : " (the mission had ended)", peak_mib());
    return 0;
}
