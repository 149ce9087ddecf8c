// The house's floors: no file includes a floor above its own. The floors are read from the
// table in docs/ARCHITECTURE.md, so the page and the rule cannot drift apart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "architecture/layering_check.hpp"
#include "support/source_scan.hpp"

using layering_check::documented_floors;
using layering_check::Floor;
using layering_check::floor_of;
using layering_check::parse_floors;
using layering_check::violations;

// A small house of three floors: each kind of break is found, and what is allowed passes.
TEST(Layering, TheCheckFindsEveryKindOfBreak) {
    const std::vector<Floor> floors = parse_floors(
        "text before\n```floors\n0  engine/\n5  src/levels/\n10 src/ui/\n11 src/mission_scene. app/\n```\n9 "
        "src/late/\n");
    ASSERT_EQ(floors.size(), 5u);  // the line after the block is not a floor
    struct Row {
        const char* name;
        const char* path;
        const char* text;
        std::vector<std::string> broken;
    };
    // clang-format off
    const Row rows[] = {
        {"the runner including the HUD", "src/levels/mission_runner.cpp",
         "#include \"src/levels/mission_runner.hpp\"\n#include \"engine/core/log.hpp\"\n#include \"src/ui/hud/hud.hpp\"\n",
         {"src/levels/mission_runner.cpp:3 (floor 5) includes src/ui/hud/hud.hpp (floor 10)"}},
        {"an indented include with spaces after the hash", "src/levels/props/amphora.cpp",
         "#if 1\n  #  include \"src/ui/lib/ui_ink.hpp\"\n#endif\n",
         {"src/levels/props/amphora.cpp:2 (floor 5) includes src/ui/lib/ui_ink.hpp (floor 10)"}},
        {"the composition room including everything", "src/mission_scene.cpp",
         "#include \"src/ui/hud/hud.hpp\"\n#include \"src/levels/mission_runner.hpp\"\n", {}},
        {"the same floor and the standard library", "src/ui/title/title.cpp",
         "#include <vector>\n#include \"src/ui/lib/ui_ink.hpp\"\n", {}},
        {"a file on no floor", "src/newfolder/thing.cpp", "", {"src/newfolder/thing.cpp stands on no floor"}},
        {"an include of no floor", "app/main.cpp", "#include \"thirdparty/x.hpp\"\n",
         {"app/main.cpp:1 includes thirdparty/x.hpp, which stands on no floor"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(violations(floors, {{r.path, r.text}}), r.broken);
    }
}

TEST(Layering, NoFileIncludesAFloorAboveItsOwn) {
    const std::vector<Floor>& floors = documented_floors();
    // The page must hold the table, and the scan must see the code, or this proves nothing.
    ASSERT_GE(floors.size(), 10u) << "docs/ARCHITECTURE.md has no ```floors block";
    const std::map<std::string, std::string> files = source_scan::read_sources({"engine", "services", "src", "app"});
    ASSERT_TRUE(files.count("src/levels/mission_runner.cpp"));
    ASSERT_TRUE(files.count("app/main.cpp"));
    ASSERT_GT(files.size(), 300u);
    ASSERT_NE(files.at("src/mission_scene.cpp").find("#include \"src/ui/hud/hud.hpp\""), std::string::npos);
    for (const std::string& v : violations(floors, files)) ADD_FAILURE() << v;
}

// The floors are ordered as the page explains them: the engine at the bottom, the composition
// rooms on top, the world between the services and the screens.
TEST(Layering, TheFloorsStandInTheirOrder) {
    const std::vector<Floor>& floors = documented_floors();
    auto at = [&](const char* path) { return floor_of(floors, path).value_or(-1); };
    EXPECT_EQ(at("engine/core/node.hpp"), 0);
    EXPECT_LT(at("engine/core/node.hpp"), at("src/lib/palette.hpp"));
    EXPECT_LT(at("src/lib/palette.hpp"), at("services/save_service.hpp"));
    EXPECT_LT(at("services/save_service.hpp"), at("src/meta/economy.hpp"));
    EXPECT_LT(at("src/fx/kit/juice.hpp"), at("src/actors/player/player.hpp"));
    EXPECT_EQ(at("src/actors/player/player.hpp"), at("src/levels/mission_runner.hpp"));
    EXPECT_LT(at("src/levels/mission_runner.hpp"), at("src/fx/fx_conductor.hpp"));
    EXPECT_LT(at("src/levels/level_loader.hpp"), at("src/campaign/campaign_flow.hpp"));
    EXPECT_LT(at("src/campaign/campaign_data.hpp"), at("services/level_update_service.hpp"));
    EXPECT_LT(at("services/level_update_service.hpp"), at("src/ui/lib/ui_ink.hpp"));
    EXPECT_LT(at("src/ui/lib/ui_ink.hpp"), at("src/ui/hud/hud.hpp"));
    EXPECT_LT(at("src/ui/hud/hud.hpp"), at("src/mission_scene.cpp"));
    EXPECT_EQ(at("src/mission_scene.cpp"), at("app/main.cpp"));
}
