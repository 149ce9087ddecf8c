// How fast a mission simulates, headless, with every actor: the game's logic at the keys a
// player would press. The play bot plays each level first, and the keys it held are recorded
// step by step (a tape); the same level is then played again from the tape with no bot, five
// times, and the fastest of those plays is the figure (the others were slowed by the rest of
// the machine). The game is deterministic, so the taped plays go where the bot's did (the
// bench says so, or warns); what the bot costs to think is printed apart, since a player's
// game never runs it.
//
// First STEPS fixed 60 Hz steps of the first mission without drawing (the logic alone), then
// FRAMES more, each also drawn at 960 x 540 into an offscreen target and waited for (a finish).
// Then the same STEPS of logic on the first mission made four times as long: its columns 10 to
// 143 (the first fights, with their enemies, jars, banners and pickups, but no jail, wall or
// goal) laid nine more times past its east end. The bot plays the same first columns on both,
// so the action on screen is the same: a step should cost the same. Then the widest packaged
// level. Prints microseconds per step, times real time and the peak memory of the first
// mission. Target: the logic at least 300x real time (at most 55 us a step). Build in release:
// cmake --preset release && cmake --build --preset release --target mission_bench &&
// build/release/mission_bench
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/io/json.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/viewport.hpp"
#include "src/actors/player/autopilot.hpp"
#include "src/levels/level_builder.hpp"
#include "support/mission_play.hpp"
#include "support/packaged_levels.hpp"

namespace {

// The bot wins mission1 after about 96 s; both parts stay inside the mission.
constexpr int STEPS = 4800;  // 80 s of play
constexpr int FRAMES = 600;  // ten seconds more, drawn

// The stretch of mission1 laid again past its east end, and how often.
constexpr int STRETCH_FIRST = 10, STRETCH_END = 144;            // columns
constexpr int STRETCH_COPIES = 9;                               // 390 + 9 x 134 = 1596 columns, 4.1 times
constexpr std::string_view STRETCH_KEEPS = "abgcjsHAB1234567";  // the markers copied with it

constexpr double STEP_US = 1e6 / 60.0;
constexpr int REPEATS = 5;  // plays of each tape

// The actions held down in each step, as the bot left them when the step was over.
using Tape = std::vector<std::vector<std::string>>;

// Plays a tape back: before the hero's step (where the bot pressed its keys), it presses what
// the tape holds in this step and was not held in the last, and lets go of the rest.
class TapeDeck : public engine::Node {
public:
    explicit TapeDeck(const Tape& tape) : _tape(tape) { set_name("TapeDeck"); }

protected:
    void _enter_tree() override {
        set_process_priority(Autopilot::PRIORITY);
        _input = &engine::Input::of(*tree());
    }
    void _physics_process(double) override {
        if (_at >= _tape.size()) return;
        const std::vector<std::string>& now = _tape[_at++];
        for (const std::string& action : _held)
            if (std::find(now.begin(), now.end(), action) == now.end()) _input->action_release(action);
        for (const std::string& action : now)
            if (std::find(_held.begin(), _held.end(), action) == _held.end()) _input->action_press(action);
        _held = now;
    }

private:
    const Tape& _tape;
    engine::Input* _input = nullptr;
    size_t _at = 0;
    std::vector<std::string> _held;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

int hero_column(test_support::MissionPlay& play) {
    MissionRunner* runner = play.runner();
    return runner && runner->hero() ? int(runner->hero()->global_position().x / 16.0f) : -1;
}

// One timed run of `steps` steps of the mission only (a run asked for more ends where the
// mission leaves for the next screen).
struct Run {
    double us = 0.0;  // a step
    int played = 0;
    int column = -1;     // the hero's at the end
    std::string where;   // the state hash at the end
    bool ended = false;  // the mission left before the steps were played
};

// The steps of `play`, timed; `each` is called after every step.
template <typename Each>
Run time_steps(test_support::MissionPlay& play, int steps, std::vector<engine::LogLine>& quiet, Each each) {
    Run run;
    const auto start = std::chrono::steady_clock::now();
    for (; run.played < steps && play.runner(); ++run.played) {
        play.step();
        each();
        if (quiet.size() > 10000) quiet.clear();
    }
    run.us = 1e6 * seconds_since(start) / std::max(run.played, 1);
    run.column = hero_column(play);
    run.where = play.state_hash();
    run.ended = !play.runner();
    return run;
}

// The bot's run of `level`: timed over its first `steps` steps, and taped over `steps` +
// `more` (the rest for a drawn part after them).
Run bot_run(const std::string& level, const test_support::MissionPlay::UserFiles& files, int steps, int more,
            Tape& tape, std::vector<engine::LogLine>& quiet) {
    test_support::MissionPlay play(level, {"--autoplay"}, files);
    tape.clear();
    auto record = [&] {
        MissionRunner* runner = play.runner();
        const auto* bot = runner ? dynamic_cast<const Autopilot*>(runner->get_node("Autopilot")) : nullptr;
        tape.push_back(bot ? bot->held() : std::vector<std::string>{});
    };
    Run run = time_steps(play, steps, quiet, record);
    for (int i = 0; i < more && play.runner(); ++i) {
        play.step();
        record();
    }
    return run;
}

// `level` played from `tape` with no bot, the game's own logic, REPEATS times over: the
// fastest (the least disturbed by the rest of the machine) and where every play ended the
// same. `after` gets the last play once its steps are timed (for a drawn part).
template <typename After>
Run taped_run(const std::string& level, const test_support::MissionPlay::UserFiles& files, const Tape& tape, int steps,
              std::vector<engine::LogLine>& quiet, After after) {
    std::vector<Run> plays;
    for (int k = 0; k < REPEATS; ++k) {
        test_support::MissionPlay play(level, {}, files);
        MissionRunner* runner = play.runner();
        if (!runner || !runner->level()) return {};
        runner->add_child(std::make_unique<TapeDeck>(tape));
        plays.push_back(time_steps(play, steps, quiet, [] {}));
        if (k + 1 == REPEATS) after(play);
    }
    Run best = *std::min_element(plays.begin(), plays.end(), [](const Run& a, const Run& b) { return a.us < b.us; });
    for (const Run& play : plays)
        if (play.where != plays.front().where || play.played != plays.front().played) best.where = "(plays differ)";
    return best;
}

void print_bot(const Run& taped, const Run& bot) {
    std::printf("mission_bench:   the bot's thinking on top: %.1f us a step with it (%.0fx); ", bot.us,
                STEP_US / bot.us);
    if (taped.where == bot.where && taped.played == bot.played)
        std::printf("the taped run ended where the bot's did, at column %d after %d steps%s\n", taped.column,
                    taped.played, taped.ended ? " (the mission had ended)" : "");
    else
        std::printf("WARNING: the taped run ended elsewhere (column %d after %d steps, the bot's %d after %d)\n",
                    taped.column, taped.played, bot.column, bot.played);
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

// A packaged level's width in columns; 0 when it cannot be read.
int level_width(const std::string& id) {
    auto level = engine::Json::parse_file(std::string(engine::build_paths::source_dir()) + "/levels/" + id + ".json");
    return level ? int(level->value("width", 0)) : 0;
}

}  // namespace

// mission_bench [STEPS [FRAMES [LEVEL]]]: fewer steps for a profiler's run, 0 frames to skip the
// drawing, a packaged level's id to play last instead of the widest.
int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : STEPS;
    const int frames = argc > 2 ? std::max(0, std::atoi(argv[2])) : FRAMES;
    std::vector<engine::LogLine> quiet;
    engine::Log::set_sink(&quiet, false);
    Tape tape;

    // The first mission, then drawn.
    const Run first_bot = bot_run("mission1", {}, steps, frames, tape, quiet);
    double drawn_us = 0.0;
    bool drew = false;
    std::string error;
    const Run first = taped_run("mission1", {}, tape, steps, quiet, [&](test_support::MissionPlay& play) {
        auto device = frames > 0 ? engine::RenderDevice::create_hidden({960, 540}, &error) : nullptr;
        if (!device) return;
        drew = true;
        engine::Viewport& viewport = play.tree().ext<engine::Viewport>();
        viewport.set_window_size({960, 540});
        engine::CanvasRenderer& renderer = play.tree().ext<engine::CanvasRenderer>();
        engine::DrawList list;
        int drawn = 0;
        const auto drawn_start = std::chrono::steady_clock::now();
        for (; drawn < frames && play.runner(); ++drawn) {
            play.step();
            renderer.build(list);
            device->draw(list, viewport.window_size(), viewport.canvas_scale(), engine::Color(0, 0, 0, 1));
            device->finish();
            if (quiet.size() > 10000) quiet.clear();
        }
        drawn_us = 1e6 * seconds_since(drawn_start) / std::max(drawn, 1);
    });
    if (first.played <= 0) {
        std::fprintf(stderr, "mission_bench: the first mission did not open\n");
        return 1;
    }
    const double first_peak = peak_mib();  // the first mission, drawn part included

    // The first mission four times as long.
    int long_width = 0, long_built = 0;
    const std::string long_level = long_mission1(long_width);
    Run long_taped, long_bot;
    if (!long_level.empty()) {
        const test_support::MissionPlay::UserFiles files = {{"levels/mission1.json", long_level}};
        long_bot = bot_run("mission1", files, steps, 0, tape, quiet);
        long_taped = taped_run("mission1", files, tape, steps, quiet, [&](test_support::MissionPlay& play) {
            if (MissionRunner* runner = play.runner(); runner && runner->level()) long_built = runner->level()->width;
        });
    }

    // The widest shipped level (or the one asked for, when the manifest packages it), with every
    // actor its grid places.
    int widest_width = 0;
    std::string widest;
    const char* which = argc > 3 ? "the level asked for" : "the widest packaged level";
    for (const std::string& id : test_support::packaged_level_ids())
        if (const int width = level_width(id); argc > 3 ? id == argv[3] : width > widest_width) {
            widest = id;
            widest_width = width;
        }
    Run widest_taped, widest_bot;
    bool widest_opened = false;
    if (!widest.empty()) {
        widest_bot = bot_run(widest, {}, steps, 0, tape, quiet);
        widest_taped = taped_run(widest, {}, tape, steps, quiet, [](test_support::MissionPlay&) {});
        widest_opened = widest_taped.played > 0;
    }
    engine::Log::set_sink(nullptr, false);

    std::printf("mission_bench: logic %.1f us a step (%.0fx real time; target at least 300x, at most 55 us)\n",
                first.us, STEP_US / first.us);
    print_bot(first, first_bot);
    if (drew)
        std::printf("mission_bench: with drawing at 960x540 %.1f us a frame (%.1fx real time)\n", drawn_us,
                    STEP_US / drawn_us);
    else if (frames > 0)
        std::printf("mission_bench: no GL device for the drawn part (%s)\n", error.c_str());
    std::printf("mission_bench: peak memory %.0f MiB\n", first_peak);
    if (long_built == long_width && long_width > 0) {
        std::printf(
            "mission_bench: four times as long (%d columns): logic %.1f us a step (%.2f of the first mission's)\n",
            long_width, long_taped.us, long_taped.us / first.us);
        print_bot(long_taped, long_bot);
    } else {
        std::printf("mission_bench: the long level did not open (%d columns made, %d built)\n", long_width, long_built);
    }
    if (widest_opened) {
        std::printf("mission_bench: %s, %s (%d columns): logic %.1f us a step (%.0fx real time)\n", which,
                    widest.c_str(), widest_width, widest_taped.us, STEP_US / widest_taped.us);
        print_bot(widest_taped, widest_bot);
    } else {
        std::printf("mission_bench: %s (%s) did not open\n", which, argc > 3 ? argv[3] : widest.c_str());
    }
    return 0;
}
