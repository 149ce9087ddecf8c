// The mission runner's frame, in the real mission: the banner's hold counts down before the
// arenas are watched, so a banner an arena shows stays its whole hold; the muster's pace is
// the chant's length over its quota.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/text/translation_server.hpp"
#include "services/audio_director.hpp"
#include "src/levels/mission_labels.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/muster_event.hpp"
#include "support/fixture_levels.hpp"
#include "support/mission_play.hpp"

namespace {

TEST(MissionFrameOrder, AnArenasClearedBannerStaysItsWholeHold) {
    // The hero starts inside the arena's trigger: the arena seals on the first frames.
    test_support::MissionPlay play("fx_arena_pit", {},
                                   {{"levels/fx_arena_pit.json", test_support::fixture_level_text("fx_arena_pit")}});
    MissionRunner* runner = play.runner();
    ASSERT_NE(runner, nullptr);
    const std::string cleared = engine::TranslationServer::instance().translate("GAMEPLAY_BANNER_ARENA_CLEARED");
    ASSERT_TRUE(play.steps_until(60, [&] { return runner->labels().banner_text() != ""; })) << "the arena never sealed";
    // Its wave leaves the fight at once, as if struck down in one frame.
    for (engine::Node* enemy : play.tree().nodes_in_group("enemies")) enemy->remove_from_group("enemies");
    ASSERT_TRUE(play.steps_until(5, [&] { return runner->labels().banner_text() == cleared; }));
    // It was shown at the end of its frame: none of its hold is spent yet.
    EXPECT_DOUBLE_EQ(runner->labels().banner_left(), MissionLabels::BANNER_HOLD);
}

TEST(MissionFrameOrder, TheMustersPaceIsTheChantsLengthOverItsQuota) {
    test_support::MissionPlay play("mission1", {});
    MissionRunner* runner = play.runner();
    ASSERT_NE(runner, nullptr);
    MusterEvent* muster = runner->muster();
    ASSERT_NE(muster, nullptr);
    play.steps(5);
    muster->start(runner->hero()->global_position());
    const double chant = AudioDirector::instance()->muster_duration();
    ASSERT_GT(chant, 0.0) << "the muster chant did not load";
    EXPECT_NEAR(muster->interval(), std::max(MusterEvent::MIN_INTERVAL, chant / muster->quota), 1e-9);
}

}  // namespace
