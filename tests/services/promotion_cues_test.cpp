// A promotion through the real mission: the hero who falls carries pots, a power weapon or
// shields, the next member of the column takes the field with less, and nothing of that sounds
// like a throw, a weapon run dry or a last shield spent.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "services/game_state.hpp"
#include "src/actors/player/player.hpp"
#include "support/mission_play.hpp"

namespace {

// The cues the director let through while the capture lived, by id.
std::vector<std::string> traced_cues(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.texts(engine::LogLevel::INFO)) {
        if (!line.starts_with("[trace] ")) continue;
        std::istringstream in(line.substr(8));
        std::string clock, id;
        in >> clock >> id;
        out.push_back(id);
    }
    return out;
}

bool has(const std::vector<std::string>& cues, std::string_view id) {
    return std::find(cues.begin(), cues.end(), id) != cues.end();
}

}  // namespace

TEST(PromotionCues, TheNextHerosKitIsAFirstReport) {
    struct Row {
        const char* name;
        int front;                          // the member who falls
        std::vector<const char*> carrying;  // granted before the fall
    };
    const Row rows[] = {
        {"BAGABIGNA's third pot, to WIDARNA's two", 1, {}},
        {"GORDAFARID with naphtha, pots and a shield, to BAGABIGNA's bow", 0, {"naphtha", "pots", "spara"}},
        {"ARTAVARDIYA's guard shield, to IRDABAMA's none", 3, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::MissionPlay play("mission1", {"--cue-trace"});
        GameState::instance()->set_hero_index(r.front);
        play.tree().reload_current_scene();
        play.steps(30);
        auto* hero = dynamic_cast<Player*>(play.runner()->hero());
        ASSERT_NE(hero, nullptr);
        for (const char* kind : r.carrying) hero->grant(kind);
        play.steps(5);

        std::optional<engine::LogCapture> log(std::in_place);
        hero->die(std::nullopt, Shieldable::NO, "daftar");  // no shield takes this one
        ASSERT_TRUE(play.steps_until(120, [&] { return play.runner()->tally()["promotions"] == 1; }));
        play.steps(10);
        const std::vector<std::string> at_promotion = traced_cues(*log);
        EXPECT_TRUE(has(at_promotion, "player_death"));
        for (const char* quiet : {"pot_throw", "combo_break", "shield_absorb"})
            EXPECT_FALSE(has(at_promotion, quiet)) << quiet << " at the promotion";

        log.emplace();
        engine::Input& input = engine::Input::of(play.tree());
        input.action_press("grenade");
        play.step();
        input.action_release("grenade");
        play.steps(10);
        EXPECT_TRUE(has(traced_cues(*log), "pot_throw")) << "the new hero's first throw";
    }
}
