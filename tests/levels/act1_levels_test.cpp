// The first act's levels as they ship: each committed file is its source compiled, its campaign
// node enters it and the act's roads run through them to its boss, it loads with its biome, its
// headroom and data pass the clearance audit, every goal on its map can be reached, and the play
// bot wins it with one hero, headless.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/input/input.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "services/service_slot.hpp"
#include "src/game_scenes.hpp"
#include "src/levels/boss_name.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/reach_probe.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/hud/warden_plate.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/temp_dir.hpp"
#include "tools/level_tool/level_source.hpp"

using engine::JsonValue;

namespace {

struct Act1Level {
    std::string id;
    std::string biome;
    std::string hero;  // the rig the play bot wins with
};

std::string source_path(const std::string& rel) { return engine::Paths::join(engine::build_paths::source_dir(), rel); }

std::string read_text(const std::string& rel) {
    auto bytes = engine::Files::read_all(source_path(rel), 8u << 20);
    return bytes ? *bytes : std::string();
}

JsonValue read_json(const std::string& rel) {
    auto parsed = engine::Json::parse(read_text(rel));
    return parsed ? *parsed : JsonValue::object();
}

// A level is named by its id in the test's name and its failures.
void PrintTo(const Act1Level& l, std::ostream* os) { *os << l.id; }

// The backdrop each level is drawn over, as the biome table gives it.
// clang-format off
const std::map<std::string, std::string> BIOMES = {
    {"n02", "sistan_desert"}, {"n03", "lut_desert"},         {"n04", "lut_desert"},         {"n05", "makran_coast"},
    {"n06", "yazd_plateau"},  {"n07", "achaemenid_stone"},   {"n08", "achaemenid_stone"},   {"n09", "achaemenid_stone"},
    {"n10", "makran_coast"},  {"n11", "zagros_highland"},    {"n12", "zagros_highland"},
};
// clang-format on

// Every level the manifest packages beside the first mission (whose grid is written in code and
// tested on its own), in the manifest's order; the play bot wins them with the two starting
// heroes in turn.
std::vector<Act1Level> packaged_levels() {
    std::vector<Act1Level> out;
    const JsonValue manifest = read_json("levels/manifest.json");
    for (const JsonValue& entry : manifest["levels"]) {
        const std::string id = entry.value("id", "");
        if (id.empty() || id == "mission1") continue;
        const auto biome = BIOMES.find(id);
        out.push_back({id, biome == BIOMES.end() ? "" : biome->second, out.size() % 2 ? "arda" : "gordafarid"});
    }
    return out;
}

// A mission scene of the real registry, with its HUD, results and pause, over the packaged
// data; the switches are the game's user arguments of a debug build. A bare mission is the
// runner alone, for a probe that only needs the level, its props and the hero.
class ShippedMission {
public:
    enum class Scene { FULL, BARE };
    ShippedMission(const std::string& id, std::vector<std::string> args, Scene scene = Scene::FULL)
        : _old_data(engine::Paths::data_dir()), _old_user(engine::Paths::user_dir()),
          _old_args(engine::Os::user_args()) {
        engine::Paths::set_data_dir(engine::build_paths::source_dir());
        engine::Paths::set_user_dir(_user.path());
        engine::Os::set_user_args(std::move(args));
        engine::PlatformInput::set_touchscreen_probe([] { return false; });
        engine::SceneRegistry::clear();
        GameScenes::register_all();
        if (scene == Scene::BARE)
            engine::SceneRegistry::register_prefix("src/levels/",
                                                   [](const std::string& path) -> std::unique_ptr<engine::Node> {
                                                       auto runner = std::make_unique<MissionRunner>();
                                                       runner->set_name(path.substr(path.rfind('/') + 1));
                                                       return runner;
                                                   });
        ResultsMenu::reset_run_clock();
        _save = std::make_unique<ScopedService<SaveService>>();  // on this mission's own folder
        GameInput::register_actions(engine::Input::of(tree).map());
        tree.change_scene("src/levels/" + id);
        tree.step(0.0);
    }
    ~ShippedMission() {
        tree.set_current_scene(nullptr);
        _save.reset();
        ResultsMenu::reset_run_clock();
        engine::SceneRegistry::clear();
        UiI18n::reset_for_tests();
        UiQa::reset_for_tests();
        engine::PlatformInput::set_touchscreen_probe({});
        LevelLoader::set_current(nullptr);
        engine::Os::set_user_args(_old_args);
        engine::Paths::set_data_dir(_old_data);
        engine::Paths::set_user_dir(_old_user);
    }
    MissionRunner* runner() { return dynamic_cast<MissionRunner*>(tree.current_scene()); }
    void step() { tree.step(1.0 / 60.0); }

    engine::DebugBuildScope debug{true};
    engine::LogCapture log;
    ScopedService<Events> events;
    ScopedService<GameState> game_state;

private:
    test_support::TempDir _user;
    std::string _old_data, _old_user;
    std::vector<std::string> _old_args;
    std::unique_ptr<ScopedService<SaveService>> _save;

public:
    engine::SceneTree tree;  // last: the mission goes before the services it hears
};

// A goal on a level's map: its marker and its cell.
struct Goal {
    char marker;
    int col, row;
};

// Every goal a player walks to: the ledger stone, the beat stones, the captives, the relief, the
// jails and the shepherd's cage, each struck; the station, the flags and the shrine's trigger,
// each walked into.
std::vector<Goal> goals_of(const LevelData& level) {
    std::vector<Goal> out;
    for (int r = 0; r < static_cast<int>(level.rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(level.rows[r].size()); ++c) {
            const char ch = level.rows[r][c];
            if (std::string_view("JSLlQ8CNY").find(ch) != std::string_view::npos) out.push_back({ch, c, r});
        }
    return out;
}

}  // namespace

// The committed level files are their sources as level_tool compiles them, the manifest names
// each with its hash, and the campaign's node of the same id enters it.
TEST(Act1Levels, CommittedFilesAreTheirSourcesCompiledAndTheCampaignEntersThem) {
    const JsonValue manifest = read_json("levels/manifest.json");
    const JsonValue campaign = read_json("levels/campaign.json");
    for (const Act1Level& l : packaged_levels()) {
        SCOPED_TRACE(l.id);
        const std::string id = l.id;
        level_source::Compiled compiled = level_source::compile(read_text("tools/level_tool/levels/" + id + ".lvl"));
        ASSERT_TRUE(compiled.ok()) << compiled.errors.front();
        const std::string committed = read_text("levels/" + id + ".json");
        EXPECT_EQ(engine::Json::write_pretty(compiled.level), committed) << "run level_tool after changing the source";

        std::string hash;
        for (const JsonValue& entry : manifest["levels"])
            if (entry.value("id", "") == id) hash = entry.value("hash", "");
        EXPECT_EQ(hash, engine::Sha256::hex(committed)) << "run level_tool after changing the level";

        const JsonValue* node = nullptr;
        for (const JsonValue& n : campaign["nodes"])
            if (n.value("id", "") == id) node = &n;
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->value("level_id", ""), id);
        // The node's promise is on the map: its captives and its beat stones.
        const JsonValue reward = node->value("reward", JsonValue::object());
        int cages = 0, stones = 0;
        for (const JsonValue& row : compiled.level["rows"])
            for (char ch : row.get<std::string>()) {
                cages += ch == 'Q';
                stones += ch == 'l';
            }
        EXPECT_EQ(cages, reward.value("captives", -1));
        EXPECT_EQ(stones, reward.value("stones", -1));
    }
}

// The act's road from Zaranj, by either leg of the Lut crossing, reaches its boss node, and every
// node on the way enters a packaged level that loads.
TEST(Act1Levels, EveryRoadFromZaranjToTheActsBossIsPlayable) {
    const JsonValue campaign = read_json("levels/campaign.json");
    std::map<std::string, const JsonValue*> nodes;
    for (const JsonValue& n : campaign["nodes"]) nodes[n.value("id", "")] = &n;
    // Every road of act 1 from n01, walked to its end within the act.
    std::vector<std::vector<std::string>> roads;
    std::function<void(std::vector<std::string>)> walk = [&](std::vector<std::string> road) {
        const JsonValue& node = *nodes.at(road.back());
        bool onward = false;
        for (const JsonValue& next : node["connects_to"])
            if (nodes.count(next.get<std::string>()) && nodes.at(next.get<std::string>())->value("act", 1) == 1) {
                std::vector<std::string> longer = road;
                longer.push_back(next.get<std::string>());
                walk(longer);
                onward = true;
            }
        if (!onward) roads.push_back(road);
    };
    walk({"n01"});
    const std::vector<std::vector<std::string>> expected = {{"n01", "n02", "n03", "n05"}, {"n01", "n02", "n04", "n05"}};
    EXPECT_EQ(roads, expected);
    EXPECT_EQ(nodes.at("n05")->value("type", ""), "boss");
    for (const auto& road : roads)
        for (const std::string& id : road) {
            SCOPED_TRACE(id);
            const std::string level_id = nodes.at(id)->value("level_id", "");
            ASSERT_FALSE(level_id.empty()) << "the node would show coming soon";
            EXPECT_TRUE(LevelLoader::read_file(source_path("levels/" + level_id + ".json")));
        }
}

// Each level loads with its node's backdrop, and the clearance audit finds no tight headroom,
// no surface against the top edge and no list that disagrees with its markers.
TEST(Act1Levels, LoadWithTheirBiomeAndPassTheClearanceAudit) {
    for (const Act1Level& l : packaged_levels()) {
        SCOPED_TRACE(l.id);
        ShippedMission m(l.id, {"--qa-clearance"});
        ASSERT_NE(m.runner(), nullptr);
        ASSERT_NE(m.runner()->hero(), nullptr) << "the level failed to load";
        std::shared_ptr<const LevelData> level = LevelLoader::current();
        ASSERT_TRUE(level);
        EXPECT_EQ(level->biome, l.biome);
        EXPECT_TRUE(m.log.contains(
            "[clearance] 0 walkable surface(s) too low for the current rig size, 0 against the map's top edge"));
        EXPECT_EQ(m.log.count_containing("[clearance] col "), 0u) << "a surface or a way between columns too low";
        EXPECT_EQ(m.log.count_containing("DATA MISMATCH"), 0u);
        EXPECT_EQ(m.log.count_containing("mismatch"), 0u);
        EXPECT_EQ(m.log.count_containing("melee-strikeable: NO"), 0u);
        EXPECT_EQ(m.log.count_containing("LevelLoader:"), 0u);
    }
}

// Every shrine boss comes in under its own name, the one its level's record gives it: the
// entrance banner and the boss's plate over its bar carry it, in each language, and no two
// bosses share one.
TEST(Act1Levels, EachBossComesInUnderItsOwnName) {
    std::set<std::string> seen;
    std::vector<std::string> ids = {"mission1"};
    for (const Act1Level& l : packaged_levels()) ids.push_back(l.id);
    for (const char* locale : {"en", "fa"})
        for (const std::string& id : ids) {
            SCOPED_TRACE(id + " " + locale);
            ShippedMission m(id, {"--qa-warden", std::string("--locale=") + locale});
            ASSERT_NE(m.runner(), nullptr);
            m.step();  // the fight is armed for the end of the first frame
            std::shared_ptr<const LevelData> level = LevelLoader::current();
            ASSERT_TRUE(level);
            const std::string key = level->boss.value("name", "");
            ASSERT_FALSE(key.empty()) << "the boss record has no name";
            EXPECT_NE(engine::TranslationServer::instance().translate(key), key) << "the name is not in the catalogue";
            const std::string name = BossName::title(level->boss);
            EXPECT_EQ(m.runner()->labels().banner_text(), name);
            auto* plate = dynamic_cast<WardenPlate*>(m.tree.root()->find_child("WardenPlate", true));
            ASSERT_NE(plate, nullptr);
            EXPECT_TRUE(plate->is_visible());
            EXPECT_EQ(plate->title()->text(), name);
            EXPECT_TRUE(seen.insert(name).second) << name << " names two bosses";
        }
    UiI18n::set_locale("en");
}

class Act1LevelReach : public ::testing::TestWithParam<Act1Level> {};

// The reachability probe, from the start, gets to every goal on the level's map: standing in its
// marker's cell, where the hero strikes a cage, a stone or a jail, raises a flag, banks at a
// station or enters the shrine.
TEST_P(Act1LevelReach, EveryGoalCanBeReachedFromTheStart) {
    const std::string id = GetParam().id;
    std::shared_ptr<const LevelData> level = LevelLoader::read_file(source_path("levels/" + id + ".json"));
    ASSERT_TRUE(level);
    std::string targets;
    for (const Goal& g : goals_of(*level))
        targets += (targets.empty() ? "" : ",") + std::to_string(g.col) + ":" + std::to_string(g.row);
    ShippedMission m(id, {"--qa-probe=" + targets}, ShippedMission::Scene::BARE);
    ASSERT_NE(m.runner(), nullptr);
    auto* probe = dynamic_cast<ReachProbe*>(m.runner()->find_child("ReachProbe", false));
    ASSERT_NE(probe, nullptr);
    for (int i = 0; i < 100000 && !probe->is_finished(); ++i) m.step();
    ASSERT_TRUE(probe->is_finished());
    const ReachProbeSearch& search = *probe->search();
    for (size_t i = 0; i < search.targets().size(); ++i) {
        const ReachProbeSearch::Verdict& v = search.verdicts()[i];
        EXPECT_TRUE(v.reached) << id << " goal at " << search.targets()[i].text << ": stood nearest at " << v.nearest.x
                               << ":" << v.nearest.y;
    }
}

class Act1LevelWin : public ::testing::TestWithParam<Act1Level> {};

// The play bot takes one hero from the start through the muster and the shrine's boss to the
// ledger stone; a mission of the act takes it at most ten minutes of game time.
TEST_P(Act1LevelWin, PlayBotWinsItHeadless) {
    const Act1Level& l = GetParam();
    ShippedMission m(l.id, {"--autoplay", "--qa-hero=" + l.hero});
    ASSERT_NE(m.runner(), nullptr);
    bool won = false, boss_down = false, muster_over = false;
    m.events->mission_won.connect(nullptr, [&] { won = true; });
    m.events->warden_died.connect(nullptr, [&](engine::Vector2) { boss_down = true; });
    m.events->muster_ended.connect(nullptr, [&] { muster_over = true; });
    for (int i = 0; i < 60 * 600 && !won; ++i) m.step();
    EXPECT_TRUE(muster_over);
    EXPECT_TRUE(boss_down);
    ASSERT_TRUE(won) << [&] {
        std::string story, last;  // what the bot lived through, and where it last stood
        for (const std::string& t : m.log.texts())
            if (t.starts_with("[autoplay] t="))
                last = t;
            else if (t.starts_with("[autoplay]"))
                story += t + "\n";
        return story + last;
    }();
    EXPECT_EQ(m.log.count_containing("[autoplay] MISSION WON"), 1u);
}

std::string level_name(const ::testing::TestParamInfo<Act1Level>& info) { return info.param.id; }

INSTANTIATE_TEST_SUITE_P(Act1, Act1LevelReach, ::testing::ValuesIn(packaged_levels()), level_name);
INSTANTIATE_TEST_SUITE_P(Act1, Act1LevelWin, ::testing::ValuesIn(packaged_levels()), level_name);
