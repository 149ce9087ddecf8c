/*
 * These tests build small levels from the shared fixture and check what the physics world's ray
 * and shape queries report, how a rigid body comes to rest, and whether objects are found after
 * code has moved them. Tests fill the level first, then ask the world through query structs whose
 * masks are matched against each object's collision layer. Expected points are worked out from
 * rectangle edges in pixels, with y growing downwards, so an upward normal is {0, -1}. Several
 * tests change one query or one node again and again, so the order of their lines matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/rigid_body_2d.hpp"
#include "physics_fixture.hpp"

using namespace physics_test;

namespace {
// The layer is what queries select on: a query finds this area only if its mask shares a bit with
// it. The area's own mask of 16 has no part in that match.
Area2D* hitbox(Fixture& f, const char* name, Vector2 at, uint32_t layer = 4) {
    auto* a = f.level->make_child<Area2D>(name);
    a->set_collision_layer(layer);
    a->set_collision_mask(16);
    a->set_position(at);
    a->add_shape(Shape2D::rectangle({10, 10}), {}, "HitShape");
    return a;
}
}  // namespace

TEST(PhysicsWorld, RayHitsNearestFaceWithPointAndNormal) {
    Fixture f;
    f.solid({0, 100, 200, 16});
    f.solid({150, 0, 16, 100});
    struct Row {
        const char* name;
        Vector2 from, to;
        bool hit;
        Vector2 point, normal;
    };
    // The floor covers y 100 to 116 and the wall x 150 to 166. A ray ending at y 99 stops one
    // pixel short and misses, while one that starts exactly on y 100 and heads into the floor
    // counts as a hit. A ray running along y 100 only grazes the edge and hits nothing; it ends at
    // x 140, before the wall can matter.
    const Row rows[] = {
        {"down onto the floor", {40, 60}, {40, 140}, true, {40, 100}, {0, -1}},
        {"forward into the wall", {100, 50}, {200, 50}, true, {150, 50}, {-1, 0}},
        {"short of the floor", {40, 60}, {40, 99}, false, {}, {}},
        {"starting on the surface", {40, 100}, {40, 110}, true, {40, 100}, {0, -1}},
        {"along the floor's top edge", {0, 100}, {140, 100}, false, {}, {}},
        {"long ray across many cells", {-500, 50}, {1000, 50}, true, {150, 50}, {-1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto hit = f.world().intersect_ray({r.from, r.to, 1, true, false, false, {}});
        ASSERT_EQ(hit.has_value(), r.hit);
        if (!hit) continue;
        EXPECT_NEAR(hit->position.x, r.point.x, 1e-3f);
        EXPECT_NEAR(hit->position.y, r.point.y, 1e-3f);
        EXPECT_EQ(hit->normal, r.normal);
        EXPECT_EQ(hit->collider, f.terrain);
    }
}

TEST(PhysicsWorld, RayFromInsideOnlyWhenAsked) {
    Fixture f;
    f.solid({0, 100, 200, 16});  // the token has sunk into this one
    f.solid({0, 130, 200, 16});
    // The ray starts at y 105, inside the first slab (y 100 to 116), with hit_from_inside off.
    // That slab is then ignored and the hit is the top of the second one, at y 130.
    RayQuery q{{40, 105}, {40, 140}, 1, true, false, false, {}};
    auto passing = f.world().intersect_ray(q);
    ASSERT_TRUE(passing);
    EXPECT_EQ(passing->position, Vector2(40, 130));  // passed out through the first
    q.hit_from_inside = true;
    auto inside = f.world().intersect_ray(q);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->position, Vector2(40, 105));
    // The ray crossed no face to get this hit, so the position is its own start and the normal is
    // zero.
    EXPECT_EQ(inside->normal, Vector2(0, 0));
    // Excluded bodies and other layers are not hit.
    q.exclude = {f.terrain->object_id()};
    // Both slabs are shapes of the one terrain body, so excluding that single id removes them
    // both.
    EXPECT_FALSE(f.world().intersect_ray(q));
    // The exclusion has to go first, or the next miss would not show that the mask alone rejects
    // the terrain.
    q.exclude.clear();
    q.collision_mask = 2;
    EXPECT_FALSE(f.world().intersect_ray(q));
}

TEST(PhysicsWorld, ShapeQueryFiltersByMaskAndKeepsJoiningOrder) {
    Fixture f;
    std::vector<Area2D*> boxes;
    const char* names[] = {"h0", "h1", "h2", "h3", "h4"};
    // The boxes join from h4 down to h0 while their x runs from 54 down to 50. The expected lists
    // therefore follow joining order, and a result sorted by name or by x would fail.
    for (int i = 4; i >= 0; --i) boxes.insert(boxes.begin(), hitbox(f, names[i], {50.0f + i, 50}));
    hitbox(f, "pickup", {50, 50}, 32);
    auto* body = f.level->make_child<StaticBody2D>("body");  // a body on the hitbox layer
    body->set_collision_layer(4);
    body->add_shape(Shape2D::rectangle({10, 10}), {50, 50});
    hitbox(f, "far", {200, 50});

    struct Row {
        const char* name;
        uint32_t mask;
        bool bodies, areas;
        int max;
        std::vector<std::string> found;
    };
    const Row rows[] = {
        {"areas on 4, at most 3: the first three to join", 4, false, true, 3, {"h4", "h3", "h2"}},
        {"areas on 4, room for all", 4, false, true, 16, {"h4", "h3", "h2", "h1", "h0"}},
        {"pickups only", 32, false, true, 8, {"pickup"}},
        {"bodies only", 4, true, false, 8, {"body"}},
        {"no room", 4, true, true, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The probe covers x 40 to 70 and y 40 to 60, so it overlaps the five boxes, the pickup
        // and the body; mask, kind and max alone decide what comes back. The far box starts at x
        // 195 and stays out.
        ShapeQuery q{
            Shape2D::rectangle({30, 20}), Transform2D::make({55, 50}, 0, {1, 1}), r.mask, r.bodies, r.areas, r.max, {}};
        std::vector<std::string> got;
        for (const ShapeHit& h : f.world().intersect_shape(q)) got.push_back(h.collider->name());
        EXPECT_EQ(got, r.found);
    }
    // A circle (the pot's burst) reaches only what its round edge covers.
    ShapeQuery burst{Shape2D::circle(36), Transform2D::make({232, 82}, 0, {1, 1}), 4, false, true, 16, {}};
    // The near corner of the far box is {205, 55}, 27 px from the centre on both axes. The
    // circle's bounding square would overlap the box, so an empty result proves the round edge is
    // tested.
    EXPECT_TRUE(f.world().intersect_shape(burst).empty());  // the far box's corner is 38.2 px away
    burst.transform.origin = {229, 79};                     // 33.9 px
    EXPECT_EQ(f.world().intersect_shape(burst).size(), 1u);
}

// A shard thrown up and sideways bounces, slides to a stop, stops spinning and sleeps on the floor;
// it wakes and falls when the floor goes.
TEST(RigidBody2D, DebrisSettlesAndSleeps) {
    Fixture f;
    CollisionShape2D* floor = f.solid({0, 100, 400, 16});
    f.solid({0, 300, 400, 16});
    auto* hero = f.walker({60, 81});  // debris never meets characters
    auto shard = std::make_unique<RigidBody2D>("Shard");
    // With layer 0 no mask can match the shard, so nothing finds it, while its own mask of 1 still
    // lets it land on the terrain.
    shard->set_collision_layer(0);
    shard->set_collision_mask(1);
    shard->set_gravity_scale(1.1f);
    shard->set_bounce(0.25f);
    shard->set_friction(0.9f);
    shard->add_shape(Shape2D::rectangle({3, 3}));
    shard->set_position({50, 90});
    shard->set_linear_velocity({90, -150});
    shard->set_angular_velocity(9);
    RigidBody2D* s = f.level->add_child(std::move(shard));
    // Up is smaller y, so the highest point is the minimum seen over the steps.
    float highest = 90;
    for (int i = 0; i < 20; ++i) {
        f.step();
        highest = std::min(highest, s->global_position().y);
    }
    EXPECT_LT(highest, 85.0f);
    f.step(100);
    ASSERT_TRUE(s->is_sleeping());
    // Half the shard's size is 1.5, so this holds only if it lies flat. Balanced on a corner, its
    // centre would be about 2.1 px above the floor, well outside the tolerance.
    EXPECT_NEAR(s->global_position().y + 1.5f, 100.0f, 0.02f);
    Vector2 rest = s->global_position();
    float turned = s->rotation();
    f.step(30);
    // The comparison is exact on purpose: a sleeping body must not creep at all, not even by
    // rounding.
    EXPECT_EQ(s->global_position(), rest);
    EXPECT_EQ(s->rotation(), turned);
    EXPECT_EQ(hero->global_position().y, 81.0f);
    // Only the upper floor's shape is switched off; the shard itself is not touched, so losing its
    // support has to be what wakes it.
    floor->set_disabled(true);
    f.step(150);
    EXPECT_TRUE(s->is_sleeping());
    EXPECT_NEAR(s->global_position().y + 1.5f, 300.0f, 0.02f);
}

// Nodes move by code all through a frame; the world catches up at each physics step.
TEST(PhysicsWorld, FollowsNodesMovedAndResizedByCode) {
    Fixture f;
    auto* gate = f.level->make_child<StaticBody2D>("Gate");
    CollisionShape2D* bar = gate->add_shape(Shape2D::rectangle({16, 48}), {0, 24});
    RayQuery q{{0, 30}, {100, 30}, 1, true, false, false, {}};
    // The bar spans x -8 to 8, so the ray starts inside it and passes out without a hit.
    EXPECT_FALSE(f.world().intersect_ray(q));
    gate->set_position({50, 0});  // moved outside any step: queries look again
    auto hit = f.world().intersect_ray(q);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position.x, 42.0f);
    gate->set_scale({2, 1});  // scale widens the shape
    // The 16 px bar is now 32 px wide around x 50, so its left face is at 50 - 16 = 34. With the 4
    // px shape below, the same scale gives 8 px and a face at 46.
    EXPECT_EQ(f.world().intersect_ray(q)->position.x, 34.0f);
    bar->set_shape(Shape2D::rectangle({4, 48}));
    EXPECT_EQ(f.world().intersect_ray(q)->position.x, 46.0f);
    gate->set_collision_layer(0);
    EXPECT_FALSE(f.world().intersect_ray(q));
    // Freed: gone from the world.
    gate->set_collision_layer(1);
    // The layer is back to 1 by now, so the miss that follows can only come from the freeing,
    // which takes effect at the end-of-frame flush.
    gate->queue_free();
    f.tree.flush_end_of_frame();
    EXPECT_FALSE(f.world().intersect_ray(q));
    // The terrain has no shape in this test and still counts as an object.
    EXPECT_EQ(f.world().object_count(), 1u);  // the terrain
}

TEST(PhysicsWorld, ABodyIsFoundWhereItsChainNowPutsIt) {
    // Each step looks again only at what was set since it last looked: every way of moving a
    // body, its shape or an item above it must still be seen.
    Fixture f;
    auto* holder = f.level->make_child<Node2D>("Holder");
    auto* body = holder->make_child<StaticBody2D>("Crate");
    CollisionShape2D* shape = body->add_shape(Shape2D::rectangle({10, 10}), {});
    // Steps first, so that the world has looked since the last change, then drops a 60 px vertical
    // ray through the point.
    auto hit_at = [&](Vector2 p) {
        f.step();
        auto hit = f.world().intersect_ray({p + Vector2{0, -30}, p + Vector2{0, 30}, 1, true, false, false, {}});
        return hit && hit->collider == body;
    };
    ASSERT_TRUE(hit_at({0, 0}));
    // The moves add up from row to row. The level's 100 and the holder's 50 give 150, so placing
    // the body at x 300 leaves it a local x of 150. Doubling the holder then puts the shape at 150
    // + 2 x (150 + 20) = 490. As top level the body's local x counts from the origin, giving 150 +
    // 20 = 170.
    struct Row {
        const char* name;
        std::function<void()> move;
        Vector2 now_at;
    };
    // clang-format off
    const Row rows[] = {
        {"the level moved", [&] { f.level->set_position({100, 0}); }, {100, 0}},
        {"the holder translated", [&] { holder->translate({50, 0}); }, {150, 0}},
        {"the body placed globally", [&] { body->set_global_position({300, 40}); }, {300, 40}},
        {"its shape moved in the body", [&] { shape->set_position({20, 0}); }, {320, 40}},
        {"the holder scaled", [&] { holder->set_scale({2, 2}); }, {490, 80}},
        {"the body made top level", [&] { body->set_top_level(true); }, {170, 40}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.move();
        EXPECT_TRUE(hit_at(r.now_at));
        // Nothing is set during these steps, so they check that an object left alone is not lost.
        f.step(3);  // standing still, it stays found
        EXPECT_TRUE(hit_at(r.now_at));
    }
}
