/*
 * Feeds kills, secrets, musters and wins to a feat tracker and checks both its running stats and
 * what it banks in the save service. Most events travel through the shared event service; the
 * chain test calls the tracker directly and moves a fake clock instead. Each test starts with a
 * new tracker and a save service opened on a temporary user directory.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/events.hpp"
#include "services/save_service.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/levels/feat_tracker.hpp"
#include "support/temp_dir.hpp"
#include "engine/io/paths.hpp"

namespace {

// Stands in for the hero: a node the tracker can find through the "player" group and ask for its
// melee kind. The returned view points into the node's own string, so it holds only while the node
// lives.
class Wielder : public engine::Node, public MeleeWielder {
public:
    explicit Wielder(std::string kind) : engine::Node("Hero"), _kind(std::move(kind)) {}
    std::string_view melee_kind() const override { return _kind; }

private:
    std::string _kind;
};

class FeatTrackerTest : public ::testing::Test {
protected:
    // The user directory must be switched before the save service is made. That is why the service
    // sits behind a pointer and is built here: a plain member would be constructed before this
    // body runs.
    FeatTrackerTest() : _old_user(engine::Paths::user_dir()) {
        engine::Paths::set_user_dir(_dir.path());
        save = std::make_unique<ScopedService<SaveService>>();
        engine::Clock::install(&clock);
        tracker = tree.root()->make_child<FeatTracker>();
    }
    ~FeatTrackerTest() override {
        // The clock is uninstalled first, while the fake still exists, and the save service goes
        // before the real user directory is put back.
        engine::Clock::install(nullptr);
        save.reset();
        engine::Paths::set_user_dir(_old_user);
    }
    void slay(const char* archetype, const char* kind) { events->enemy_slain.emit(archetype, kind, {}); }
    int stat(const char* key) const { return tracker->stats()[key].get<int>(); }

    test_support::TempDir _dir;
    std::string _old_user;
    ScopedService<Events> events;
    std::unique_ptr<ScopedService<SaveService>> save;
    engine::FakeClock clock;
    engine::SceneTree tree;
    FeatTracker* tracker = nullptr;
};

}  // namespace

// The gap is measured from the previous kill, not from the first: 0, 300, 700 stays one chain
// though 700 ms separate its ends. A chain of three still counts once.
TEST_F(FeatTrackerTest, FireChainsCountOncePerChainOnRealTime) {
    struct Row {
        const char* name;
        std::vector<int> at_ms;
        int multikills;
    };
    const Row rows[] = {
        {"0, 300, 700: one chain of three", {0, 300, 700}, 1},
        {"0, 600, 900: the chain restarts at 600", {0, 600, 900}, 1},
        {"0 and 501: too far apart", {0, 501}, 0},
        {"two chains", {0, 100, 2000, 2400}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A tracker per row starts the count from zero, and calling it directly keeps these kills
        // away from the fixture's tracker.
        auto* t = tree.root()->make_child<FeatTracker>();
        clock.advance_msec(10000);
        uint64_t base = clock.ticks_msec();
        for (int ms : r.at_ms) {
            // Advances by the distance left to the target time, so 0, 300, 700 moves the clock by
            // 0, 300 and 400. The times must ascend, or the unsigned subtraction wraps.
            clock.advance_msec(base + static_cast<uint64_t>(ms) - clock.ticks_msec());
            t->on_enemy_slain("acolyte", "fire");
        }
        EXPECT_EQ(t->stats()["naphtha_multikills"].get<int>(), r.multikills);
        t->queue_free();
        tree.step(0.0);
    }
}

TEST_F(FeatTrackerTest, SagarisKillsNeedArdasAxeAtTheMoment) {
    auto* hero = tree.root()->make_child<Wielder>("dagger");
    hero->add_to_group("player");
    slay("acolyte", "melee");
    EXPECT_EQ(stat("sagaris_kills"), 0);
    // The dagger hero has to be gone before the next one joins, so that the group holds a single
    // player.
    hero->queue_free();
    tree.step(0.0);
    tree.root()->make_child<Wielder>("sagaris")->add_to_group("player");
    slay("sealbearer", "melee");
    slay("acolyte", "arrow");
    EXPECT_EQ(stat("sagaris_kills"), 1);
    EXPECT_EQ(stat("sealbearer_kills"), 1);
}

TEST_F(FeatTrackerTest, SecretsMusterAndSweep) {
    EXPECT_EQ(stat("secrets_total"), -1);
    tracker->set_secrets_total(0);
    // A level with no secrets doesn't earn the feat, even though none is left to find.
    EXPECT_FALSE(tracker->stats()["every_secret"].get<bool>());
    tracker->set_secrets_total(2);
    events->secret_found.emit({});
    events->secret_found.emit({});
    EXPECT_TRUE(tracker->every_secret());

    EXPECT_FALSE(tracker->stats()["muster_ran"].get<bool>());
    events->muster_started.emit({});
    // A death while the muster is live costs the survival feat but leaves the muster counted as
    // run.
    events->player_died.emit();
    events->muster_ended.emit();
    events->muster_ended.emit();  // not live: nothing changes
    EXPECT_TRUE(tracker->stats()["muster_ran"].get<bool>());
    EXPECT_FALSE(tracker->stats()["muster_survival"].get<bool>());
    events->all_civilians_freed.emit(6);
    EXPECT_TRUE(tracker->stats()["jail_sweep"].get<bool>());
    // Pins the number of stats, so adding or dropping one has to be reflected here.
    EXPECT_EQ(tracker->stats().size(), 11u);
}

TEST_F(FeatTrackerTest, BanksOnceAndNeverZeroes) {
    slay("sealbearer", "arrow");
    events->pot_thrown.emit({});
    events->pot_thrown.emit({});
    // The first win banks both pots. If the second added them again, the lifetime figure would
    // read 4.
    events->mission_won.emit();
    events->mission_won.emit();  // a second win banks nothing more
    SaveService* s = SaveService::instance();
    EXPECT_EQ(s->feat_progress("sealbearer_kills"), 1);
    EXPECT_EQ(s->feat_progress("pots_spent_lifetime"), 2);
    EXPECT_EQ(s->feat_progress("promotions_survived"), 0);
}
