// The world places an object again only when an item it stands by was set (the items tell it).
// However its transform is set, through itself, a parent, its shape or the top-level switch,
// the next look must find the object where it stands, and no longer where it stood.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "physics_fixture.hpp"

using namespace physics_test;

namespace {

// Whether a small probe at `at` finds `body`.
bool found_at(Fixture& f, Vector2 at, const CollisionObject2D* body) {
    ShapeQuery q{Shape2D::rectangle({2, 2}), Transform2D::make(at, 0, {1, 1}), ALL_LAYERS, true, true, 8, {}};
    for (const ShapeHit& h : f.world().intersect_shape(q))
        if (h.collider == body) return true;
    return false;
}

}  // namespace

TEST(WorldSync, ObjectsAreFoundWhereTheyStandHoweverTheyWereMoved) {
    Fixture f;
    auto* outer = f.level->make_child<Node2D>("outer");
    auto* carrier = outer->make_child<Node2D>("carrier");
    auto* body = carrier->make_child<StaticBody2D>("body");
    CollisionShape2D* shape = body->add_shape(Shape2D::rectangle({10, 10}));
    auto* hitbox = body->make_child<Area2D>("hitbox");  // an object under an object
    CollisionShape2D* hit_shape = hitbox->add_shape(Shape2D::rectangle({6, 6}), {0, -20});
    auto* other = f.level->make_child<Node2D>("other");
    struct Row {
        const char* name;
        std::function<void()> edit;
    };
    // clang-format off
    const Row rows[] = {
        {"the body itself", [&] { body->set_position({100, 0}); }},
        {"its parent", [&] { carrier->set_position({0, 200}); }},
        {"an ancestor further up, turned and scaled",
         [&] {
             outer->set_rotation(0.5f);
             outer->set_scale({2, 2});
         }},
        {"its shape within it", [&] { shape->set_position({30, 0}); }},
        {"the hitbox's shape", [&] { hit_shape->set_position({0, -40}); }},
        {"top level: it stands by itself alone", [&] { body->set_top_level(true); }},
        {"an ancestor moved while it is top level", [&] { outer->set_position({-300, 0}); }},
        {"top level no more", [&] { body->set_top_level(false); }},
        {"a global position", [&] { body->set_global_position({400, 400}); }},
        {"moved to another parent", [&] { body->reparent(other); }},
        {"the new parent moved", [&] { other->set_position({50, -50}); }},
        {"moved by the world's own motion", [&] { body->translate({7, 3}); }},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The world looks once (a step), the edit comes after, the next look must see it.
        f.step();
        Vector2 was = body->to_global(shape->position());
        Vector2 hit_was = hitbox->to_global(hit_shape->position());
        r.edit();
        Vector2 now = body->to_global(shape->position());
        Vector2 hit_now = hitbox->to_global(hit_shape->position());
        EXPECT_TRUE(found_at(f, now, body));
        EXPECT_TRUE(found_at(f, hit_now, hitbox));
        if ((now - was).length() > 12.0f) {
            EXPECT_FALSE(found_at(f, was, body));
        }
        if ((hit_now - hit_was).length() > 8.0f) {
            EXPECT_FALSE(found_at(f, hit_was, hitbox));
        }
        // And inside a step, once the world has looked at its start.
        f.step();
        EXPECT_TRUE(found_at(f, now, body));
    }
}
