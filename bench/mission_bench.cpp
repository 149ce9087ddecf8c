// The first mission played by the bot, headless, with every actor: how fast the simulation runs.
// First STEPS fixed 60 Hz steps without drawing (the logic alone), then FRAMES more, each also
// drawn at 960 x 540 into an offscreen target and waited for (a finish). Then the same STEPS of
// logic on the first mission made four times as long: its columns 10 to 143 (the first fights,
// with their enemies, jars, banners and pickups, but no jail, wall or goal) laid nine more times
// past its east end. The bot plays the same first columns on both, so the action on screen is
// the same: a step should cost the same. Prints microseconds per step, times real time and the
// peak memory of the first mission. Target: the logic at least 300x real time (at most 55 us a step). Build in
// release: cmake --preset release && cmake --build --preset release --target mission_bench &&
// build/release/mission_bench
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/viewport.hpp"
#include "src/levels/level_builder.hpp"
#include "support/mission_play.hpp"

namespace {

// The bot wins mission1 after about 96 s; both parts stay inside the mission.
constexpr int STEPS = 4800;  // 80 s of play
constexpr int FRAMES = 600;  // ten seconds more, drawn

// The stretch of mission1 laid again past its east end, and how often.
constexpr int STRETCH_FIRST = 10, STRETCH_END = 144;            // columns
constexpr int STRETCH_COPIES = 9;                               // 390 + 9 x 134 = 1596 columns, 4.1 times
constexpr std::string_view STRETCH_KEEPS = "abgcjsHAB1234567";  // the markers copied with it

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Up to `steps` steps of the mission only (a run asked for more ends where the mission leaves
// for the next screen): microseconds a step, and how many were played.
double play_logic(test_support::MissionPlay& play, int steps, int& played, std::vector<engine::LogLine>& quiet) {
    played = 0;
    const auto start = std::chrono::steady_clock::now();
    for (; played < steps && play.runner(); ++played) {
        play.step();
        if (quiet.size() > 10000) quiet.clear();
    }
    return 1e6 * seconds_since(start) / std::max(played, 1);
}

int hero_column(test_support::MissionPlay& play) {
    MissionRunner* runner = play.runner();
    return runner && runner->hero() ? int(runner->hero()->global_position().x / 16.0f) : -1;
}

// mission1.json with the stretch laid STRETCH_COPIES more times past its east end; "" when the
// packaged level cannot be read.
std::string long_mission1(int& width) {
    auto level = engine::Json::parse_file(std::string(engine::build_paths::source_dir()) + "/levels/mission1.json");
    if (!level || !level->contains("rows")) return {};
    engine::JsonValue out = *level;
    for (engine::JsonValue& row : out["rows"]) {
        std::string text = row.get<std::string>();
        std::string stretch = text.substr(STRETCH_FIRST, STRETCH_END - STRETCH_FIRST);
        for (char& c : stretch)
            if (LevelBuilder::is_marker(c) && STRETCH_KEEPS.find(c) == std::string_view::npos)
                c = LevelBuilder::BLANK_CHAR;
        for (int k = 0; k < STRETCH_COPIES; ++k) text += stretch;
        width = int(text.size());
        row = text;
    }
    out["width"] = width;
    return engine::Json::write_pretty(out);
}

// The widest level the manifest packages and its width; "" when none can be read.
std::string widest_packaged_level(int& width) {
    const std::string dir = std::string(engine::build_paths::source_dir()) + "/levels/";
    auto manifest = engine::Json::parse_file(dir + "manifest.json");
    std::string widest;
    width = 0;
    if (!manifest || !manifest->contains("levels")) return widest;
    for (const engine::JsonValue& entry : (*manifest)["levels"]) {
        const std::string id = entry.value("id", "");
        if (id.empty()) continue;
        auto level = engine::Json::parse_file(dir + id + ".json");
        const int w = level ? int(level->value("width", 0)) : 0;
        if (w > width) {
            width = w;
            widest = id;
        }
    }
    return widest;
}

}  // namespace

// mission_bench [STEPS [FRAMES]]: fewer steps for a profiler's run, 0 frames to skip the drawing.
int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : STEPS;
    const int frames = argc > 2 ? std::max(0, std::atoi(argv[2])) : FRAMES;
    std::vector<engine::LogLine> quiet;
    engine::Log::set_sink(&quiet, false);
    int played = 0, column = -1;
    bool ended = false;
    double logic_us = 0.0, drawn_us = 0.0;
    int drawn = 0;
    bool drew = false;
    std::string error;
    {
        test_support::MissionPlay play;
        if (!play.runner()) {
            std::fprintf(stderr, "mission_bench: the first mission did not open\n");
            return 1;
        }
        logic_us = play_logic(play, steps, played, quiet);
        column = hero_column(play);
        ended = !play.runner();

        auto device = frames > 0 ? engine::RenderDevice::create_hidden({960, 540}, &error) : nullptr;
        if (device) {
            drew = true;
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
    }

    const double first_peak = peak_mib();  // the first mission, drawn part included

    int long_width = 0;
    const std::string long_level = long_mission1(long_width);
    double long_us = 0.0;
    int long_played = 0, long_column = -1, long_built = 0;
    if (!long_level.empty()) {
        test_support::MissionPlay play("mission1", {"--autoplay"}, {{"levels/mission1.json", long_level}});
        if (MissionRunner* runner = play.runner(); runner && runner->level()) long_built = runner->level()->width;
        long_us = play_logic(play, steps, long_played, quiet);
        long_column = hero_column(play);
    }
    // The widest shipped level, as the bot plays it, with every actor its grid places.
    int widest_width = 0;
    const std::string widest = widest_packaged_level(widest_width);
    double widest_us = 0.0;
    int widest_played = 0, widest_column = -1;
    bool widest_opened = false;
    if (!widest.empty()) {
        test_support::MissionPlay play(widest, {"--autoplay"});
        widest_opened = play.runner() && play.runner()->level();
        if (widest_opened) {
            widest_us = play_logic(play, steps, widest_played, quiet);
            widest_column = hero_column(play);
        }
    }
    engine::Log::set_sink(nullptr, false);

    const double step_us = 1e6 / 60.0;
    std::printf("mission_bench: logic %.1f us a step (%.0fx real time; target at least 300x, at most 55 us)\n",
                logic_us, step_us / logic_us);
    if (drew)
        std::printf("mission_bench: with drawing at 960x540 %.1f us a frame (%.1fx real time)\n", drawn_us,
                    step_us / drawn_us);
    else if (frames > 0)
        std::printf("mission_bench: no GL device for the drawn part (%s)\n", error.c_str());
    std::printf("mission_bench: the bot reached column %d in %d steps%s; peak memory %.0f MiB\n", column, played,
                ended ? " (the mission had ended)" : "", first_peak);
    if (long_built == long_width && long_width > 0)
        std::printf(
            "mission_bench: four times as long (%d columns): logic %.1f us a step (%.2f of the first "
            "mission's); the bot reached column %d in %d steps\n",
            long_width, long_us, long_us / logic_us, long_column, long_played);
    else
        std::printf("mission_bench: the long level did not open (%d columns made, %d built)\n", long_width, long_built);
    if (widest_opened)
        std::printf(
            "mission_bench: the widest packaged level, %s (%d columns): logic %.1f us a step (%.0fx real time); the "
            "bot reached column %d in %d steps\n",
            widest.c_str(), widest_width, widest_us, step_us / widest_us, widest_column, widest_played);
    else
        std::printf("mission_bench: the widest packaged level (%s) did not open\n", widest.c_str());
    return 0;
}
