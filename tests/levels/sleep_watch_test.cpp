// The sleep watch: things far outside the camera and far from the hero stop stepping and wake,
// before the step in which the action comes within reach, told exactly what they slept through;
// and the first mission, played by the bot, ends the same with sleeping on or off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/sleep_watch.hpp"
#include "support/mission_play.hpp"
#include "support/packaged_levels.hpp"

namespace {

constexpr double STEP = 1.0 / 60.0;

// Counts the steps it runs, and what it is told it slept through.
class Idler : public engine::Node2D, public Sleeper {
public:
    explicit Idler(bool willing = true) : engine::Node2D("Idler"), willing(willing) {}
    bool willing;
    int steps = 0;
    double step_time = 0.0, frame_time = 0.0;
    std::vector<double> slept_deltas;
    double slept_frames = 0.0;
    int wakes = 0;

    bool may_sleep() const override { return willing; }
    void wake_up(const SleptTime& slept) override {
        ++wakes;
        slept.each_step([this](double d) { slept_deltas.push_back(d); });
        slept_frames += slept.frame_seconds;
    }
    double slept_time() const {
        double sum = 0.0;
        for (double d : slept_deltas) sum += d;
        return sum;
    }

protected:
    void _physics_process(double delta) override {
        ++steps;
        step_time += delta;
    }
    void _process(double delta) override { frame_time += delta; }
};

// A mission root holding a hero, some watched things and the watch. No camera: the view is the
// design canvas at the origin, 0 to 480 px.
struct Field {
    engine::SceneTree tree;
    engine::Node2D* root = nullptr;
    engine::Node2D* hero = nullptr;
    SleepWatch* watch = nullptr;

    Field() {
        root = tree.root()->make_child<engine::Node2D>("Mission");
        hero = root->make_child<engine::Node2D>("Hero");
        hero->add_to_group(Groups::PLAYER);
        hero->set_position({100.0f, 200.0f});
    }
    template <typename T>
    T* place(std::unique_ptr<T> node, float x) {
        node->set_position({x, 200.0f});
        return root->add_child(std::move(node));
    }
    void open_watch() { watch = root->make_child<SleepWatch>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step(STEP);
    }
};

TEST(SleepWatch, AFarThingSleepsAndWakesToldEveryStepItMissed) {
    Field f;
    Idler* far = f.place(std::make_unique<Idler>(), 3000.0f);
    Idler* near = f.place(std::make_unique<Idler>(), 400.0f);
    f.open_watch();
    ASSERT_TRUE(f.watch->is_watched(far));
    ASSERT_TRUE(f.watch->is_watched(near));

    f.steps(10);
    EXPECT_TRUE(f.watch->is_asleep(far));
    EXPECT_EQ(far->process_mode(), engine::ProcessMode::DISABLED);
    EXPECT_EQ(far->steps, 0);
    EXPECT_FALSE(f.watch->is_asleep(near));
    EXPECT_EQ(near->steps, 10);
    const auto span = f.watch->awake_span();
    EXPECT_FLOAT_EQ(span.first, 0.0f - SleepWatch::MARGIN);  // the view's left edge
    EXPECT_FLOAT_EQ(span.second, 480.0f + SleepWatch::MARGIN);

    // A hit-stop slows the steps meanwhile: the sleeper is told each delta as it went by.
    f.tree.set_time_scale(0.25);
    f.steps(6);
    f.tree.set_time_scale(1.0);
    f.steps(4);
    EXPECT_EQ(far->wakes, 0);

    // The hero walks within reach: the far one wakes before the step, which it runs itself.
    f.hero->set_position({3000.0f - SleepWatch::MARGIN + 10.0f, 200.0f});
    f.steps(1);
    EXPECT_FALSE(f.watch->is_asleep(far));
    EXPECT_EQ(far->process_mode(), engine::ProcessMode::INHERIT);
    EXPECT_EQ(far->wakes, 1);
    EXPECT_EQ(far->steps, 1);
    std::vector<double> expected(10, STEP);
    expected.insert(expected.end(), 6, STEP * 0.25);
    expected.insert(expected.end(), 4, STEP);
    EXPECT_EQ(far->slept_deltas, expected);
    EXPECT_DOUBLE_EQ(far->slept_time() + far->step_time, near->step_time);
    EXPECT_NEAR(far->slept_frames + far->frame_time, near->frame_time, 1e-12);
}

TEST(SleepWatch, WhatMayNotSleepOrHasNoHeroToIdleForStaysAwake) {
    Field f;
    Idler* busy = f.place(std::make_unique<Idler>(false), 3000.0f);
    Idler* idle = f.place(std::make_unique<Idler>(), 3200.0f);
    f.open_watch();
    f.steps(3);
    EXPECT_FALSE(f.watch->is_asleep(busy));
    EXPECT_EQ(busy->steps, 3);
    EXPECT_TRUE(f.watch->is_asleep(idle));

    // Without a hero nothing idles in place: everything wakes and steps.
    f.hero->remove_from_group(Groups::PLAYER);
    f.steps(2);
    EXPECT_FALSE(f.watch->is_asleep(idle));
    EXPECT_EQ(idle->wakes, 1);
    EXPECT_EQ(idle->slept_deltas.size(), 3u);
    EXPECT_EQ(idle->steps, 2);

    // Switched off, likewise; on again, the far one sleeps at the next step.
    f.hero->add_to_group(Groups::PLAYER);
    f.steps(1);
    ASSERT_TRUE(f.watch->is_asleep(idle));
    f.watch->set_enabled(false);
    EXPECT_FALSE(f.watch->is_asleep(idle));
    f.steps(2);
    EXPECT_FALSE(f.watch->is_asleep(idle));
    f.watch->set_enabled(true);
    f.steps(1);
    EXPECT_TRUE(f.watch->is_asleep(idle));
}

TEST(SleepWatch, ShotsInFlightAndPicturesAndLaterArrivals) {
    Field f;
    f.open_watch();
    // A picture handed over without a sleeper (the dressing) sleeps whenever it is far.
    auto* strip = f.root->make_child<engine::Node2D>("Strip");
    strip->set_position({2500.0f, 0.0f});
    f.watch->watch(strip, nullptr);
    // A sleeper added after the watch is watched too.
    Idler* late = f.place(std::make_unique<Idler>(), 2000.0f);
    EXPECT_TRUE(f.watch->is_watched(late));
    f.steps(1);
    EXPECT_TRUE(f.watch->is_asleep(strip));
    EXPECT_TRUE(f.watch->is_asleep(late));

    // An arrow far ahead of the hero keeps what is within reach of it awake.
    auto* arrow = f.root->make_child<engine::Node2D>("Arrow");
    arrow->add_to_group(Groups::PLAYER_PROJECTILES);
    arrow->set_position({1700.0f, 200.0f});
    f.steps(1);
    EXPECT_FALSE(f.watch->is_asleep(late));
    EXPECT_TRUE(f.watch->is_asleep(strip));
    EXPECT_FLOAT_EQ(f.watch->awake_span().second, 1700.0f + SleepWatch::MARGIN);

    // Gone while asleep, it is forgotten once the span reaches where it slept; gone while
    // awake, at its turn.
    strip->queue_free();
    late->queue_free();
    f.steps(1);
    EXPECT_EQ(f.watch->asleep_count(), 0u);
    arrow->set_position({2400.0f, 200.0f});
    f.steps(1);
    EXPECT_EQ(f.watch->watched_count(), 0u);
}

TEST(SleepWatch, AStripThatSleptShowsTheFrameItWouldHaveReached) {
    Field f;
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->add_animation("sway");
    frames->set_animation_speed("sway", 7.0f);
    frames->set_animation_loop("sway", true);
    for (int i = 0; i < 4; ++i) frames->add_frame("sway", nullptr);
    auto strip_under = [&frames](Idler* holder) {
        auto* strip = holder->make_child<engine::AnimatedSprite2D>();
        strip->set_sprite_frames(frames);
        strip->play("sway");
        return strip;
    };
    Idler* far = f.place(std::make_unique<Idler>(), 3000.0f);
    Idler* near = f.place(std::make_unique<Idler>(), 300.0f);
    engine::AnimatedSprite2D* slept = strip_under(far);
    engine::AnimatedSprite2D* played = strip_under(near);
    f.open_watch();
    f.steps(50);
    ASSERT_TRUE(f.watch->is_asleep(far));
    EXPECT_EQ(slept->frame(), 0);
    EXPECT_NE(played->frame(), 0);
    // 51 steps of 1/60 s at 7 frames a second: 5.95 frames, so frame 1 of 4 for both. (One sum
    // against 51 small ones may round differently only right at a frame's edge.)
    f.hero->set_position({2800.0f, 200.0f});
    f.steps(1);
    ASSERT_FALSE(f.watch->is_asleep(far));
    EXPECT_EQ(played->frame(), 1);
    EXPECT_EQ(slept->frame(), played->frame());
}

Acolyte* farthest_acolyte(MissionRunner& runner) {
    Acolyte* far = nullptr;
    for (engine::Node* n : runner.tree()->nodes_in_group(Groups::ENEMIES))
        if (auto* a = dynamic_cast<Acolyte*>(n); a && (!far || a->global_position().x > far->global_position().x))
            far = a;
    return far;
}

std::string point_text(engine::Vector2 p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The first mission without the bot: the hero stands, then is carried next to the farthest
// acolyte and stands there. Where that acolyte and the hero are, to the last bit, at the end.
std::string carry_hero_to_the_far_end(bool sleeping, bool* slept_far, bool* woke) {
    test_support::MissionPlay play("mission1", {});
    MissionRunner* runner = play.runner();
    if (!runner) return "no mission";
    SleepWatch* watch = SleepWatch::of(*runner);
    if (!watch) return "no watch";
    watch->set_enabled(sleeping);
    play.steps(120);
    Acolyte* far = farthest_acolyte(*runner);
    if (!far) return "no acolyte";
    const engine::Vector2 before = far->global_position();
    play.steps(60);
    if (sleeping) {
        *slept_far = watch->is_asleep(far) && far->process_mode() == engine::ProcessMode::DISABLED &&
            far->global_position() == before;
    }
    // Set down on the floor within its reach, west of it.
    int column = static_cast<int>((far->global_position().x - 0.8f * Acolyte::ACTIVE_RANGE) / MissionRunner::TILE);
    while (column > 0 && runner->world().floor_top(column) < 0.0f) --column;
    engine::Node2D* hero = runner->hero();
    hero->set_global_position({column * 16.0f + 8.0f, runner->world().floor_top(column) - 20.0f});
    play.steps(1);
    if (sleeping) *woke = !watch->is_asleep(far) && far->process_mode() == engine::ProcessMode::INHERIT;
    play.steps(90);
    Acolyte* again = farthest_acolyte(*runner);
    watch->wake_all();  // the others asleep stand where their steps would have put them
    std::string text;
    play.state_hash(&text);
    return "acolyte " + (again == far ? point_text(far->global_position()) : std::string("gone")) + " hero " +
        point_text(hero->global_position()) + "\n" + text;
}

TEST(SleepWatchMission, AFarAcolyteSleepsAndWakesWhereItWouldHaveBobbed) {
    bool slept = false, woke = false;
    const std::string asleep = carry_hero_to_the_far_end(true, &slept, &woke);
    const std::string awake = carry_hero_to_the_far_end(false, nullptr, nullptr);
    EXPECT_TRUE(slept) << "the farthest acolyte kept stepping";
    EXPECT_TRUE(woke) << "it did not wake when the hero came within reach";
    EXPECT_EQ(asleep, awake);
}

// The bot's run on `level` with sleeping on or off, to the win or `steps`: everything woken
// before the fingerprint is taken, so the sleepers stand where their steps would have put them.
// (The rig's clock runs at the steps' pace, so the fire chain's window is the same on both.)
std::string bot_run(const std::string& level, bool sleeping, int steps, size_t* most_asleep) {
    test_support::MissionPlay play(level);
    MissionRunner* runner = play.runner();
    if (!runner) return "no mission";
    SleepWatch* watch = SleepWatch::of(*runner);
    if (!watch) return "no watch";
    watch->set_enabled(sleeping);
    for (int i = 0; i < steps && play.runner() && !play.runner()->is_won(); ++i) {
        play.step();
        if (most_asleep && i % 60 == 0) *most_asleep = std::max(*most_asleep, watch->asleep_count());
    }
    if (!play.runner()) return "the mission ended";
    watch->wake_all();
    std::string text;
    play.state_hash(&text);
    return text;
}

struct BotRun {
    std::string level;
    int steps;
    bool wins;  // within the steps
};

void PrintTo(const BotRun& run, std::ostream* out) { *out << run.level << " for " << run.steps << " steps"; }

class SleepWatchBot : public ::testing::TestWithParam<BotRun> {};

TEST_P(SleepWatchBot, PlaysTheSameMissionWithThingsAsleep) {
    const BotRun& run = GetParam();
    size_t most_asleep = 0;
    const std::string asleep = bot_run(run.level, true, run.steps, &most_asleep);
    const std::string awake = bot_run(run.level, false, run.steps, nullptr);
    EXPECT_GT(most_asleep, 50u) << "hardly anything slept: the test would prove nothing";
    EXPECT_EQ(asleep, awake);
    // The fingerprint must hold the play: the tally of a win, else the enemies still about.
    EXPECT_NE(asleep.find(run.wins ? "won 1\ntally " : "enemy "), std::string::npos) << asleep;
}

// Every packaged level: the first mission to the win (the bot needs under two minutes: past the
// muster and the warden), every other one for 40 s, with its own cast.
std::vector<BotRun> every_packaged_level() {
    std::vector<BotRun> out;
    for (const std::string& id : test_support::packaged_level_ids())
        out.push_back(id == "mission1" ? BotRun{id, 7200, true} : BotRun{id, 2400, false});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Manifest, SleepWatchBot, ::testing::ValuesIn(every_packaged_level()),
                         [](const ::testing::TestParamInfo<BotRun>& info) { return info.param.level; });

}  // namespace
