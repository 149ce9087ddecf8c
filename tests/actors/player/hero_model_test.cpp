#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player_fixture.hpp"
#include "src/actors/player/bot_navigator.hpp"
#include "src/actors/player/ground_map.hpp"
#include "src/actors/player/hero_model.hpp"
#include "src/levels/props/moving_platform.hpp"
#include "src/levels/props/water_zone.hpp"

namespace {

using engine::Vector2;
using Leap = HeroModel::Leap;

// Ground at row 10 with a gap at columns 9-11, a ledge three rows up at 13-16, a step at 20-23
// and water on the ground at 2-4.
const std::vector<std::string> ROWS = {
    "                        ",  //
    "                        ",  //
    "                        ",  //
    "                        ",  //
    "                        ",  //
    "                        ",  //
    "                        ",  //
    "             ####       ",  //
    "                        ",  //
    "  ~~~               ####",  //
    "#########   ############",  //
    "#########   ############",  //
};

// The rows' solid runs and the edge walls as the hero's terrain, the water's zone, and the hero
// standing at a column's centre.
struct ModelWorld : player_test::HeroFixture {
    GroundMap ground{ROWS};
    explicit ModelWorld(int col, int row = 9) {
        for (int r = 0; r < ground.height(); ++r)
            for (const GroundMap::Run& run : ground.runs(r))
                solid({static_cast<float>(run.first * 16), static_cast<float>(r * 16),
                       static_cast<float>((run.last - run.first + 1) * 16), 16.0f});
        const float w = static_cast<float>(ground.width() * 16), h = static_cast<float>(ground.height() * 16);
        for (const float x : {-16.0f, w}) solid({x, -64.0f, 16.0f, h + 128.0f});  // the edge walls
        WaterZone::build(level, {32.0f, 144.0f, 48.0f, 16.0f});                   // the run of "~" at 2-4
        spawn({GroundMap::centre_x(col), GroundMap::floor_y(row) - HeroModel::HALF_H});
        settle();
        hero->set_invulnerability(999.0f);
    }
    // Presses what `leap` presses in step k, as the bot does, and steps the real hero.
    void play(const Leap& leap, int k, HeroModel::Body& model_body, const HeroModel& model) {
        const HeroModel::Press p = leap.at(k);
        for (const auto& [action, down] :
             {std::pair{"move_right", p.axis > 0}, std::pair{"move_left", p.axis < 0}, std::pair{"jump", p.jump}})
            if (down)
                hold(action);
            else
                let_go(action);
        step();
        model.step(model_body, p, k);
    }
};

}  // namespace

// Every kind of leap the bot takes is flown by the model to the pixel, step by step, as the hero
// flies it: runs, jumps, the jump cut, air jumps, floats, landings on ledges, walls and falls.
TEST(HeroModel, FliesEveryLeapAsTheHeroDoes) {
    struct Row {
        const char* name;
        int col;
        Leap leap;
        int steps;
    };
    // clang-format off
    const Row rows[] = {
        {"a jump east over the gap", 7, {1, true, 0, Leap::NEVER, -1, false}, 60},
        {"a jump cut short by letting go", 6, {1, true, 0, Leap::NEVER, 8, false}, 50},
        {"a double jump onto the ledge", 12, {1, true, 0, 30, 16, false}, 70},
        {"up first, then over onto the ledge", 12, {1, true, 14, Leap::NEVER, 16, false}, 70},
        {"a float across", 5, {1, true, 0, Leap::NEVER, 16, true}, 120},
        {"a drop into the gap", 8, {1, false, 0, 12, -1, false}, 45},
        {"a jump west out of the water", 4, {-1, true, 0, Leap::NEVER, -1, false}, 50},
        {"a hop up the step", 18, {1, true, 6, Leap::NEVER, -1, false}, 50},
        {"against the step's side", 19, {1, true, 0, Leap::NEVER, -1, false}, 40},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ModelWorld w(r.col);
        const HeroModel model(w.ground, BotNavigator::gait_of(*w.hero), w.hero->kill_y());
        HeroModel::Body body = model.standing(w.hero->global_position() + Vector2{0.0f, HeroModel::HALF_H});
        ASSERT_NEAR(body.pos.y, w.hero->global_position().y, 0.01f);
        for (int k = 0; k < r.steps; ++k) {
            w.play(r.leap, k, body, model);
            ASSERT_NEAR(body.pos.x, w.hero->global_position().x, 0.01f) << "step " << k;
            ASSERT_NEAR(body.pos.y, w.hero->global_position().y, 0.01f) << "step " << k;
            ASSERT_EQ(body.on_floor, w.hero->is_on_floor()) << "step " << k;
            ASSERT_NEAR(body.meter, w.hero->float_meter(), 1e-4f) << "step " << k;
        }
    }
}

// A lift carries the hero standing on it, and the model knows where it will be: a jump onto a
// rising lift and the ride on it go as the model says.
TEST(HeroModel, RidesALiftAsTheHeroDoes) {
    ModelWorld w(5);
    auto made = std::make_unique<MovingPlatform>();
    made->tiles = 3;
    made->travel = {0.0f, -64.0f};
    made->speed = 30.0f;
    made->phase = 0.1f;
    made->set_position({GroundMap::centre_x(7) + 8.0f, 144.0f});  // one row above the ground, west of the gap
    MovingPlatform* lift = w.level->add_child(std::move(made));
    w.step();
    HeroModel::Lift seen{lift->origin(), lift->travel, lift->speed, lift->tiles, lift->clock()};
    const HeroModel model(w.ground, BotNavigator::gait_of(*w.hero), w.hero->kill_y(), {seen});
    HeroModel::Body body = model.standing(w.hero->global_position() + Vector2{0.0f, HeroModel::HALF_H});
    const Leap onto{1, true, 0, 14, -1, false};
    bool rode = false;
    for (int k = 0; k < 150; ++k) {
        w.play(onto, k, body, model);
        ASSERT_NEAR(body.pos.x, w.hero->global_position().x, 0.05f) << "step " << k;
        ASSERT_NEAR(body.pos.y, w.hero->global_position().y, 0.05f) << "step " << k;
        rode = rode || body.lift == 0;
    }
    EXPECT_TRUE(rode);
    EXPECT_LT(w.hero->global_position().y, 144.0f - 32.0f);  // carried up
}
