/*
 * Steps a small physics world and compares the overlaps Area2D reports with a journal of expected
 * signals. The zone helper builds areas that write lines such as "water +a", and box builds the
 * bodies moved in and out of them. Signals come with a physics step, while the monitoring and
 * monitorable switches wait for the end of the frame, so some tests flush the tree before they
 * step or query.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.hpp"

using namespace physics_test;

namespace {

// A trigger zone that writes what it hears into a journal.
Area2D* zone(Fixture& f, const std::string& name, Rect2 r, uint32_t mask, std::vector<std::string>* journal) {
    auto* a = f.level->make_child<Area2D>(name);
    // On no layer, so no mask matches it: overlapping zones such as water and den do not report
    // each other.
    a->set_collision_layer(0);
    a->set_collision_mask(mask);
    a->add_shape(Shape2D::rectangle(r.size), r.center());
    // The listener outlives this call, so it copies the name and the journal pointer; the journal
    // itself must live as long as signals can fire.
    a->body_entered.connect(a, [=](PhysicsBody2D* b) { journal->push_back(name + " +" + b->name()); });
    a->body_exited.connect(a, [=](PhysicsBody2D* b) { journal->push_back(name + " -" + b->name()); });
    a->area_entered.connect(a, [=](Area2D* o) { journal->push_back(name + " +" + o->name()); });
    a->area_exited.connect(a, [=](Area2D* o) { journal->push_back(name + " -" + o->name()); });
    return a;
}

StaticBody2D* box(Fixture& f, const std::string& name, Vector2 at, uint32_t layer) {
    auto* b = f.level->make_child<StaticBody2D>(name);
    b->set_collision_layer(layer);
    b->set_position(at);
    b->add_shape(Shape2D::rectangle({10, 10}));
    return b;
}

using Journal = std::vector<std::string>;

}  // namespace

TEST(Area2D, EntersAndExitsInJoiningOrderOncePerStep) {
    Fixture f;
    Journal j;
    Area2D* water = zone(f, "water", {0, 0, 100, 100}, 2, &j);
    Area2D* den = zone(f, "den", {50, 0, 100, 100}, 2, &j);
    StaticBody2D* a = box(f, "a", {-50, 50}, 2);
    StaticBody2D* b = box(f, "b", {-50, 50}, 2);
    box(f, "terrain", {60, 50}, 1);  // not on the mask
    f.step();
    EXPECT_TRUE(j.empty());
    b->set_position({75, 50});  // joined second, moved first: still reported second
    a->set_position({75, 50});
    f.step();
    // At x 75 both bodies span 70 to 80, inside water (0 to 100) and den (50 to 150). Zones report
    // in joining order, and so do the bodies within each.
    EXPECT_EQ(j, (Journal{"water +a", "water +b", "den +a", "den +b"}));
    EXPECT_EQ(water->overlapping_bodies(), (std::vector<PhysicsBody2D*>{a, b}));
    j.clear();
    f.step(3);
    EXPECT_TRUE(j.empty());
    a->set_position({125, 50});  // out of the water, still in the den
    f.step();
    EXPECT_EQ(j, (Journal{"water -a"}));
    EXPECT_TRUE(den->overlaps_body(a));
    // Touching an edge is not overlapping.
    j.clear();
    // b now spans x -10 to 0 and shares only the line x = 0 with the water.
    b->set_position({-5, 50});
    f.step();
    EXPECT_EQ(j, (Journal{"water -b", "den -b"}));
}

TEST(Area2D, TogglesTakeEffectAtTheEndOfTheFrameInOrder) {
    Fixture f;
    Journal j;
    Area2D* zone_a = zone(f, "zone", {0, 0, 100, 100}, 2 | 4, &j);
    auto* hitbox = f.level->make_child<Area2D>("hitbox");
    hitbox->set_collision_layer(4);
    hitbox->set_collision_mask(0);
    hitbox->set_position({50, 50});
    hitbox->add_shape(Shape2D::rectangle({10, 10}));
    box(f, "hero", {50, 50}, 2);
    f.step();
    // The hitbox joined before the hero, yet comes second: bodies are reported before areas.
    EXPECT_EQ(j, (Journal{"zone +hero", "zone +hitbox"}));

    struct Row {
        const char* name;
        std::function<void()> toggles;
        Journal next_step;
    };
    // clang-format off
    const Row rows[] = {
        {"off then on in one frame: nothing changes",
         [&] { zone_a->set_monitoring(false); zone_a->set_monitoring(true); }, {}},
        {"undetectable: the hitbox leaves", [&] { hitbox->set_monitorable(false); }, {"zone -hitbox"}},
        {"detectable again", [&] { hitbox->set_monitorable(true); }, {"zone +hitbox"}},
        {"monitoring off: everything leaves", [&] { zone_a->set_monitoring(false); }, {"zone -hero", "zone -hitbox"}},
        {"on again", [&] { zone_a->set_monitoring(true); }, {"zone +hero", "zone +hitbox"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Rows build on each other: the switches and overlaps one row leaves are the next one's
        // start.
        j.clear();
        bool seen_before = false, seen_after = false;
        bool monitoring = zone_a->is_monitoring(), monitorable = hitbox->is_monitorable();
        // Queued ahead of the toggles, this probe must still see the old values during the flush,
        // which shows that the switches keep their place among deferred calls. It refers to locals
        // of this pass, so the flush must come before the pass ends.
        f.tree.call_deferred(
            [&] { seen_before = zone_a->is_monitoring() == monitoring && hitbox->is_monitorable() == monitorable; });
        r.toggles();
        EXPECT_EQ(zone_a->is_monitoring(), monitoring);  // not yet
        f.tree.call_deferred([&] { seen_after = true; });
        f.tree.flush_end_of_frame();
        EXPECT_TRUE(seen_before);  // queued earlier, ran earlier
        EXPECT_TRUE(seen_after);
        EXPECT_TRUE(j.empty());  // signals come with the next physics step
        f.step();
        EXPECT_EQ(j, r.next_step);
    }
}

TEST(Area2D, UndetectableAreaIsFoundByNoQuery) {
    Fixture f;
    auto* hitbox = f.level->make_child<Area2D>("Hitbox");
    hitbox->set_collision_layer(4);
    hitbox->add_shape(Shape2D::rectangle({20, 20}), {50, 50});
    ShapeQuery melee{Shape2D::rectangle({40, 40}), Transform2D::make({50, 50}, 0, {1, 1}), 4, false, true, 8, {}};
    RayQuery shot{{0, 50}, {100, 50}, 4, false, true, false, {}};
    // Queries need no step first. The melee box covers 30 to 70 and the ray runs along y 50, both
    // meeting the hitbox at 40 to 60.
    EXPECT_EQ(f.world().intersect_shape(melee).size(), 1u);
    EXPECT_TRUE(f.world().intersect_ray(shot));
    hitbox->set_monitorable(false);
    f.tree.flush_end_of_frame();
    EXPECT_TRUE(f.world().intersect_shape(melee).empty());
    EXPECT_FALSE(f.world().intersect_ray(shot));
}

// Listeners free things in the middle of the signals: the freed never hear or get touched.
TEST(Area2D, ListenersMayFreeAnythingDuringSignals) {
    Fixture f;
    Journal j;
    Area2D* first = zone(f, "first", {0, 0, 100, 100}, 2, &j);
    Area2D* second = zone(f, "second", {0, 0, 100, 100}, 2, &j);
    StaticBody2D* a = box(f, "a", {-50, 50}, 2);
    StaticBody2D* b = box(f, "b", {-50, 50}, 2);
    // The first zone destroys the second zone and body b at once (not deferred), and frees a
    // at the end of the frame.
    first->body_entered.connect(first, [&](PhysicsBody2D* body) {
        if (body != a) return;
        a->queue_free();
        // remove_child hands over ownership, so reset destroys the node on the spot, while this
        // step would still have b and the second zone to report.
        f.level->remove_child(second).reset();
        f.level->remove_child(b).reset();
    });
    a->set_position({50, 50});
    b->set_position({50, 50});
    f.step();
    EXPECT_EQ(j, (Journal{"first +a"}));
    EXPECT_TRUE(first->overlapping_bodies().empty());
    j.clear();
    // Being freed is not an exit: no "first -a" or "first -b" follows.
    f.step();
    EXPECT_TRUE(j.empty());
}
