// immortals: parses the command line, starts the engine and the game's services, opens the
// first screen and runs until the player closes the window.
#include <cstdio>

#include "engine/core/app.hpp"
#include "engine/core/command_line.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"

int main(int argc, char** argv) {
    engine::CommandLine cl = engine::CommandLine::parse(argc, argv);
    for (const std::string& bad : cl.errors)
        std::fprintf(stderr, "immortals: unknown or malformed argument '%s' ignored.\n", bad.c_str());
    engine::Os::set_user_args(cl.user_args);

    engine::App app(cl);
    if (!app.init()) return 1;
    engine::SceneTree tree;
    engine::SceneTree::set_current(&tree);
    tree.set_current_scene(std::make_unique<engine::Node>("empty"));
    return app.run(tree);
}
