// Every packaged level, each one levels/manifest.json names: each committed file is its source
// compiled, a campaign node enters it and every road of the campaign runs through them to its
// last node, it loads with its biome, its headroom and data pass the clearance audit, every goal
// on its map can be reached from its start, and the play bot wins it with each hero, headless.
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
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "services/events.hpp"
#include "src/levels/boss_name.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/reach_probe.hpp"
#include "src/ui/hud/warden_plate.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "support/mission_play.hpp"
#include "support/packaged_levels.hpp"
#include "tools/level_tool/level_batch.hpp"
#include "tools/level_tool/level_references.hpp"
#include "tools/level_tool/mission1_level.hpp"

using engine::JsonValue;

namespace {

std::string source_path(const std::string& rel);
JsonValue read_json(const std::string& rel);

// A shipped level, as levels/manifest.json names it, and the hero the play bot plays it with.
struct PackagedLevel {
    std::string id;
    std::string hero;
};

// gtest names a failing case by its level and hero.
void PrintTo(const PackagedLevel& l, std::ostream* out) { *out << l.id << (l.hero.empty() ? "" : " with " + l.hero); }

std::vector<PackagedLevel> shipped_levels() {
    std::vector<PackagedLevel> out;
    for (const std::string& id : test_support::packaged_level_ids()) out.push_back({id, ""});
    return out;
}

std::vector<PackagedLevel> shipped_levels_with_each_hero() {
    std::vector<PackagedLevel> out;
    for (const PackagedLevel& l : shipped_levels())
        for (const char* hero : {"gordafarid", "arda"}) out.push_back({l.id, hero});
    return out;
}

std::string source_path(const std::string& rel) { return engine::Paths::join(engine::build_paths::source_dir(), rel); }

std::string read_text(const std::string& rel) {
    auto bytes = engine::Files::read_all(source_path(rel), 8u << 20);
    return bytes ? *bytes : std::string();
}

JsonValue read_json(const std::string& rel) {
    auto parsed = engine::Json::parse(read_text(rel));
    return parsed ? *parsed : JsonValue::object();
}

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

// The committed level files are what level_tool makes of their sources (mission1 of its grid in
// code) with no fault, the manifest names each with its hash, and a campaign node enters it with
// the captives and stones it promises.
TEST(PackagedLevels, CommittedFilesAreTheirSourcesCompiledAndTheCampaignEntersThem) {
    const JsonValue manifest = read_json("levels/manifest.json");
    const JsonValue campaign = read_json("levels/campaign.json");
    LevelBatch batch(LevelReferences::load(engine::build_paths::source_dir()));
    batch.add_document(Mission1Level::FILE, Mission1Level::document());
    for (const PackagedLevel& l : shipped_levels())
        if (l.id != "mission1")
            batch.add_source("tools/level_tool/levels/" + l.id + ".lvl",
                             read_text("tools/level_tool/levels/" + l.id + ".lvl"));
    for (const std::string& fault : batch.faults()) ADD_FAILURE() << fault;
    ASSERT_EQ(batch.levels().size(), shipped_levels().size());
    for (const LevelBatch::Level& compiled : batch.levels()) {
        SCOPED_TRACE(compiled.id);
        const std::string committed = read_text("levels/" + compiled.id + ".json");
        EXPECT_EQ(compiled.text, committed) << "run level_tool after changing the source";

        std::string hash;
        for (const JsonValue& entry : manifest["levels"])
            if (entry.value("id", "") == compiled.id) hash = entry.value("hash", "");
        EXPECT_EQ(hash, engine::Sha256::hex(committed)) << "run level_tool after changing the level";

        const JsonValue* node = nullptr;
        for (const JsonValue& n : campaign["nodes"])
            if (n.value("level_id", "") == compiled.id) node = &n;
        ASSERT_NE(node, nullptr) << "no campaign node enters it";
        // The node's promise is on the map: its captives and its beat stones.
        const JsonValue reward = node->value("reward", JsonValue::object());
        int cages = 0, stones = 0;
        const JsonValue level = read_json("levels/" + compiled.id + ".json");
        for (const JsonValue& row : level["rows"])
            for (char ch : row.get<std::string>()) {
                cages += ch == 'Q';
                stones += ch == 'l';
            }
        EXPECT_EQ(cages, reward.value("captives", -1));
        EXPECT_EQ(stones, reward.value("stones", -1));
    }
}

// Every road of the campaign's graph from Zaranj, by either leg of each fork, reaches the last
// node, and every node on the way enters a packaged level that loads.
TEST(PackagedLevels, EveryRoadFromZaranjToTheLastNodeIsPlayable) {
    const JsonValue campaign = read_json("levels/campaign.json");
    std::map<std::string, const JsonValue*> nodes;
    for (const JsonValue& n : campaign["nodes"]) nodes[n.value("id", "")] = &n;
    std::vector<std::vector<std::string>> roads;
    std::function<void(std::vector<std::string>)> walk = [&](std::vector<std::string> road) {
        const JsonValue& node = *nodes.at(road.back());
        bool onward = false;
        for (const JsonValue& next : node["connects_to"])
            if (nodes.count(next.get<std::string>())) {
                std::vector<std::string> longer = road;
                longer.push_back(next.get<std::string>());
                walk(longer);
                onward = true;
            }
        if (!onward) roads.push_back(road);
    };
    walk({"n01"});
    // clang-format off
    const std::vector<std::vector<std::string>> expected = {
        {"n01", "n02", "n03", "n05", "n06", "n07", "n08", "n09", "n11", "n12"},
        {"n01", "n02", "n03", "n05", "n06", "n10", "n08", "n09", "n11", "n12"},
        {"n01", "n02", "n04", "n05", "n06", "n07", "n08", "n09", "n11", "n12"},
        {"n01", "n02", "n04", "n05", "n06", "n10", "n08", "n09", "n11", "n12"},
    };
    // clang-format on
    EXPECT_EQ(roads, expected);
    for (const char* boss : {"n05", "n09", "n12"}) EXPECT_EQ(nodes.at(boss)->value("type", ""), "boss") << boss;
    for (const auto& road : roads)
        for (const std::string& id : road) {
            SCOPED_TRACE(id);
            const std::string level_id = nodes.at(id)->value("level_id", "");
            ASSERT_FALSE(level_id.empty()) << "the node would show coming soon";
            EXPECT_TRUE(LevelLoader::read_file(source_path("levels/" + level_id + ".json")));
        }
}

// Each level loads with a backdrop whose plates exist (mission1 has its own), and the clearance
// audit finds no tight headroom, no surface against the top edge and no list that disagrees with
// its markers.
TEST(PackagedLevels, LoadWithTheirBiomeAndPassTheClearanceAudit) {
    for (const PackagedLevel& l : shipped_levels()) {
        SCOPED_TRACE(l.id);
        engine::LogCapture log;
        test_support::MissionPlay m(l.id, {"--qa-clearance"});
        ASSERT_NE(m.runner(), nullptr);
        ASSERT_NE(m.runner()->hero(), nullptr) << "the level failed to load";
        std::shared_ptr<const LevelData> level = LevelLoader::current();
        ASSERT_TRUE(level);
        const std::string plates = l.id == "mission1" ? "m1" : level->biome;
        EXPECT_FALSE(plates.empty()) << "the loader gives it no biome";
        for (const char* band : {"sky", "far", "mid"})
            EXPECT_TRUE(engine::Files::is_file(source_path("assets/backgrounds/" + plates + "_" + band + ".png")))
                << plates << "_" << band;
        EXPECT_TRUE(log.contains(
            "[clearance] 0 walkable surface(s) too low for the current rig size, 0 against the map's top edge"));
        EXPECT_EQ(log.count_containing("[clearance] col "), 0u) << "a surface or a way between columns too low";
        EXPECT_EQ(log.count_containing("DATA MISMATCH"), 0u);
        EXPECT_EQ(log.count_containing("mismatch"), 0u);
        EXPECT_EQ(log.count_containing("melee-strikeable: NO"), 0u);
        EXPECT_EQ(log.count_containing("LevelLoader:"), 0u);
    }
}

// Every shrine boss comes in under its own name, the one its level's record gives it: the
// entrance banner and the boss's plate over its bar carry it, in each language, and no two
// bosses share one.
TEST(PackagedLevels, EachBossComesInUnderItsOwnName) {
    std::set<std::string> seen;
    for (const char* locale : {"en", "fa"})
        for (const PackagedLevel& l : shipped_levels()) {
            SCOPED_TRACE(l.id + " " + locale);
            test_support::MissionPlay m(l.id, {"--qa-warden", std::string("--locale=") + locale});
            ASSERT_NE(m.runner(), nullptr);
            m.step();  // the fight is armed for the end of the first frame
            std::shared_ptr<const LevelData> level = LevelLoader::current();
            ASSERT_TRUE(level);
            const std::string key = level->boss.value("name", "");
            ASSERT_FALSE(key.empty()) << "the boss record has no name";
            EXPECT_NE(engine::TranslationServer::instance().translate(key), key) << "the name is not in the catalogue";
            const std::string name = BossName::title(level->boss);
            EXPECT_EQ(m.runner()->labels().banner_text(), name);
            auto* plate = dynamic_cast<WardenPlate*>(m.tree().root()->find_child("WardenPlate", true));
            ASSERT_NE(plate, nullptr);
            EXPECT_TRUE(plate->is_visible());
            EXPECT_EQ(plate->title()->text(), name);
            EXPECT_TRUE(seen.insert(name).second) << name << " names two bosses";
        }
    UiI18n::set_locale("en");
}

class PackagedLevelReach : public ::testing::TestWithParam<PackagedLevel> {};

// The reachability probe, from the start, gets to every goal on the level's map: standing in its
// marker's cell, where the hero strikes a cage, a stone or a jail, raises a flag, banks at a
// station or enters the shrine.
TEST_P(PackagedLevelReach, EveryGoalCanBeReachedFromTheStart) {
    const std::string id = GetParam().id;
    std::shared_ptr<const LevelData> level = LevelLoader::read_file(source_path("levels/" + id + ".json"));
    ASSERT_TRUE(level);
    std::string targets;
    for (const Goal& g : goals_of(*level))
        targets += (targets.empty() ? "" : ",") + std::to_string(g.col) + ":" + std::to_string(g.row);
    test_support::MissionPlay m(id, {"--qa-probe=" + targets});
    ASSERT_NE(m.runner(), nullptr);
    auto* probe = dynamic_cast<ReachProbe*>(m.runner()->find_child("ReachProbe", false));
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(m.steps_until(100000, [&] { return probe->is_finished(); }));
    const ReachProbeSearch& search = *probe->search();
    for (size_t i = 0; i < search.targets().size(); ++i) {
        const ReachProbeSearch::Verdict& v = search.verdicts()[i];
        EXPECT_TRUE(v.reached) << id << " goal at " << search.targets()[i].text << ": stood nearest at " << v.nearest.x
                               << ":" << v.nearest.y;
    }
}

class PackagedLevelWin : public ::testing::TestWithParam<PackagedLevel> {};

// The play bot takes one hero from the start through the muster and the shrine's boss to the
// ledger stone, freeing every captive on the way; a mission takes it at most ten
// minutes of game time, and never its whole column.
TEST_P(PackagedLevelWin, PlayBotWinsItHeadless) {
    const PackagedLevel& l = GetParam();
    engine::LogCapture log;
    test_support::MissionPlay m(l.id, {"--autoplay", "--qa-hero=" + l.hero});
    ASSERT_NE(m.runner(), nullptr);
    const MissionRunner* first = m.runner();
    const int captives = first->world().count_in_rows('Q');
    bool won = false, boss_down = false, muster_over = false;
    int freed = 0;
    Events* events = Events::instance();
    events->mission_won.connect(nullptr, [&] { won = true; });
    events->captive_freed.connect(nullptr, [&](engine::Vector2) { ++freed; });
    events->warden_died.connect(nullptr, [&](engine::Vector2) { boss_down = true; });
    events->muster_ended.connect(nullptr, [&] { muster_over = true; });
    m.steps_until(60 * 600, [&] { return won; });
    EXPECT_TRUE(muster_over);
    EXPECT_TRUE(boss_down);
    ASSERT_TRUE(won) << [&] {
        std::string story, last;  // what the bot lived through, and where it last stood
        for (const std::string& t : log.texts())
            if (t.starts_with("[autoplay] t="))
                last = t;
            else if (t.starts_with("[autoplay]"))
                story += t + "\n";
        return story + last;
    }();
    EXPECT_EQ(log.count_containing("[autoplay] MISSION WON"), 1u);
    EXPECT_EQ(m.runner(), first) << "the column was spent and the mission began again";
    EXPECT_EQ(freed, captives);
}

std::string level_name(const ::testing::TestParamInfo<PackagedLevel>& info) {
    return info.param.hero.empty() ? info.param.id : info.param.id + "_" + info.param.hero;
}

INSTANTIATE_TEST_SUITE_P(Manifest, PackagedLevelReach, ::testing::ValuesIn(shipped_levels()), level_name);
INSTANTIATE_TEST_SUITE_P(Manifest, PackagedLevelWin, ::testing::ValuesIn(shipped_levels_with_each_hero()), level_name);
