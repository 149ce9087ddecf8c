// What a won mission did counts in its own settlement: the deeds the feat tracker banks and every
// captive freed, through the real mission scene and its tally.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/levels/props/captive_cage.hpp"
#include "src/levels/props/chapar_station.hpp"
#include "src/meta/perks.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/mission_moves.hpp"
#include "support/mission_play.hpp"

namespace {

using test_support::all_in_scene;
using test_support::collect;
using test_support::MissionPlay;
using test_support::win;

std::string tr(const std::string& key) { return engine::TranslationServer::instance().translate(key); }

// A run of its own for each play, as the muster's Embark starts one: the results screen keeps a
// run's tally and settlement across the scenes of that run.
class FreshRun {
public:
    FreshRun() { forget(); }
    ~FreshRun() { forget(); }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;

private:
    static void forget() {
        ResultsMenu::reset_run_clock();
        InterludeContext::reset_for_tests();
    }
};

Player* hero_of(MissionPlay& play) { return dynamic_cast<Player*>(play.runner()->hero()); }

ResultsMenu* results_of(MissionPlay& play) {
    return dynamic_cast<ResultsMenu*>(play.tree().current_scene()->find_child("ResultsMenu", true));
}

std::vector<std::string> toast_texts(ResultsMenu& results) {
    std::vector<std::string> out;
    for (engine::Control* toast : results.toasts()) {
        std::vector<engine::Label*> labels;
        collect(toast, labels);
        for (engine::Label* label : labels) out.push_back(label->text());
    }
    return out;
}

// One count of a feat the tracker banks, done in the mission.
void reach_a_chapar_station(MissionPlay& play) {
    const std::vector<ChaparStation*> stations = all_in_scene<ChaparStation>(play);
    ASSERT_FALSE(stations.empty());
    hero_of(play)->set_global_position(stations.front()->global_position() + engine::Vector2{0.0f, -8.0f});
    ASSERT_TRUE(play.steps_until(60, [&] { return play.runner()->tally()["checkpoints_banked"] == 1; }));
}
void throw_a_pot(MissionPlay& play) {
    engine::Input& input = engine::Input::of(play.tree());
    input.action_press("grenade");
    play.step();
    input.action_release("grenade");
    ASSERT_TRUE(play.steps_until(30, [&] { return play.runner()->tally()["pots_spent"] == 1; }));
}
void fall_and_promote(MissionPlay& play) {
    hero_of(play)->die(std::nullopt, Shieldable::NO, "daftar");
    ASSERT_TRUE(play.steps_until(120, [&] { return play.runner()->tally()["promotions"] == 1; }));
}

}  // namespace

// A save one deed short of a perk; the winning mission does the deed: the perk unlocks at that
// mission's tally, with its toast, not at some later win.
TEST(MissionProgress, APerkReachedInTheWinningMissionUnlocksAtItsTally) {
    struct Row {
        const char* name;
        const char* feat;
        const char* perk;
        void (*deed)(MissionPlay&);
    };
    const Row rows[] = {
        {"a checkpoint banked", "checkpoints_banked", "P7", reach_a_chapar_station},
        {"a pot spent", "pots_spent_lifetime", "P5", throw_a_pot},
        {"a promotion survived", "promotions_survived", "P6", fall_and_promote},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FreshRun run;
        MissionPlay play("mission1", {});
        ASSERT_NE(play.runner(), nullptr);
        SaveService* save = SaveService::instance();
        int64_t threshold = -1;
        const engine::JsonValue perk = Perks::perk(r.perk);
        for (const engine::JsonValue& need : perk["requires"])
            if (need.value("feat_id", std::string()) == r.feat) threshold = need.value("threshold", int64_t{0});
        ASSERT_GT(threshold, 1) << r.perk << " wants " << r.feat;
        save->bump_feat(r.feat, threshold - 1);
        play.steps(10);
        r.deed(play);
        ASSERT_FALSE(save->perk_unlocked(r.perk)) << "feats bank at the win, not before";

        win(play);
        EXPECT_EQ(save->feat_progress(r.feat), threshold);
        EXPECT_TRUE(save->perk_unlocked(r.perk));
        ResultsMenu* results = results_of(play);
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->shown(), ResultsMenu::Shown::TALLY);
        const std::string toast =
            engine::fill_template(tr("UI_FEAT_EARNED"), {tr(perk.value("name_key", std::string()))});
        const std::vector<std::string> toasts = toast_texts(*results);
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), toast), toasts.end()) << toast;
    }
}

// Nobody falls, so the rank is full at every cage: each captive is turned away from the column
// and still counts, and the node's captives reward is met.
TEST(MissionProgress, ADeathlessRunThatFreesEveryCaptiveSweepsThem) {
    FreshRun run;
    MissionPlay play("mission1", {});
    MissionRunner* runner = play.runner();
    ASSERT_NE(runner, nullptr);
    play.steps(10);
    const std::vector<CaptiveCage*> cages = all_in_scene<CaptiveCage>(play);
    ASSERT_FALSE(cages.empty());
    for (CaptiveCage* cage : cages) {
        EXPECT_FALSE(cage->take_hit_ex(1, cage->global_position(), HitKind::MELEE)) << "a melee strike opens the lock";
        play.steps(2);
        EXPECT_EQ(runner->labels().banner_text(), tr("GAMEPLAY_BANNER_RANK_FULL"));
    }
    EXPECT_EQ(runner->captives(), static_cast<int>(cages.size()));
    EXPECT_EQ(runner->members_left(), MissionRunner::COLUMN_CAP);

    win(play);
    EXPECT_EQ(runner->tally()["captives"], static_cast<int>(cages.size()));
    EXPECT_EQ(runner->tally()["deaths"], 0);
    SaveService* save = SaveService::instance();
    EXPECT_EQ(save->feat_progress("all_captives_missions"), 1) << "the node's captives were swept";
    EXPECT_EQ(save->feat_progress("deathless_missions"), 1);
    EXPECT_EQ(save->node_state("n01").value("rescue_count", int64_t{0}), static_cast<int64_t>(cages.size()));
}
