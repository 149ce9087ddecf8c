/*
 * Checks how one aim direction is chosen from touch, keys and mouse, and how the aim actions are
 * bound. AimFixture feeds AimInput::resolve one tick at a time, and the tests read the direction
 * it returns, or current(), along with is_live() and has_facing_authority(). Sources age with the
 * ticks, so the number of steps between two checks matters as much as the input itself. With no
 * live source the aim is straight ahead, along the facing passed in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/platform_input.hpp"
#include "services/game_input.hpp"
#include "src/actors/player/aim_input.hpp"

namespace {

using engine::InputBinding;
using engine::Scancode;
using engine::Vector2;

constexpr double TICK = 1.0 / 60.0;
// cos 45 degrees, so {D, D} is the unit diagonal.
constexpr float D = 0.70710678f;

// A tree with the game's actions and the aim actions, and no touch screen unless asked.
struct AimFixture {
    engine::SceneTree tree;
    // Must stay declared after tree: members are initialised in declaration order, and this
    // reference is taken from the tree.
    engine::Input& input = engine::Input::of(tree);
    AimInput aim;
    explicit AimFixture(bool touch_screen = false) {
        engine::PlatformInput::set_touchscreen_probe([touch_screen] { return touch_screen; });
        // The game's actions go in first because ensure_actions also edits them, taking the arrow
        // keys away from moving and jumping.
        GameInput::register_actions(input.map());
        AimInput::ensure_actions(input.map());
    }
    // The probe is static and would outlive the fixture, so it is reset here to keep one test's
    // answer out of the next.
    ~AimFixture() { engine::PlatformInput::set_touchscreen_probe({}); }
    // One step with the mouse at `screen` (canvas) and `world`; the hero shoots from (0, 0).
    Vector2 step(Vector2 world = {}, Vector2 screen = {}, int facing = 1) {
        return aim.resolve(input, TICK, {0, 0}, world, screen, facing);
    }
};

}  // namespace

TEST(AimInput, SnapsToTheNearestOfEightDirections) {
    struct Row {
        const char* name;
        Vector2 raw;
        Vector2 out;
    };
    // 30 degrees lies 15 from the diagonal and 30 from straight right, so it snaps to the
    // diagonal. The borders lie midway between directions, at 22.5 degrees and every 45 from
    // there; in units of 45 degrees, a tie at 0.5 goes to 1 and one at -0.5 to -1.
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    const Row rows[] = {
        {"too short aims ahead", {0.005f, 0.005f}, {1, 0}},
        {"right", {3, 0}, {1, 0}},
        {"30 degrees below goes down-right", {c30, s30}, {D, D}},
        {"straight down", {0, 1}, {0, 1}},
        {"up is negative y", {0, -2}, {0, -1}},
        {"left", {-1, 0.1f}, {-1, 0}},
        {"half-way 22.5 goes to the larger angle", {std::cos(engine::PI / 8), std::sin(engine::PI / 8)}, {D, D}},
        {"half-way -22.5 likewise", {std::cos(engine::PI / 8), -std::sin(engine::PI / 8)}, {D, -D}},
        {"up-left", {-1, -1}, {-D, -D}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Vector2 got = AimInput::snap(r.raw);
        // D is a rounded constant, so the match is near rather than exact.
        EXPECT_NEAR(got.x, r.out.x, 1e-6f);
        EXPECT_NEAR(got.y, r.out.y, 1e-6f);
    }
}

TEST(AimInput, NothingAimsAtFirstAndTheMouseOnlyOnceItMoved) {
    AimFixture f;
    // The first pointer position is only a starting point, not a move, so the aim follows the
    // facing of -1.
    EXPECT_EQ(f.step({50, 50}, {10, 10}, -1), Vector2(-1, 0));
    EXPECT_FALSE(f.aim.is_live());
    EXPECT_FALSE(f.aim.has_facing_authority());
    // The mouse moves: it aims from the muzzle toward its world point, and may turn the hero.
    EXPECT_EQ(f.step({0, 50}, {20, 10}), Vector2(0, 1));
    EXPECT_TRUE(f.aim.has_facing_authority());
    // Still for 3 s: it stops aiming.
    for (int i = 0; i < 170; ++i) f.step({0, 50}, {20, 10});
    // 170 still steps are 2.83 s, inside the 3 s limit; the next 20 make 3.17 s, past it. Checking
    // on both sides keeps the test clear of rounding in the summed ticks.
    EXPECT_TRUE(f.aim.is_live());
    for (int i = 0; i < 20; ++i) f.step({0, 50}, {20, 10});
    EXPECT_FALSE(f.aim.is_live());
}

TEST(AimInput, SourcesTakePrecedence) {
    AimFixture f;
    // Gives the mouse a starting position, so that the next step counts as a move.
    f.step({}, {0, 0});
    // The mouse aims down, the keys aim up: the keys win.
    f.input.action_press("aim_up");
    EXPECT_EQ(f.step({0, 50}, {30, 30}), Vector2(0, -1));
    EXPECT_TRUE(f.aim.has_facing_authority());
    // A fresh touch wins over both, and turns the hero only in its first 0.05 s.
    f.aim.set_touch({-0.5f, 0});
    // The half-length touch comes back as a full unit direction. The mouse moves in this step too
    // and still loses.
    EXPECT_EQ(f.step({0, 50}, {40, 40}), Vector2(-1, 0));
    EXPECT_TRUE(f.aim.has_facing_authority());
    for (int i = 0; i < 3; ++i) f.step({0, 50}, {40, 40});  // 0.067 s old
    EXPECT_EQ(f.aim.current(), Vector2(-1, 0));
    EXPECT_FALSE(f.aim.has_facing_authority());
    for (int i = 0; i < 9; ++i) f.step({0, 50}, {40, 40});  // 0.217 s: past the hold, the keys aim again
    // The mouse is also live here, having moved 13 steps ago, yet the keys that are still pressed
    // outrank it.
    EXPECT_EQ(f.aim.current(), Vector2(0, -1));
    f.input.action_release("aim_up");
}

TEST(AimInput, ShortTouchDoesNotAim) {
    AimFixture f;
    // A touch of length 0.3 is too short to aim while 0.5 is enough, so the limit lies between
    // them.
    f.aim.set_touch({0.3f, 0});
    f.step({}, {}, -1);
    EXPECT_FALSE(f.aim.is_live());
    f.aim.set_touch({0, 0.5f});
    EXPECT_EQ(f.step({}, {}, -1), Vector2(0, 1));
    // Clearing ends the aim by the very next step, whereas a touch left alone lasts until its hold
    // runs out.
    f.aim.clear_touch();
    EXPECT_EQ(f.step({}, {}, -1), Vector2(-1, 0));
}

TEST(AimInput, OnATouchScreenTheMouseNeverAims) {
    AimFixture f(true);
    f.step({}, {0, 0});
    for (int i = 1; i < 10; ++i) {
        // The pointer moves 10 px each step, which would aim down without a touch screen.
        f.step({0, 80}, {i * 10.0f, 0});
        EXPECT_FALSE(f.aim.is_live());
        EXPECT_FALSE(f.aim.has_facing_authority());
    }
}

TEST(AimInput, EnsureActionsTakesTheArrowsAndAddsOnce) {
    engine::InputMap map;
    GameInput::register_actions(map);
    // The arrows are bound to game actions on purpose, so that ensure_actions has something to
    // take away.
    map.action_add_binding("move_left", InputBinding::physical_key(Scancode::LEFT));
    map.action_add_binding("jump", InputBinding::physical_key(Scancode::UP));
    map.action_set_deadzone("aim_up", 0.7f);
    AimInput::ensure_actions(map);
    // The second call must change nothing; the binding counts below would show duplicates.
    AimInput::ensure_actions(map);
    EXPECT_FALSE(map.action_has_binding("move_left", InputBinding::physical_key(Scancode::LEFT)));
    EXPECT_FALSE(map.action_has_binding("jump", InputBinding::physical_key(Scancode::UP)));
    EXPECT_TRUE(map.action_has_binding("jump", InputBinding::physical_key(Scancode::SPACE)));
    EXPECT_TRUE(map.action_has_binding("move_left", InputBinding::physical_key(Scancode::A)));
    for (const auto& a : AimInput::AIM_ACTIONS) {
        SCOPED_TRACE(std::string(a.action));
        EXPECT_TRUE(map.action_has_binding(a.action, InputBinding::physical_key(a.key)));
    }
    for (const auto& s : AimInput::AIM_STICK)
        EXPECT_TRUE(map.action_has_binding(s.action, InputBinding::pad_axis(s.axis, s.direction)));
    // The arrow and the stick, each added once.
    EXPECT_EQ(map.action_bindings("aim_left").size(), 2u);
    EXPECT_EQ(map.action_bindings("aim_up").size(), 3u);  // its I key, the arrow, the stick
    // A deadzone set beforehand is kept, while aim_down, left alone by this test, ends up with
    // STICK_MIN.
    EXPECT_FLOAT_EQ(map.action_deadzone("aim_up"), 0.7f);
    EXPECT_FLOAT_EQ(map.action_deadzone("aim_down"), AimInput::STICK_MIN);
}
