/*
 * Checks how a blow reaches its target: strike() picks between the plain and the extended hit by
 * what the target implements and what the blow allows, and reports whether it landed, was blocked
 * or passed over. Small recording nodes stand in for targets and write down each call they get.
 * The later tests follow the result onward, from a hitbox to its parent, from hits to the kind
 * credited with a kill, and from a death to its three events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/actors/hit_protocol.hpp"

namespace {

using engine::Vector2;

// The capabilities are matched by type, so each combination is its own class.
struct PlainOnly : engine::Node2D, HitTaker {
    std::vector<std::string> calls;
    void take_hit(int d) override { calls.push_back("plain " + std::to_string(d)); }
};
struct ExOnly : engine::Node2D, HitTakerEx {
    std::vector<std::string> calls;
    bool take_hit_ex(int d, Vector2, HitKind k) override {
        calls.push_back("ex " + std::to_string(d) + " " + std::string(hit_kind_id(k)));
        // False means not blocked, which strike() turns into LANDED.
        return false;
    }
};
struct Both : engine::Node2D, HitTaker, HitTakerEx {
    // Returned as it is from take_hit_ex: true makes strike() report BLOCKED, though the call
    // itself is still recorded.
    bool blocks = false;
    std::vector<std::string> calls;
    void take_hit(int d) override { calls.push_back("plain " + std::to_string(d)); }
    bool take_hit_ex(int d, Vector2, HitKind k) override {
        calls.push_back("ex " + std::to_string(d) + " " + std::string(hit_kind_id(k)));
        return blocks;
    }
};

// An enemy that keeps its kill kind the way every enemy must.
struct Enemy : engine::Node2D, HitTaker, HitTakerEx {
    KillRecord record;
    int hp = 3;
    // Leaves the record alone, because a plain hit has no kind to give. That is how an earlier
    // arrow keeps the credit when a pool deals the later damage.
    void take_hit(int d) override { hp -= d; }
    bool take_hit_ex(int d, Vector2, HitKind k) override {
        record.record(k);
        hp -= d;
        return false;
    }
};

}  // namespace

TEST(HitProtocol, StrikerChoosesTheOperationByWhatTheTargetAnswers) {
    struct Row {
        const char* name;
        int target;  // 0 plain only, 1 ex only, 2 both, 3 both and blocking, 4 nothing
        Strike blow;
        bool fireproof;
        const char* call;  // "" for none
        StrikeResult result;
    };
    // The fields left out take their defaults: the extended hit is preferred with the plain one as
    // fallback, and fireproof targets are not spared.
    const Strike arrow{1, {}, HitKind::ARROW};
    const Strike pool{1, {}, HitKind::ENV, StrikeWith::PLAIN_ONLY, Fireproof::SPARED};
    // NEEDS_PLAIN is a condition on the target, not a choice of call: an ex-only target is passed
    // over, but one that has both gets take_hit_ex.
    const Strike scythe{6, {}, HitKind::TRAMPLE, StrikeWith::NEEDS_PLAIN, Fireproof::SPARED};
    const Strike burst{3, {}, HitKind::BLAST, StrikeWith::EX_OR_PLAIN, Fireproof::SPARED};
    const Row rows[] = {
        {"ex preferred", 2, arrow, false, "ex 1 arrow", StrikeResult::LANDED},
        {"plain when ex is missing", 0, arrow, false, "plain 1", StrikeResult::LANDED},
        {"ex alone", 1, arrow, false, "ex 1 arrow", StrikeResult::LANDED},
        {"a block is reported", 3, arrow, false, "ex 1 arrow", StrikeResult::BLOCKED},
        {"nothing answered", 4, arrow, false, "", StrikeResult::PASSED_OVER},
        {"pools deal plain hits only", 2, pool, false, "plain 1", StrikeResult::LANDED},
        {"pools pass over ex-only targets", 1, pool, false, "", StrikeResult::PASSED_OVER},
        {"the scythe needs take_hit", 1, scythe, false, "", StrikeResult::PASSED_OVER},
        {"the scythe then prefers ex", 2, scythe, false, "ex 6 trample", StrikeResult::LANDED},
        {"fireproof spared by a burst", 2, burst, true, "", StrikeResult::PASSED_OVER},
        {"fireproof still takes arrows", 2, arrow, true, "ex 1 arrow", StrikeResult::LANDED},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::SceneTree tree;
        std::unique_ptr<engine::Node2D> node;
        // Points into the target itself. Moving the unique_ptr into the tree does not move the
        // object, so the pointer stays good for as long as the tree holds the node.
        std::vector<std::string>* calls = nullptr;
        std::vector<std::string> none;
        switch (r.target) {
            case 0: {
                auto t = std::make_unique<PlainOnly>();
                // Taken before the move below, which leaves t null.
                calls = &t->calls;
                node = std::move(t);
                break;
            }
            case 1: {
                auto t = std::make_unique<ExOnly>();
                calls = &t->calls;
                node = std::move(t);
                break;
            }
            case 2:
            case 3: {
                auto t = std::make_unique<Both>();
                t->blocks = r.target == 3;
                calls = &t->calls;
                node = std::move(t);
                break;
            }
            default:
                node = std::make_unique<engine::Node2D>("Prop");
                // A bare node has no list of its own; this one stays empty, so the check at the
                // end works for every row.
                calls = &none;
                break;
        }
        engine::Node2D* target = tree.root()->add_child(std::move(node));
        // Being fireproof is membership of a group, not a type, so any of the targets can have it.
        // It matters only to blows marked SPARED: the burst passes over, the arrow still lands.
        if (r.fireproof) target->add_to_group(Groups::FIREPROOF);
        EXPECT_EQ(strike(target, r.blow), r.result);
        // An empty call string means that no call at all may have been recorded, not one call with
        // empty text.
        EXPECT_EQ(*calls, r.call[0] ? std::vector<std::string>{r.call} : std::vector<std::string>{});
    }
}

TEST(HitProtocol, HitboxStrikesItsParentAndNullIsPassedOver) {
    engine::SceneTree tree;
    auto* owner = tree.root()->make_child<Both>();
    auto* hitbox = owner->make_child<engine::Area2D>("Hitbox");
    // The hitbox takes no hits itself; the blow goes to its parent, under the same choice of
    // operation as a direct strike.
    EXPECT_EQ(strike_hitbox(hitbox, {2, {5, 5}, HitKind::MELEE}), StrikeResult::LANDED);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"ex 2 melee"});
    EXPECT_EQ(strike(nullptr, {2, {}, HitKind::MELEE}), StrikeResult::PASSED_OVER);
    EXPECT_EQ(strike_hitbox(nullptr, {2, {}, HitKind::MELEE}), StrikeResult::PASSED_OVER);
    EXPECT_FALSE(shove(owner, {10, 0}));  // answers no shove: nothing happens
}

TEST(HitProtocol, KillKindIsTheLastKindBearingHit) {
    engine::SceneTree tree;
    auto* a = tree.root()->make_child<Enemy>();
    strike(a, {1, {}, HitKind::ARROW});
    strike(a, {1, {}, HitKind::ENV, StrikeWith::PLAIN_ONLY, Fireproof::SPARED});  // a pool finishes it
    // The arrow sets the kind and the plain blow after it does not overwrite it with env, although
    // its Strike names ENV.
    EXPECT_EQ(a->record.id(), "arrow");

    auto* b = tree.root()->make_child<Enemy>();
    strike(b, {1, {}, HitKind::ENV, StrikeWith::PLAIN_ONLY});
    // Nothing has been recorded here, so env is what an untouched record answers.
    EXPECT_EQ(b->record.id(), "env");
}

TEST(HitProtocol, EnemyDeathEventsComeInOrder) {
    // announce_enemy_death is given no event object, so the service has to be in place, with its
    // listeners connected, before the call.
    ScopedService<Events> events;
    // One list for all three signals, so that their order relative to each other is checked as
    // well.
    std::vector<std::string> heard;
    events->enemy_killed_by.connect(
        [&](int p, const std::string& k, Vector2) { heard.push_back("killed_by " + std::to_string(p) + " " + k); });
    events->enemy_killed.connect([&](int p) { heard.push_back("killed " + std::to_string(p)); });
    events->enemy_slain.connect(
        [&](const std::string& a, const std::string& k, Vector2) { heard.push_back("slain " + a + " " + k); });
    announce_enemy_death(300, "caster", HitKind::FIRE, {1, 2});
    EXPECT_EQ(heard, (std::vector<std::string>{"killed_by 300 fire", "killed 300", "slain caster fire"}));
}

TEST(HitProtocol, IdsAndKillerKeys) {
    // Listed in the order of the HitKind values, since the loop casts the index to the enum. A new
    // kind needs its id here at the same position, or the loop reads past the end.
    const char* ids[] = {"melee", "arrow", "fire", "blast", "trample", "waterhammer", "shepherd", "zhiyan", "env"};
    for (size_t i = 0; i < HIT_KINDS.size(); ++i) EXPECT_EQ(hit_kind_id(static_cast<HitKind>(i)), ids[i]);
    EXPECT_EQ(DeathTag::killer_key(DeathTag::ACOLYTE_LUNGE), "GAMEPLAY_KILLER_ACOLYTE_LUNGE");
    EXPECT_EQ(DeathTag::killer_key(DeathTag::KILLING_FLOOR), "GAMEPLAY_KILLER_KILLING_FLOOR");
}
