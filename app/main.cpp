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
#include "src/campaign_autoplay.hpp"
#include "src/game_scenes.hpp"
#include "src/lib/debug_args.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/lib/save_failure_notice.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/meta/meta_qa.hpp"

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
        // The player's options, the languages, the fonts and the locale, before the first screen.
        UiSettings::ensure_loaded();
        UiI18n::boot();
        GameScenes::register_all();
        // Above every screen for the whole run: tells the player when progress is not kept.
        SaveFailureNotice::install(tree);
        if (CampaignAutoplay::requested()) CampaignAutoplay::attach(tree);
        // The first screen: the start-up notice; a debug build's --level= goes straight into
        // that level instead, and its meta QA screen (--qa-tree, --qa-freed ...) to that screen.
        const std::string level = DebugArgs::level_override();
        const std::string qa_scene = MetaQa::first_scene();
        tree.change_scene(!level.empty()          ? "src/levels/" + level
                              : !qa_scene.empty() ? qa_scene
                                                  : std::string(FrontRoad::WARNING_SCENE));
        exit_code = app.run(tree);
        // However the loop ended (a quit button, --quit-after), a change still waiting for its
        // write is written now rather than lost with the process.
        if (SaveService* save = SaveService::instance(); save && save->is_dirty())
            save->save_game(SaveService::WriteWhen::NOW);
        tree.set_current_scene(nullptr);
    }
    return exit_code;
}
