/*
 * Checks the command-line switches that open a meta screen directly with a prepared save. use_args
 * sets the switches and the build kind, MetaQa::first_scene names the scene, and opening that
 * scene applies the seed, which the tests then read from the save and the screen. The catalogues
 * are the shipped data files, so editing those can change what is expected here. Catalogues,
 * arguments and pending cards are static state, which is why the resets and their order matter.
 */
#include "src/ui/meta/meta_qa.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/os.hpp"
#include "engine/io/files.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/meta/freed_screen.hpp"
#include "src/ui/meta/khalat_reveal.hpp"
#include "src/ui/meta/meta_freed_data.hpp"
#include "src/ui/meta/perk_screen.hpp"
#include "src/ui/meta/tree_screen.hpp"
#include "support/source_scan.hpp"
#include "ui/interlude/interlude_fixture.hpp"

namespace {

// The seeds name the shipped catalogues' ids, so they run over the shipped catalogues.
class MetaQaTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        // Done before the files go in, so that no catalogue left by an earlier test hides the
        // shipped ones.
        forget_catalogues();
        const std::filesystem::path source(engine::build_paths::source_dir());
        for (const char* file : {"data/upgrades.json", "data/perks.json", "data/freed.json", "data/khalat.json"})
            data->put(file, source_scan::read_file(source / file));
        stand_in(TreeScreen::MUSTER_SCENE);
        stand_in(KhalatReveal::MAP_SCENE);
    }
    void TearDown() override {
        forget_catalogues();
        InterludeFixture::TearDown();
    }
    static void forget_catalogues() {
        Economy::reset_for_tests();
        Perks::reset_for_tests();
        Khalat::reset_for_tests();
        MetaFreedData::reset_for_tests();
    }

public:
    void use_args(std::vector<std::string> args, bool debug) {
        engine::Os::set_user_args(std::move(args));
        engine::Os::set_debug_build_override(debug);
        // Reset last, once the new arguments and build kind are set, so that nothing UiQa kept
        // from the earlier ones is used.
        UiQa::reset_for_tests();
    }
    // Opens the screen, then asks for an immediate write: none may reach the disk.
    void open_and_try_to_write(const char* scene) {
        open(scene);
        save().save_game(SaveService::WriteWhen::NOW);
        // Even a write asked for with NOW must leave no file at the service's own path, or seeded
        // values would replace a real save.
        EXPECT_FALSE(engine::Files::exists(save().save_path)) << "a QA screen never writes the save";
    }
};

}  // namespace

TEST_F(MetaQaTest, EachSwitchNamesItsScreenAsTheFirstSceneInDebugBuildsOnly) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool debug;
        std::string first;
    };
    // An empty first means that no QA scene is named. With two switches the later one wins:
    // --qa-tree then --qa-screen=khalat gives the robe screen.
    const Row rows[] = {
        {"tree", {"--qa-tree"}, true, TreeScreen::SCENE},
        {"perks", {"--qa-perks"}, true, PerkScreen::SCENE},
        {"freed", {"--qa-freed"}, true, FreedScreen::SCENE},
        {"khalat", {"--qa-khalat"}, true, KhalatReveal::SCENE},
        {"by name", {"--qa-screen=freed"}, true, FreedScreen::SCENE},
        {"the wardrobe by name", {"--qa-screen=wardrobe"}, true, KhalatReveal::SCENE},
        {"the last switch counts", {"--qa-tree", "--qa-screen=khalat"}, true, KhalatReveal::SCENE},
        {"another QA screen: the usual road", {"--qa-map"}, true, ""},
        {"no switch", {}, true, ""},
        {"a release build", {"--qa-tree"}, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        use_args(r.args, r.debug);
        EXPECT_EQ(MetaQa::first_scene(), r.first);
    }
    use_args({"--qa-perks"}, true);
    EXPECT_TRUE(MetaQa::wants_perks());
    EXPECT_FALSE(MetaQa::wants_tree() || MetaQa::wants_freed() || MetaQa::wants_khalat());
}

TEST_F(MetaQaTest, TheTreeSeedBuysFourNodesAndAddsAgainAtTheNextOpening) {
    use_args({"--qa-tree"}, true);
    open_and_try_to_write(TreeScreen::SCENE);
    TreeScreen* tree_screen = screen<TreeScreen>();
    ASSERT_NE(tree_screen, nullptr);
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(tree_screen->slot_state(slot), TreeScreen::SlotState::OWNED) << slot;
    EXPECT_TRUE(save().has_tree_node("arda", "A1"));
    // The four purchases cost 120 + 150 + 180 + 120 = 570 darics, leaving 330, and one page,
    // leaving 4 of 5.
    EXPECT_EQ(save().daric_balance(), 900 - 120 - 150 - 180 - 120);
    EXPECT_EQ(save().pages(), 5 - 1);
    tree.set_current_scene(nullptr);
    open(TreeScreen::SCENE);
    // The second opening adds 900 to the 330 left over and spends nothing, giving 1230.
    EXPECT_EQ(save().daric_balance(), 2 * 900 - 120 - 150 - 180 - 120) << "owned nodes are not bought again";
}

TEST_F(MetaQaTest, ThePerkSeedWearsTwoPerksAndLeavesOthersPartWay) {
    use_args({"--qa-perks"}, true);
    open_and_try_to_write(PerkScreen::SCENE);
    EXPECT_EQ(save().perk_slots(), 2);
    EXPECT_EQ(save().equipped_perks(), (std::vector<std::string>{"P3", "P12"}));
    EXPECT_EQ(Perks::feat_progress("pots_spent_lifetime"), 12);
    EXPECT_EQ(Perks::feat_progress("civilians_freed_total"), 6);
}

TEST_F(MetaQaTest, TheRosterSeedFreesFifteenAndPaysTheirMilestones) {
    use_args({"--qa-freed"}, true);
    open_and_try_to_write(FreedScreen::SCENE);
    FreedScreen* roster = screen<FreedScreen>();
    ASSERT_NE(roster, nullptr);
    // The total is taken from the loaded data, so a longer roster does not break this line.
    EXPECT_EQ(roster->count_text(), "15 / " + std::to_string(MetaFreedData::civilians().size()));
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(save().is_freed(roster->civilians()[static_cast<size_t>(i)].id)) << i;
    // Index 15 is the sixteenth civilian, the first one the seed leaves out.
    EXPECT_FALSE(save().is_freed(roster->civilians()[15].id));
    EXPECT_TRUE(save().milestone_paid("freed_10"));
    EXPECT_FALSE(save().milestone_paid("freed_20"));
}

TEST_F(MetaQaTest, TheRobeSeedRevealsThreeCardsThenTheMapAndTheWardrobeSeedBrowses) {
    use_args({"--qa-khalat"}, true);
    open_and_try_to_write(KhalatReveal::SCENE);
    KhalatReveal* robes = screen<KhalatReveal>();
    ASSERT_NE(robes, nullptr);
    EXPECT_EQ(robes->mode(), KhalatReveal::Mode::REVEAL);
    ASSERT_EQ(robes->cards().size(), 3u);
    EXPECT_EQ(robes->name_key(), "UI_KHALAT_ITEM_TRAIL_ASH_WAKE") << "the name comes from the shipped catalogue";
    EXPECT_TRUE(save().has_cosmetic("trail_saffron_ember"));
    EXPECT_TRUE(save().has_cosmetic("flag_derafsh_kaviani"));
    // The two robes above are already in the save while the card on show is absent from it, so
    // revealing does not grant.
    EXPECT_FALSE(save().has_cosmetic("trail_ash_wake")) << "the revealed robes are shown, not granted";
    // One press for each of the three cards; the last leaves for the map.
    for (int i = 0; i < 3; ++i) tap(engine::Scancode::A);
    EXPECT_EQ(scene_path(), KhalatReveal::MAP_SCENE);

    // Replaces the earlier switch. The wardrobe seed has to leave the pending list empty, or the
    // screen would open in reveal mode.
    use_args({"--qa-screen=wardrobe"}, true);
    open(KhalatReveal::SCENE);
    robes = screen<KhalatReveal>();
    EXPECT_EQ(robes->mode(), KhalatReveal::Mode::BROWSE);
    ASSERT_GE(robes->owned().size(), 6u) << "a robe of every kind";
    EXPECT_EQ(save().equipped_cosmetics(), (std::vector<std::string>{"trail_saffron_ember", "flag_derafsh_kaviani"}));
    EXPECT_TRUE(robes->marked(0)) << robes->owned()[0];
    EXPECT_TRUE(InterludeContext::pending_khalat.empty());
}

TEST_F(MetaQaTest, ARequestedScreenInAReleaseBuildSeedsNothing) {
    use_args({"--qa-tree"}, false);
    open(TreeScreen::SCENE);
    // The screen is opened all the same, but without the seed: the balance is 0 rather than 330,
    // and G1 is not owned.
    EXPECT_EQ(save().daric_balance(), 0);
    EXPECT_FALSE(save().has_tree_node("gordafarid", "G1"));
}
