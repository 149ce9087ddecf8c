// Qanat tunnels in the real mission on levels taller than the first: the lids are found, and the
// tunnel's dark, its channel and its roots placed, from the level's own ground row. A hero
// standing under a lid is in the dark.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/fx/fx_conductor.hpp"
#include "src/fx/fx_dressing.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/fx_zones.hpp"
#include "src/levels/level_data.hpp"
#include "src/levels/level_loader.hpp"
#include "support/fixture_levels.hpp"
#include "support/mission_play.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;

constexpr float TILE = float(LevelData::TILE);

// A ceiling from the level's own rows: a run of at least 12 mud cells at least three rows
// above the ground, as the player sees a cave roof over the walking floor.
struct Ceiling {
    int row, first, last;
};
std::vector<Ceiling> mud_ceilings(const LevelData& level) {
    std::vector<Ceiling> out;
    for (int row = 0; row <= level.ground_row - 3 && row < int(level.rows.size()); ++row) {
        const std::string& r = level.rows[size_t(row)];
        for (size_t c = 0; c < r.size();) {
            size_t end = c;
            while (end < r.size() && r[end] == 'm') ++end;
            if (end - c >= 12) out.push_back({row, int(c), int(end) - 1});
            c = end > c ? end : c + 1;
        }
    }
    return out;
}

void expect_tunnels_under_every_ceiling(test_support::MissionPlay& play) {
    std::shared_ptr<const LevelData> level = LevelLoader::current();
    ASSERT_TRUE(level);
    auto* fx = dynamic_cast<FxConductor*>(play.tree().current_scene()->find_child("FxConductor", true));
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(fx->dressing().is_dressed());
    const float floor = float(level->ground_row) * TILE;
    const std::vector<Ceiling> ceilings = mud_ceilings(*level);
    ASSERT_FALSE(ceilings.empty()) << level->id << " has no cave roof over its floor";
    const std::vector<Rect2>& tunnels = fx->zones().tunnels();
    for (const Ceiling& c : ceilings) {
        SCOPED_TRACE("the roof at row " + std::to_string(c.row) + ", columns " + std::to_string(c.first) + ".." +
                     std::to_string(c.last));
        const Rect2 expected{{float(c.first) * TILE, float(c.row + 1) * TILE},
                             {float(c.last - c.first + 1) * TILE, floor - float(c.row + 1) * TILE}};
        bool found = false;
        for (const Rect2& t : tunnels) found |= t.position == expected.position && t.size == expected.size;
        EXPECT_TRUE(found) << "no tunnel from under the roof down to the ground line";
        // The qanat's water runs along the tunnel's floor, from its first column to its last.
        int channel = 0;
        for (engine::Node* n : fx->stage().bursts()->children())
            if (auto* s = dynamic_cast<engine::AnimatedSprite2D*>(n); s && s->animation() == "run") {
                const Vector2 at = s->position();
                if (at.x >= expected.position.x && at.x < expected.end().x && at.y > floor - TILE && at.y <= floor)
                    ++channel;
            }
        EXPECT_GE(channel, c.last - c.first + 1) << "the channel does not lie on the tunnel's floor";
    }
    // The hero standing under the first roof is in the tunnel's dark.
    const Ceiling& c = ceilings.front();
    engine::Node2D* hero = play.runner()->hero();
    ASSERT_NE(hero, nullptr);
    hero->set_global_position({(float(c.first + c.last) * 0.5f + 0.5f) * TILE, floor - 1.0f});
    play.steps(60);
    EXPECT_GT(fx->zones().tunnel_mix(), 0.9f) << "no dark under the roof";
}

TEST(TunnelsInMission, ATallFixtureLevelsRoofIsATunnel) {
    test_support::MissionPlay play(
        "fx_tall_tunnel", {}, {{"levels/fx_tall_tunnel.json", test_support::fixture_level_text("fx_tall_tunnel")}});
    ASSERT_NE(play.runner(), nullptr);
    play.steps(2);
    ASSERT_EQ(LevelLoader::current()->height, 22);
    expect_tunnels_under_every_ceiling(play);
}

TEST(TunnelsInMission, N05sSeaCavesAreTunnels) {
    test_support::MissionPlay play("n05", {});
    ASSERT_NE(play.runner(), nullptr);
    play.steps(2);
    expect_tunnels_under_every_ceiling(play);
}

}  // namespace
