// immortals: parses the command line, starts the engine and the game's services, opens the
// first screen and runs until the player closes the window.
#include <cstdio>

#include "engine/audio/audio_module.hpp"
#include "engine/core/app.hpp"
#include "engine/core/command_line.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/render_module.hpp"
#include "services/save_service.hpp"
#include "services/services.hpp"
#include "src/game_boot.hpp"

int main(int argc, char** argv) {
    engine::CommandLine cl = engine::CommandLine::parse(argc, argv);
    for (const std::string& bad : cl.errors)
        std::fprintf(stderr, "immortals: unknown or malformed argument '%s' ignored.\n", bad.c_str());
    for (const std::string& refused : cl.refusals) std::fprintf(stderr, "immortals: %s\n", refused.c_str());

    engine::App app(cl);
    if (!app.init()) return 1;
    engine::Paths::setup(cl.data_dir, cl.user_dir);
    engine::Os::set_user_args(cl.user_args);

    engine::SceneTree tree;
    engine::SceneTree::set_current(&tree);
    int exit_code = 0;
    {
        Services services(&tree);
        app.add_module(std::make_unique<engine::RenderModule>(engine::RenderModule::options_for(cl)));
        app.add_module(std::make_unique<engine::SdlInput>());
        app.add_module(std::make_unique<engine::AudioModule>());
        // The player's options, the languages, the fonts and the locale, every scene, then the
        // first screen.
        GameBoot::start(tree);
        tree.change_scene(GameBoot::first_scene());
        exit_code = app.run(tree);
        // However the loop ended (a quit button, --quit-after), a change still waiting for its
        // write is written now rather than lost with the process.
        if (SaveService* save = SaveService::instance(); save && save->is_dirty())
            save->save_game(SaveService::WriteWhen::NOW);
        tree.set_current_scene(nullptr);
    }
    return exit_code;
}
