// A level file played: installed as a downloaded level and opened as its mission scene (the real
// hero, cast, props, effects and overlays), then run for a few frames, with the first byte
// choosing the debug switches a tester might add (a start column, the shrine fight, the muster,
// the play bot). Whatever the file holds, the mission opens or refuses, and never crashes.
#include <string>
#include <vector>

#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/platform_input.hpp"
#include "fuzz_kit.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/game_scenes.hpp"
#include "src/levels/level_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    if (size < 2) return 0;
    static bool registered = [] {
        engine::PlatformInput::set_touchscreen_probe([] { return false; });
        GameScenes::register_all();
        return true;
    }();
    (void)registered;
    const uint8_t mode = data[0];
    std::vector<std::string> args;
    if (mode & 1) args.push_back("--start-col=" + std::to_string(mode >> 3));
    if (mode & 2) args.push_back("--qa-warden");
    if (mode & 4) args.push_back("--qa-muster");
    if ((mode & 7) == 0) args.push_back("--autoplay");
    engine::Os::set_user_args(args);
    fuzz_kit::write_user_file("levels/fuzzed.json", fuzz_kit::text_of(data + 1, size - 1));
    {
        engine::DebugBuildScope debug(true);
        ScopedService<Events> events;
        ScopedService<GameState> game_state;
        engine::SceneTree tree;
        GameInput::register_actions(engine::Input::of(tree).map());
        tree.change_scene("src/levels/fuzzed");
        for (int frame = 0; frame < 30; ++frame) tree.step(1.0 / 60.0);
        tree.set_current_scene(nullptr);
    }
    LevelLoader::set_current(nullptr);
    engine::Os::set_user_args({});
    return 0;
}
