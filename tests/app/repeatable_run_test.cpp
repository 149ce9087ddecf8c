// The same level, seeds and inputs give the same mission: the first mission played by the bot
// twice in one process ends in the same state (score, column, positions, tally). A random draw
// that no seed pins, or an order that depends on addresses, would make the two differ.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas_item.hpp"
#include "engine/core/random.hpp"
#include "support/mission_play.hpp"

namespace {

constexpr int STEPS = 1500;  // 25 s of play: past the first fights, into the ford

std::string play_once(std::string* text, bool unseeded_jitter = false) {
    test_support::MissionPlay play;
    EXPECT_NE(play.runner(), nullptr);
    if (unseeded_jitter && play.runner()) {
        // A hazard whose generator nobody seeded: the kind of fault this test is for.
        auto* hazard = play.runner()->make_child<engine::Node2D>("UnseededHazard");
        hazard->add_to_group("enemies");
        hazard->set_position({engine::Random::global().randf_range(0.0f, 4096.0f), 100.0f});
    }
    play.steps(STEPS);
    return play.state_hash(text);
}

}  // namespace

TEST(RepeatableRun, Mission1WithTheBotEndsTheSameTwice) {
    std::string first_text, second_text;
    const std::string first = play_once(&first_text);
    const std::string second = play_once(&second_text);
    EXPECT_EQ(first, second) << "first run:\n" << first_text << "second run:\n" << second_text;
    // The fingerprint must see the play, or its equality proves nothing.
    EXPECT_NE(first_text.find("hero "), std::string::npos);
    EXPECT_NE(first_text.find("enemy "), std::string::npos);
}

TEST(RepeatableRun, AnUnseededDrawChangesTheFingerprint) {
    std::string a_text, b_text;
    const std::string a = play_once(&a_text, true);
    const std::string b = play_once(&b_text, true);
    EXPECT_NE(a, b) << "an unseeded position went unnoticed:\n" << a_text;
}
