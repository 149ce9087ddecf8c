// The upgrades and perks in play: each effect a node or a worn perk names changes that very
// quantity in the real mission scene, against the same mission played without it; and the
// abilities (the volley, the whirl, the chain finisher's blow, the secret hint) act as their
// texts say. The mission is a flat field (tests/fixtures/levels/fx_effects_field.json) into
// which each row sets what it needs beside the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/text/label.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "src/actors/allies/shepherd.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/actors/enemies/sealbearer.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/props/chapar_station.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/levels/props/false_wall.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/naphtha_pool.hpp"
#include "src/ui/results/results_menu.hpp"
#include "src/weapons/naphtha_pot.hpp"
#include "support/mission_play.hpp"

using engine::Vector2;

namespace {

// Names both the mission to open and its level file, which field_text() reads and Field hands to
// the play under the game's own levels/ path.
constexpr const char* FIELD = "fx_effects_field";
constexpr int GORDAFARID = 0;  // the column's first member, a gordafarid rig without a passive
constexpr int ARDA = 5;        // Arda herself: an arda rig without a passive
// px a sword dash covers in one step; it runs 11 steps (0.17 s), 13 when 20 % longer.
constexpr double SWORD_DASH_STEP = PlayerFight::SWORD_DASH_SPEED / 60.0;

// A foe that takes every blow and keeps count of them, with a hitbox of `width` x 36 px.
class Dummy : public engine::Node2D, public HitTaker, public HitTakerEx {
public:
    explicit Dummy(float width = 8.0f) : engine::Node2D("Dummy"), _width(width) { add_to_group(Groups::ENEMIES); }
    struct Hit {
        int damage;
        HitKind kind;
    };
    std::vector<Hit> hits;

    // There is no health to run out: the foe stays for the whole row, and its counts are not cut
    // short by a death.
    bool take_hit_ex(int damage, Vector2, HitKind kind) override {
        hits.push_back({damage, kind});
        return false;
    }
    // This call carries no kind, so the hit is filed as ENV and stays out of the melee and arrow
    // counts.
    void take_hit(int damage) override { hits.push_back({damage, HitKind::ENV}); }
    int blows(HitKind kind) const {
        return static_cast<int>(
            std::count_if(hits.begin(), hits.end(), [kind](const Hit& h) { return h.kind == kind; }));
    }
    int damage(HitKind kind) const {
        int sum = 0;
        for (const Hit& h : hits)
            if (h.kind == kind) sum += h.damage;
        return sum;
    }

protected:
    // The box sits on the hitbox layer and looks for the player's shots, which is how arrows come
    // to meet the dummy. It is made once the node is in the tree, from the width given at
    // construction.
    void _ready() override {
        auto* box = make_child<engine::Area2D>("Hitbox");
        box->set_collision_layer(CollisionLayers::HITBOX);
        box->set_collision_mask(CollisionLayers::PLAYER_SHOT);
        box->add_shape(engine::Shape2D::rectangle({_width, 36.0f}));
    }

private:
    float _width;
};

// A file that can't be opened gives an empty string here, not an error; the trouble then shows
// when the mission is built from it.
std::string field_text() {
    std::ifstream in(std::string(engine::build_paths::source_dir()) + "/tests/fixtures/levels/" + FIELD + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the save holds when the mission starts: tree nodes ("gordafarid:G1") and worn perks.
struct Owned {
    std::vector<std::string> nodes;
    std::vector<std::string> perks;
};

// The field played with `front` leading the column and `owned` in the save, headless, without
// the play bot; the hero stands still unless a row drives it.
class Field {
public:
    // The mission is opened first, then the save is filled and the front hero chosen, and the
    // scene is reloaded so that the hero starts over with them. The single step afterwards lets
    // the reload settle before a row measures anything.
    Field(int front, const Owned& owned)
        : _play(FIELD, {}, {{std::string("levels/") + FIELD + ".json", field_text()}}) {
        GameInput::register_actions(input().map());
        SaveService* save = SaveService::instance();
        for (const std::string& node : owned.nodes) {
            // The text is split at the colon: "gordafarid:G1" unlocks node "G1" in the tree of
            // "gordafarid".
            const size_t colon = node.find(':');
            save->unlock_tree_node(node.substr(0, colon), node.substr(colon + 1));
        }
        // Slots are opened and each perk is unlocked before the perks are worn, so the save holds
        // what it is asked to equip.
        save->set_perk_slots(3);
        for (const std::string& perk : owned.perks) save->unlock_perk(perk);
        save->set_equipped_perks(owned.perks);
        GameState::instance()->set_hero_index(front);
        _play.tree().reload_current_scene();
        _play.step();
    }

    MissionRunner* runner() { return _play.runner(); }
    // Looked up on each call rather than kept, so it follows the runner's present hero. It is null
    // when the runner has no hero or one that isn't a Player, which the tests assert before they
    // measure.
    Player* hero() { return dynamic_cast<Player*>(runner()->hero()); }
    engine::Input& input() { return engine::Input::of(_play.tree()); }
    Vector2 at() { return hero()->global_position(); }
    float ground() { return runner()->world().ground_y(); }

    void steps(int n) { _play.steps(n); }
    template <typename Done>
    bool steps_until(int n, Done done) {
        return _play.steps_until(n, done);
    }
    // A press and release between two steps: just pressed in the next step, never held.
    void tap(const char* action) {
        input().action_press(action);
        input().action_release(action);
    }
    // `count` swings, `apart` steps from one to the next (the chain stays open within 45).
    void swings(int count, int apart = 25) {
        // Each tap needs at least one step after it to be seen. Twelve swings at the usual spacing
        // take 300 steps, or 5 s, and 25 steps apart stays within the 45 that keep a chain open.
        for (int i = 0; i < count; ++i) {
            tap("melee");
            steps(apart);
        }
    }
    // The hero untouchable for the rest of the row, so nothing in the field can end it.
    void shelter() { hero()->set_invulnerability(999.0f); }
    void fall_and_return() {
        // Leftover invulnerability is cleared before the blow, and the blow is marked as one a
        // shield may not take. The wait that follows gives the next hero up to a second to stand
        // in.
        hero()->set_invulnerability(0.0f);
        hero()->die(std::nullopt, Shieldable::NO, DeathTag::DAFTAR);
        steps_until(60, [this] { return !hero()->is_dead(); });
    }

    template <typename T>
    T* place(std::unique_ptr<T> node, Vector2 where) {
        // The position is set before the node enters the tree, so its _ready already runs in the
        // right place. The runner owns the node from then on; the returned pointer is for watching
        // it.
        node->set_position(where);
        return runner()->add_child(std::move(node));
    }
    // `dx` counts from where the hero stands at the time of the call. The hero faces east at the
    // start, so a negative value puts the foe behind it.
    Dummy* dummy(float dx, float width = 8.0f) {
        return place(std::make_unique<Dummy>(width), at() + Vector2{dx, 0.0f});
    }

    // The hero's arrows made over `n` steps.
    int arrows_over(int n) {
        // Arrows are told apart by object id, so one that flies for many steps counts once, and a
        // new arrow at a freed one's address is not mistaken for it.
        std::set<engine::ObjectId> seen;
        for (int i = 0; i < n; ++i) {
            steps(1);
            for (engine::Node* a : _play.tree().nodes_in_group(Groups::PLAYER_PROJECTILES))
                if (dynamic_cast<Arrow*>(a)) seen.insert(a->object_id());
        }
        return static_cast<int>(seen.size());
    }
    template <typename T>
    T* first() {
        // Searches the runner's direct children in their order and gives null when none has the
        // type; nodes deeper down are not found.
        for (engine::Node* child : runner()->children())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

private:
    test_support::MissionPlay _play;
};

// One effect and how to measure it. The same `measure` runs in two new fields, one with nothing
// owned and one with `owned`, and must give `without` and `with`.
struct Row {
    const char* name;
    int front;
    Owned owned;
    std::function<double(Field&)> measure;
    double without;
    double with;
    // Left at zero, the two numbers must match exactly, which suits counts. Rows that read times,
    // speeds or distances allow for float error or a few steps of delay.
    double tolerance = 0.0;
};

// The dagger's and the sagaris' melee damage over twelve swings, four chains for Arda.
double melee_damage(Field& f) {
    // Four chains of 3 + 3 + 6 make Arda's 48. The raised totals expected in the table, 55 and 57,
    // don't divide by four, so the chains can't all deal the same: the bonus shows as a sum over
    // many blows, and a single chain would not be enough to check it.
    Dummy* foe = f.dummy(20.0f);
    f.shelter();
    f.swings(12);
    return foe->damage(HitKind::MELEE);
}

// Gives 1 for a seal that still stands after a second of the hero's own shots and 0 for a broken
// one, so the table can hold the answer as a number. No input is pressed; the bow fires by itself.
double seal_standing(Field& f) {
    auto bearer = Sealbearer::instantiate();
    bearer->facing = -1;  // its seal toward the hero
    Sealbearer* seal = f.place(std::move(bearer), f.at() + Vector2{90.0f, -8.0f});
    f.shelter();
    f.steps(60);
    return seal->is_sealed() ? 1.0 : 0.0;
}

// clang-format off
const std::vector<Row>& rows() {
    // The table is asked for while the suite is being registered, before main runs, so it is a
    // local static built on the first call and doesn't depend on the order in which globals are
    // set up. In each row the first inner list holds tree nodes and the second worn perks.
    static const std::vector<Row> table = {
        {"fire_rate_arrows_in_2s", GORDAFARID, {{"gordafarid:G1"}, {}},
         [](Field& f) { f.shelter(); return double(f.arrows_over(120)); }, 11, 12},
        {"max_pots_carried_at_the_start", GORDAFARID, {{"gordafarid:G2"}, {}},
         [](Field& f) { return double(f.hero()->grenades()); }, 2, 3},
        {"max_pots_carried_by_arda", ARDA, {{"arda:A2"}, {}},
         [](Field& f) { return double(f.hero()->grenades()); }, 2, 3},
        {"max_pots_carried_after_a_promotion", 1, {{"gordafarid:G2"}, {}},
         [](Field& f) { f.fall_and_return(); return double(f.hero()->grenades()); }, 2, 3},
        {"float_time_on_a_full_meter", GORDAFARID, {{"gordafarid:G3"}, {}},
         [](Field& f) { return double(f.hero()->float_meter()); }, 2.0, 2.15, 1e-5},
        {"start_shield_charges", GORDAFARID, {{"gordafarid:G4"}, {}},
         [](Field& f) { return double(f.hero()->shield_charges()); }, 0, 1},
        {"start_shield_charges_of_arda", ARDA, {{"arda:A4"}, {}},
         [](Field& f) { return double(f.hero()->shield_charges()); }, 0, 1},
        {"arrow_pierce_blows_on_the_foe_behind", GORDAFARID, {{"gordafarid:G5"}, {}},
         [](Field& f) {
             // Both foes stand in the arrows' line, the near one first. Without the node its five
             // blows use up the arrows and the far foe gets none; with it the same five go on to
             // the far one. The near count is checked in both runs.
             Dummy* near = f.dummy(50.0f);
             Dummy* far = f.dummy(80.0f);
             f.shelter();
             f.steps(60);
             EXPECT_EQ(near->blows(HitKind::ARROW), 5);
             return double(far->blows(HitKind::ARROW));
         }, 0, 5},
        {"pot_radius_of_a_thrown_pot", GORDAFARID, {{"gordafarid:G6"}, {}},
         [](Field& f) {
             f.tap("grenade");
             f.steps(1);
             f.steps(2);  // released: a tap throw
             // A thing that never appeared gives -1, here and in the rows below. No row expects
             // that value, so the row fails with a readable number instead of a null access.
             NaphthaPot* pot = f.first<NaphthaPot>();
             return pot ? double(pot->blast_radius()) : -1.0;
         }, 36.0, 43.2, 1e-4},
        {"invuln_time_after_a_shield_hit", GORDAFARID, {{"gordafarid:G7"}, {}},
         [](Field& f) {
             // The shield is granted first, so the shieldable blow is absorbed and the hero lives.
             // What is read is the invulnerability that the absorbed hit leaves.
             f.hero()->grant("spara");
             f.hero()->die(f.at() + Vector2{30.0f, 0.0f}, Shieldable::YES, DeathTag::DAFTAR);
             return double(f.hero()->invulnerability());
         }, 0.9, 1.4, 1e-5},
        {"rain_duration_shots_of_a_rain_pickup", GORDAFARID, {{"gordafarid:G8"}, {}},
         [](Field& f) { f.hero()->grant("rain"); return double(f.hero()->weapons().ammo()); }, 300, 375},
        {"seal_break_hits_seal_standing_after_1s_of_shots", GORDAFARID, {{"gordafarid:G9"}, {}}, seal_standing, 1, 0},
        {"seal_break_hits_of_the_perk", ARDA, {{}, {"P1"}}, seal_standing, 1, 0},
        {"volley_arrows_of_the_first_shot", GORDAFARID, {{"gordafarid:G10"}, {}},
         [](Field& f) { return double(f.arrows_over(1)); }, 1, 4},
        {"melee_damage_over_twelve_swings", ARDA, {{"arda:A1"}, {}}, melee_damage, 48, 55},
        {"run_speed_px_per_s", ARDA, {{"arda:A3"}, {}},
         [](Field& f) {
             // Five steps are enough to reach the full running speed, and the velocity is read
             // with the key still down. The node's 117.6 is 5 % above 112.
             f.input().action_press("move_right");
             f.steps(5);
             return double(f.hero()->velocity.x);
         }, 112.0, 117.6, 1e-3},
        {"melee_reach_blows_42px_ahead", ARDA, {{"arda:A5"}, {}},
         [](Field& f) {
             // Half the usual width keeps the foe's near edge from coming into the ordinary reach,
             // so that only the longer one strikes it.
             Dummy* foe = f.dummy(42.0f, 4.0f);
             f.swings(1, 2);
             return double(foe->blows(HitKind::MELEE));
         }, 0, 1},
        {"dash_distance_px", ARDA, {{"arda:A6"}, {}},
         [](Field& f) {
             // The hero is already running when the dash begins. A dash covers whole steps: 0.17 s
             // is 10.2 steps and so takes 11, and 20 % more is 12.24 and takes 13, which is why
             // the distance grows by two steps and not by exactly a fifth.
             f.input().action_press("move_right");
             f.steps(6);
             f.tap("melee");
             f.steps(1);
             const float from = f.at().x;
             f.steps_until(60, [&f] { return !f.hero()->weapons().is_dashing(); });
             return double(f.at().x - from);
         }, 11 * SWORD_DASH_STEP, 13 * SWORD_DASH_STEP, 0.01},
        {"shield_regen_charges_after_45s", ARDA, {{"arda:A7"}, {}},
         [](Field& f) { f.shelter(); f.steps(45 * 60 + 2); return double(f.hero()->shield_charges()); }, 0, 1},
        {"chain_finisher_blows_of_three_swings", ARDA, {{"arda:A8"}, {}},
         [](Field& f) {
             Dummy* foe = f.dummy(20.0f);
             f.shelter();
             f.swings(3);
             return double(foe->blows(HitKind::MELEE));
         }, 3, 4},
        {"hollowed_free_time_s_at_the_heros_side", ARDA, {{"arda:A9"}, {}},
         [](Field& f) {
             // A single swing frees the ghost, and its time is read one step later. The tolerance
             // of 0.05 s is worth three steps of countdown.
             Hollowed* ghost = f.place(Hollowed::instantiate(), f.at() + Vector2{20.0f, -8.0f});
             f.shelter();
             f.swings(1, 1);
             return ghost->is_freed() ? double(ghost->ally_time()) : -1.0;
         }, 10.0, 14.0, 0.05},
        {"sagaris_whirl_blows_on_a_foe_behind", ARDA, {{"arda:A10"}, {}},
         [](Field& f) {
             // No melee key is pressed and the foe is at the hero's back, so a melee blow on it
             // can come only from the whirl.
             Dummy* foe = f.dummy(-25.0f);
             f.shelter();
             f.steps(2);
             return double(foe->blows(HitKind::MELEE));
         }, 0, 1},
        {"sagaris_damage_over_twelve_swings", ARDA, {{}, {"P2"}}, melee_damage, 48, 57},
        {"sagaris_damage_spares_the_dagger", GORDAFARID, {{}, {"P2"}}, melee_damage, 12, 12},
        {"secret_hint_a_wall_60px_away_glimmers", GORDAFARID, {{}, {"P3"}},
         [](Field& f) {
             FalseWall* wall = f.place(std::make_unique<FalseWall>(), {f.at().x + 60.0f, f.ground() - 48.0f});
             f.steps(2);
             return wall->is_glimmering() ? 1.0 : 0.0;
         }, 0, 1},
        {"pool_duration_s_a_pots_pool_burns", GORDAFARID, {{}, {"P4"}},
         [](Field& f) {
             f.tap("grenade");
             f.steps(1);
             // The pot needs time to fly and burst, so the row waits up to two seconds for the
             // first pool. The registry starts out empty because the field of the run before took
             // its pools with it.
             f.steps_until(120, [] { return !NaphthaPool::registry().empty(); });
             f.steps(1);
             const std::vector<NaphthaPool*> pools = NaphthaPool::registry();
             // Time left plus time burnt is the pool's whole duration, so it doesn't matter how
             // many steps after ignition it is read.
             return pools.empty() ? -1.0 : double(pools.front()->life() + pools.front()->age());
         }, 5.0, 7.5, 1e-3},
        {"start_pots_at_the_start", GORDAFARID, {{}, {"P5"}},
         [](Field& f) { return double(f.hero()->grenades()); }, 2, 3},
        {"start_pots_not_at_a_promotion", GORDAFARID, {{}, {"P5"}},
         [](Field& f) { f.fall_and_return(); return double(f.hero()->grenades()); }, 3, 3},
        {"promotion_invuln_s_after_a_promotion", GORDAFARID, {{}, {"P6"}},
         [](Field& f) {
             f.hero()->die(std::nullopt, Shieldable::NO, DeathTag::DAFTAR);
             // The wait ends on the first step in which a hero is alive again, so at most about
             // one step of the protection has run off; 0.02 s covers that.
             f.steps_until(60, [&f] { return !f.hero()->is_dead(); });
             return double(f.hero()->invulnerability());
         }, 2.0, 3.0, 0.02},
        {"checkpoint_shield_charges_after_a_station", GORDAFARID, {{}, {"P7"}},
         [](Field& f) {
             f.place(std::make_unique<ChaparStation>(), {f.at().x, f.ground()});
             f.steps(3);
             return double(f.hero()->shield_charges());
         }, 0, 1},
        {"jail_break_hits_arrows_that_open_a_jail", GORDAFARID, {{}, {"P8"}},
         [](Field& f) {
             // The jail stands in the line of the bow, and up to four seconds are allowed for it
             // to open. Its arrow count is read only once it is open, since before that it would
             // just tell how many had hit so far.
             CivilianJail* jail = f.place(std::make_unique<CivilianJail>(), {f.at().x + 70.0f, f.ground()});
             f.shelter();
             f.steps_until(240, [jail] { return jail->is_freed(); });
             return jail->is_freed() ? double(jail->arrows_taken()) : -1.0;
         }, 3, 2},
        {"dog_duration_s_at_heel", GORDAFARID, {{}, {"P9"}},
         [](Field& f) {
             f.hero()->grant("whistle");
             f.steps(2);
             auto* dog = dynamic_cast<Shepherd*>(f.runner()->tree()->first_in_group(Groups::SHEPHERD));
             return dog ? double(dog->escort_time()) : -1.0;
         }, 20.0, 30.0, 1e-4},
        {"dog_summons_charges_of_one_whistle_in_30s", GORDAFARID, {{}, {"P15"}},
         [](Field& f) {
             // One whistle is granted and nothing else is pressed, so a second charge within the
             // 30 s can come only from the perk.
             int charges = 0;
             Events::instance()->shepherd_summoned.connect(f.runner(), [&charges](const std::string&, Vector2) { ++charges; });
             f.shelter();
             f.hero()->grant("whistle");
             f.steps(30 * 60);
             return double(charges);
         }, 1, 2},
    };
    return table;
}
// clang-format on

// A row is shown by its name in the test's listing.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class EffectInPlay : public ::testing::TestWithParam<Row> {};

// Each field lives in its own block, so the first mission is torn down before the second is built.
// The save and the run state are reached through single instances, and two fields at once would
// write to the same ones.
TEST_P(EffectInPlay, ChangesTheQuantityItNames) {
    const Row& r = GetParam();
    double without = 0.0, with = 0.0;
    {
        Field f(r.front, {});
        ASSERT_NE(f.hero(), nullptr);
        without = r.measure(f);
    }
    {
        Field f(r.front, r.owned);
        ASSERT_NE(f.hero(), nullptr);
        with = r.measure(f);
    }
    EXPECT_NEAR(without, r.without, r.tolerance) << "without the node or perk";
    EXPECT_NEAR(with, r.with, r.tolerance) << "with it";
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Verbs, EffectInPlay, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The arrows each step made, with the angle of each from the aim (degrees).
std::vector<std::vector<float>> volleys_over(Field& f, int steps) {
    // Entry i holds the arrows first seen in step i, and is empty when none was loosed. The set's
    // insert reports whether the id is new, which keeps an arrow still in flight out of later
    // entries.
    std::set<engine::ObjectId> seen;
    std::vector<std::vector<float>> shots;
    for (int i = 0; i < steps; ++i) {
        f.steps(1);
        std::vector<float> made;
        for (engine::Node* n : f.runner()->tree()->nodes_in_group(Groups::PLAYER_PROJECTILES))
            if (auto* arrow = dynamic_cast<Arrow*>(n); arrow && seen.insert(arrow->object_id()).second)
                made.push_back(std::round(arrow->direction.angle() * 180.0f / 3.14159265f));
        // The group's order says nothing about the fan, so the angles are sorted; being rounded to
        // whole degrees, they can be compared exactly.
        std::sort(made.begin(), made.end());
        shots.push_back(made);
    }
    return shots;
}

TEST(EffectAbilities, TheGreatVolleyLoosesThreeMoreArrowsEverySixSeconds) {
    Field f(GORDAFARID, {{"gordafarid:G10"}, {}});
    ASSERT_NE(f.hero(), nullptr);
    f.shelter();
    // Seven seconds take in the volley at the start and the one after six, and end well before a
    // third.
    const std::vector<std::vector<float>> shots = volleys_over(f, 7 * 60);
    std::vector<int> volley_steps;
    for (size_t i = 0; i < shots.size(); ++i)
        if (shots[i].size() > 1) volley_steps.push_back(static_cast<int>(i));
    ASSERT_EQ(volley_steps.size(), 2u) << "one volley as the hero takes the field, one 6 s later";
    EXPECT_EQ(volley_steps[0], 0);
    EXPECT_GE(volley_steps[1], 6 * 60);
    // The volley leaves together with a bow shot. The bow makes 11 shots in 120 steps, about 11
    // steps apart, so the second volley may come up to that much after step 360.
    EXPECT_LE(volley_steps[1], 6 * 60 + 11) << "with the first bow shot once six seconds are up";
    // The bow's arrow along the aim, the volley's fanned 8 and 16 degrees about it.
    EXPECT_EQ(shots[0], (std::vector<float>{-8.0f, 0.0f, 8.0f, 16.0f}));
    for (int step : volley_steps) EXPECT_EQ(shots[static_cast<size_t>(step)].size(), 4u);
}

TEST(EffectAbilities, TheSagarisWhirlwindSweepsAllAroundEveryEightSeconds) {
    Field f(ARDA, {{"arda:A10"}, {}});
    ASSERT_NE(f.hero(), nullptr);
    f.shelter();
    std::vector<std::string> arcs;
    Events::instance()->melee_arc.connect(f.runner(),
                                          [&arcs](const std::string& tag, int, Vector2, int) { arcs.push_back(tag); });
    // One foe on each side lies within the whirl's 40 px, and the third is well outside even with
    // its 8 px width. All get the same two steps, with no swing pressed.
    Dummy* behind = f.dummy(-25.0f);
    Dummy* ahead = f.dummy(25.0f);
    Dummy* beyond = f.dummy(-70.0f);
    f.steps(2);
    EXPECT_EQ(behind->blows(HitKind::MELEE), 1);
    EXPECT_EQ(ahead->blows(HitKind::MELEE), 1);
    EXPECT_EQ(beyond->blows(HitKind::MELEE), 0) << "outside its 40 px";
    EXPECT_EQ(behind->damage(HitKind::MELEE), 3) << "the sagaris' own blow";
    // Exactly one arc, with the whirl's tag, shows that one sweep struck both foes and that no
    // ordinary swing took part.
    EXPECT_EQ(arcs, (std::vector<std::string>{PlayerWeapons::WHIRL_TAG}));
    // This brings the count to 472 steps, just short of the 480 that make 8 s; the 20 further on
    // bring it to 492, just past them.
    f.steps(7 * 60 + 50);
    EXPECT_EQ(behind->blows(HitKind::MELEE), 1) << "not again within 8 s";
    f.steps(20);
    EXPECT_EQ(behind->blows(HitKind::MELEE), 2) << "again once 8 s are up";
    EXPECT_EQ(beyond->blows(HitKind::MELEE), 0);
}

TEST(EffectAbilities, TheWhirlwindWaitsForAFoe) {
    Field f(ARDA, {{"arda:A10"}, {}});
    ASSERT_NE(f.hero(), nullptr);
    f.shelter();
    // Nine seconds are longer than the whirl's interval. Had an empty sweep at the start or at 8 s
    // used it up, the foe placed now would not be struck within two steps.
    f.steps(9 * 60);  // nobody near: the blade stays ready
    Dummy* foe = f.dummy(-25.0f);
    f.steps(2);
    EXPECT_EQ(foe->blows(HitKind::MELEE), 1) << "the foe who comes near is swept at once";
}

TEST(EffectAbilities, TheChainBreakerFinisherLandsOneMoreBlowOnEachFoe) {
    struct Case {
        const char* name;
        Owned owned;
        int blows;
        int damage;
    };
    const Case cases[] = {
        {"without", {}, 3, 12},                       // 3 + 3 + 6
        {"with the node", {{"arda:A8"}, {}}, 4, 18},  // the finisher's 6 twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f(ARDA, c.owned);
        ASSERT_NE(f.hero(), nullptr);
        f.shelter();
        // Both foes stand within the blade's reach, so the extra blow has to land on each of them
        // and not just on the nearest. Three swings 25 steps apart make one full chain, ending in
        // the finisher.
        Dummy* first = f.dummy(15.0f);
        Dummy* second = f.dummy(32.0f);
        f.swings(3);
        for (Dummy* foe : {first, second}) {
            EXPECT_EQ(foe->blows(HitKind::MELEE), c.blows);
            EXPECT_EQ(foe->damage(HitKind::MELEE), c.damage);
        }
    }
}

TEST(EffectAbilities, TheSeekersHintMakesCloseSecretsGlimmer) {
    Field f(GORDAFARID, {{}, {"P3"}});
    ASSERT_NE(f.hero(), nullptr);
    f.shelter();
    FalseWall* close = f.place(std::make_unique<FalseWall>(), {f.at().x + 60.0f, f.ground() - 48.0f});
    FalseWall* far = f.place(std::make_unique<FalseWall>(), {f.at().x + 200.0f, f.ground() - 48.0f});
    f.steps(10);
    EXPECT_TRUE(close->is_glimmering());
    EXPECT_FALSE(far->is_glimmering()) << "beyond its 96 px";
    // An untouched wall keeps the default colour, so any other value means the glimmer is really
    // drawn and not merely flagged.
    EXPECT_NE(close->visual()->modulate(), engine::Color{}) << "a glimmer is seen";
    EXPECT_EQ(far->visual()->modulate(), engine::Color{});
    // A move of 120 px west turns the 60 px to the close wall into 180, past the 96 px limit, and
    // the glimmer must then be taken back, colour included.
    f.hero()->set_global_position(f.at() + Vector2{-120.0f, 0.0f});
    f.steps(2);
    EXPECT_FALSE(close->is_glimmering()) << "the hero walked away";
    EXPECT_EQ(close->visual()->modulate(), engine::Color{});
}

// The win of a field mission with `perks` worn: the darics of the tally plate's first payout line.
long long darics_on_the_tally(const std::vector<std::string>& perks) {
    // The settlement is kept outside the mission, so one left by an earlier win would otherwise
    // still be held when this one is paid.
    ResultsMenu::reset_run_clock();  // a new run: nothing settled yet
    Field f(GORDAFARID, {{}, perks});
    if (!f.hero()) return -1;
    f.shelter();
    f.steps(2);
    LedgerStone* stone = f.runner()->world().ledger_stone();
    if (!stone) return -1;
    // A blow worth all the stone's hit points breaks it at once, which wins the mission without a
    // fight.
    stone->take_hit(LedgerStone::MAX_HP);  // no fall in the whole mission
    auto* results = dynamic_cast<ResultsMenu*>(f.runner()->find_child("ResultsMenu", true));
    if (!results) return -1;
    f.steps_until(600, [results] { return !results->payout_lines().empty(); });
    if (results->payout_lines().empty()) return -1;
    f.steps(240);  // the count-up has ended
    const std::string line = results->payout_lines().front()->text();
    // Reading starts at the first digit and stops at the first character that can't belong to the
    // number, so the words around the sum don't matter. A line without digits gives -1.
    const size_t digits = line.find_first_of("0123456789");
    const long long shown = digits == std::string::npos ? -1 : std::stoll(line.substr(digits));
    EXPECT_EQ(shown, ResultsMenu::held_settlement().value_or(CampaignFlow::Settlement{}).darics) << "what was paid";
    return shown;
}

TEST(EffectSettlement, AWornPerksBonusIsPaidAndShownOnTheTally) {
    // Both wins are played the same way except for the perk, so the ordinary pay cancels out in
    // the difference. The check for more than zero also catches the -1 of a win that never reached
    // the tally.
    const long long plain = darics_on_the_tally({});
    const long long flawless = darics_on_the_tally({"P14"});
    ASSERT_GT(plain, 0);
    EXPECT_EQ(flawless - plain, 50) << "FLAWLESS: a mission won without a fall pays 50 darics";
    // Clears the settlement of the last win, so that no later test in the process finds it.
    ResultsMenu::reset_run_clock();
}

}  // namespace
