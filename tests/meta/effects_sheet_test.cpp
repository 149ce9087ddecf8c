// The sheet of a hero's effects: how the records of one verb add up, what a damaged record
// does, whose tree reaches which rig, and that every verb the catalogues ship has its rule.
#include "src/meta/effects_sheet.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "meta/meta_fixture.hpp"

using engine::JsonValue;

namespace {

// Builds a record shaped like a catalogue's effect with its owner's id added. The fields are
// merged last, so a field called verb or node_id would replace the one set here.
JsonValue effect(const char* verb, JsonValue fields, const char* node = "N1") {
    JsonValue e = {{"verb", verb}, {"node_id", node}};
    e.update(fields);
    return e;
}

}  // namespace

// Each row reads one member of the folded result through a pointer to member, so a verb with
// several fields needs a row for each. The two volley rows share one input: 3 arrows every 6 s and
// 2 every 4 s fold to 5 arrows every 4 s, because the counts add while the shorter period wins.
// The last rows pin the limits: a fire_rate factor of 1000 ends at 4 and one of 0 at 0.25, and a
// period of 0.01 is raised to 1, while 0 means no effect.
TEST(EffectsSheet, FoldsTheRecordsOfAVerbByItsRule) {
    struct Row {
        const char* name;
        JsonValue bonuses;
        double MissionEffects::*field;
        double value;
    };
    // clang-format off
    const Row rows[] = {
        {"factors multiply", {{"fire_rate", {effect("fire_rate", {{"mult", 1.1}}), effect("fire_rate", {{"mult", 1.2}})}}},
         &MissionEffects::fire_rate, 1.32},
        {"additions add", {{"max_pots", {effect("max_pots", {{"add", 1}}), effect("max_pots", {{"add", 2}})}}},
         &MissionEffects::carried_pots, 3.0},
        {"the shortest period wins", {{"volley", {effect("volley", {{"arrows", 3}, {"every_s", 6.0}}), effect("volley", {{"arrows", 2}, {"every_s", 4.0}})}}},
         &MissionEffects::volley_every, 4.0},
        {"a volley's arrows add", {{"volley", {effect("volley", {{"arrows", 3}, {"every_s", 6.0}}), effect("volley", {{"arrows", 2}, {"every_s", 4.0}})}}},
         &MissionEffects::volley_arrows, 5.0},
        {"the widest sweep wins", {{"sagaris_whirl", {effect("sagaris_whirl", {{"radius_px", 40}, {"every_s", 8.0}}), effect("sagaris_whirl", {{"radius_px", 60}, {"every_s", 8.0}})}}},
         &MissionEffects::whirl_radius, 60.0},
        {"a factor is held in its range", {{"fire_rate", {effect("fire_rate", {{"mult", 1000.0}})}}},
         &MissionEffects::fire_rate, 4.0},
        {"a factor of 0 cannot stop the bow", {{"fire_rate", {effect("fire_rate", {{"mult", 0.0}})}}},
         &MissionEffects::fire_rate, 0.25},
        {"a period of 0 brings nothing", {{"shield_regen", {effect("shield_regen", {{"every_s", 0.0}})}}},
         &MissionEffects::shield_regen_every, 0.0},
        {"a tiny period is held at its floor", {{"shield_regen", {effect("shield_regen", {{"every_s", 0.01}})}}},
         &MissionEffects::shield_regen_every, 1.0},
        {"a negative addition takes nothing away", {{"start_pots", {effect("start_pots", {{"add", -5}})}}},
         &MissionEffects::start_pots, 0.0},
        {"a settlement bonus", {{"deathless_bonus", {effect("deathless_bonus", {{"darics", 50}})}}},
         &MissionEffects::deathless_darics, 50.0},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(EffectsSheet::fold(r.bonuses).*r.field, r.value);
    }
}

// A record that cannot be read is left out with a warning and does not abort the fold. The line
// names the record's owner, from node_id for a tree node and from perk_id for a perk.
TEST(EffectsSheet, ARecordWithoutARuleWarnsAndChangesNothing) {
    struct Row {
        const char* name;
        JsonValue bonuses;
        const char* line;
    };
    const Row rows[] = {
        {"an unknown verb",
         {{"fly", {effect("fly", {{"mult", 2.0}}, "G1")}}},
         "EffectsSheet: no rule for the effect 'fly' of 'G1'; it changes nothing."},
        {"a field that is no number",
         {{"fire_rate", {{{"verb", "fire_rate"}, {"mult", "fast"}, {"perk_id", "P9"}}}}},
         "EffectsSheet: no rule for the effect 'fire_rate' of 'P9'; it changes nothing."},
        {"the wrong field",
         {{"run_speed", {effect("run_speed", {{"add", 2.0}}, "A3")}}},
         "EffectsSheet: no rule for the effect 'run_speed' of 'A3'; it changes nothing."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A capture for each row keeps a line logged by an earlier row from satisfying a later
        // one.
        engine::LogCapture log;
        EXPECT_EQ(EffectsSheet::fold(r.bonuses), MissionEffects{});
        EXPECT_TRUE(log.contains(r.line));
    }
    // Bonuses of the wrong shape, an array in place of the verbs or a number in place of a list,
    // also fold to the neutral effects. Only the result is checked here, not the log.
    engine::LogCapture log;
    EXPECT_EQ(EffectsSheet::fold(JsonValue::array({1, 2})), MissionEffects{}) << "not a record of verbs";
    EXPECT_EQ(EffectsSheet::fold(JsonValue{{"fire_rate", 3}}), MissionEffects{}) << "not a list";
}

TEST(EffectsSheet, EachRigTakesItsOwnTreeAndEveryRigThePerks) {
    // The first argument holds the perks' bonuses by verb, the second the tree bonuses by rig and
    // then by verb.
    const EffectsSheet sheet =
        EffectsSheet::of({{"start_pots", {effect("start_pots", {{"add", 1}}, "P5")}}},
                         {{"gordafarid", {{"fire_rate", {effect("fire_rate", {{"mult", 1.1}}, "G1")}}}},
                          {"arda", {{"melee_damage", {effect("melee_damage", {{"mult", 1.15}}, "A1")}}}}});
    EXPECT_DOUBLE_EQ(sheet.hero("gordafarid").fire_rate, 1.1);
    EXPECT_DOUBLE_EQ(sheet.hero("gordafarid").melee_damage, 1.0);
    EXPECT_DOUBLE_EQ(sheet.hero("arda").melee_damage, 1.15);
    EXPECT_DOUBLE_EQ(sheet.hero("arda").fire_rate, 1.0);
    for (const char* rig : {"gordafarid", "arda", "shepherd"}) EXPECT_DOUBLE_EQ(sheet.hero(rig).start_pots, 1.0) << rig;
    EXPECT_EQ(sheet.hero("shepherd"), sheet.worn()) << "a rig without a tree: the perks alone";
    EXPECT_DOUBLE_EQ(sheet.worn().fire_rate, 1.0);
}

// A plain TEST installs no save service, and gather() must then still return a usable sheet.
TEST(EffectsSheet, WithoutASaveTheSheetIsNeutral) {
    const EffectsSheet sheet = EffectsSheet::gather();
    EXPECT_EQ(sheet.hero("gordafarid"), MissionEffects{});
    EXPECT_EQ(sheet.worn(), MissionEffects{});
}

// GoogleTest allows one fixture class per suite, and the EffectsSheet suite already uses plain
// TEST, so the test that needs a save gets a suite of its own.
class EffectsSheetGather : public MetaFixture {};

// Each catalogue holds one entry that counts and one that must not: A3 is not owned, and P9 is
// unlocked but not worn. P7 is a perk, so it reaches arda although only gordafarid owns a node.
TEST_F(EffectsSheetGather, ReadsTheOwnedNodesAndTheWornPerksOfTheSave) {
    data->put("data/upgrades.json",
              JsonValue{{"nodes",
                         {{{"id", "G1"}, {"hero", "gordafarid"}, {"effect", {{"verb", "fire_rate"}, {"mult", 1.1}}}},
                          {{"id", "A3"}, {"hero", "arda"}, {"effect", {{"verb", "run_speed"}, {"mult", 1.05}}}}}}});
    data->put("data/perks.json",
              JsonValue{{"perks",
                         {{{"id", "P7"}, {"effect", {{"verb", "checkpoint_shield"}, {"charges", 1}}}},
                          {{"id", "P9"}, {"effect", {{"verb", "dog_duration"}, {"mult", 1.5}}}}}}});
    save().unlock_tree_node("gordafarid", "G1");
    save().unlock_perk("P7");
    save().unlock_perk("P9");
    save().set_equipped_perks({"P7"});  // P9 unlocked but not worn
    const EffectsSheet sheet = EffectsSheet::gather();
    EXPECT_DOUBLE_EQ(sheet.hero("gordafarid").fire_rate, 1.1);
    EXPECT_DOUBLE_EQ(sheet.hero("arda").run_speed, 1.0) << "A3 is not owned";
    EXPECT_DOUBLE_EQ(sheet.hero("arda").checkpoint_shields, 1.0);
    EXPECT_DOUBLE_EQ(sheet.worn().dog_duration, 1.0) << "only worn perks count";
}

// The shipped catalogues and the rules agree: every verb they use has a rule that reads its
// record without a warning, and every rule is some shipped record's.
TEST(EffectsSheet, EveryShippedVerbHasItsRule) {
    std::set<std::string> shipped;
    JsonValue all = JsonValue::object();
    for (const auto& [file, list] : {std::pair{"data/upgrades.json", "nodes"}, std::pair{"data/perks.json", "perks"}}) {
        auto doc = engine::Json::parse_file(std::string(engine::build_paths::source_dir()) + "/" + file);
        ASSERT_TRUE(doc) << file;
        for (const JsonValue& entry : (*doc)[list]) {
            const std::string verb = entry["effect"]["verb"].get<std::string>();
            shipped.insert(verb);
            JsonValue record = entry["effect"];
            // With the entry's id in the record, a warning can name the entry. Perks get it under
            // node_id too, which is enough for a message.
            record["node_id"] = entry["id"];
            all[verb].push_back(record);
        }
    }
    for (const std::string& verb : shipped) EXPECT_TRUE(EffectsSheet::knows(verb)) << verb;
    // Both directions are needed: the loop above finds a shipped verb without a rule, this one a
    // rule that no shipped record uses.
    for (const EffectsSheet::Verb& rule : EffectsSheet::VERBS)
        EXPECT_TRUE(shipped.count(std::string(rule.verb))) << rule.verb;
    engine::LogCapture log;
    // Folding everything at once must change something, or the empty log below could come from
    // records that were never read.
    EXPECT_NE(EffectsSheet::fold(all), MissionEffects{});
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}
