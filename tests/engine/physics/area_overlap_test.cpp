// An area works out its overlaps again only when it, or something near it, changed. Whatever
// is edited, its lists after each step must be what a look at every object finds, and its
// signals the difference from the step before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics_fixture.hpp"

using namespace physics_test;

namespace {

// Everything here is an axis-aligned box of `size` at the node's global position (plus the
// shape's own offset): two overlap when they share more than an edge.
Rect2 box_of(const CollisionShape2D* s) {
    Vector2 half = s->shape()->half_extents();
    Vector2 c = static_cast<const Node2D*>(s->parent())->global_position() + s->position();
    return {c - half, half * 2.0f};
}

bool boxes_overlap(const Rect2& a, const Rect2& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
        a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

bool live_shape(const CollisionShape2D* s) { return s->shape().has_value() && !s->is_disabled(); }

// What `area` overlaps, worked out from every object: bodies, then areas, each in joining order.
std::vector<std::string> oracle(Area2D* area, const std::vector<CollisionObject2D*>& joined) {
    std::vector<std::string> out;
    if (!area->is_monitoring() || area->collision_mask() == 0) return out;
    std::vector<CollisionObject2D*> order = joined;
    std::stable_partition(order.begin(), order.end(), [](CollisionObject2D* o) { return !o->is_area(); });
    for (CollisionObject2D* o : order) {
        if (o == area || !o->is_inside_tree() || (o->collision_layer() & area->collision_mask()) == 0) continue;
        if (auto* other = dynamic_cast<Area2D*>(o); other && !other->is_monitorable()) continue;
        bool hit = false;
        for (CollisionShape2D* mine : area->shape_nodes())
            for (CollisionShape2D* theirs : o->shape_nodes())
                hit = hit || (live_shape(mine) && live_shape(theirs) && boxes_overlap(box_of(mine), box_of(theirs)));
        if (hit) out.push_back(o->name());
    }
    return out;
}

std::vector<std::string> listed(const Area2D* area) {
    std::vector<std::string> out;
    for (auto* b : area->overlapping_bodies()) out.push_back(b->name());
    for (auto* a : area->overlapping_areas()) out.push_back(a->name());
    return out;
}

}  // namespace

TEST(AreaOverlaps, ListsMatchALookAtEverythingAfterEveryEdit) {
    Fixture f;
    std::vector<CollisionObject2D*> joined;
    std::vector<std::string> journal;
    auto area = [&](const std::string& name, Rect2 r, uint32_t layer, uint32_t mask) {
        auto* a = f.level->make_child<Area2D>(name);
        a->set_collision_layer(layer);
        a->set_collision_mask(mask);
        a->set_position(r.center());
        a->add_shape(Shape2D::rectangle(r.size));
        a->body_entered.connect(a, [&journal, name](PhysicsBody2D* b) { journal.push_back(name + " +" + b->name()); });
        a->body_exited.connect(a, [&journal, name](PhysicsBody2D* b) { journal.push_back(name + " -" + b->name()); });
        a->area_entered.connect(a, [&journal, name](Area2D* o) { journal.push_back(name + " +" + o->name()); });
        a->area_exited.connect(a, [&journal, name](Area2D* o) { journal.push_back(name + " -" + o->name()); });
        joined.push_back(a);
        return a;
    };
    // Still zones, a moving hitbox, bodies on and off the masks, one body held by a carrier.
    Area2D* pool = area("pool", {0, 0, 200, 100}, 0, 2);
    Area2D* gate = area("gate", {300, 0, 40, 100}, 0, 2 | 4);
    Area2D* far_zone = area("far", {2000, 0, 100, 100}, 0, 2);
    Area2D* hitbox = area("hitbox", {-100, 40, 20, 20}, 4, 0);
    auto body = [&](const std::string& name, Node* parent, Vector2 at, uint32_t layer) {
        auto* b = parent->make_child<StaticBody2D>(name);
        b->set_collision_layer(layer);
        b->set_position(at);
        b->add_shape(Shape2D::rectangle({10, 10}));
        joined.push_back(b);
        return b;
    };
    StaticBody2D* a = body("a", f.level, {-50, 50}, 2);
    StaticBody2D* b = body("b", f.level, {250, 50}, 2);
    StaticBody2D* c = body("c", f.level, {100, 50}, 1);  // off every mask until it changes layer
    auto* carrier = f.level->make_child<Node2D>("carrier");
    body("held", carrier, {0, 0}, 2);
    carrier->set_position({-300, 50});
    Area2D* sleeper = area("sleeper", {500, 0, 100, 100}, 0, 2);

    std::vector<std::vector<std::string>> before;
    std::unique_ptr<Node> gone;  // a body taken out of the tree
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // clang-format off
    const Edit edits[] = {
        {"nothing", [] {}},
        {"a body walks into the pool", [&] { a->set_position({20, 50}); }},
        {"it walks on inside", [&] { a->set_position({60, 50}); }},
        {"the hitbox swings into the pool and the gate", [&] { hitbox->set_position({300, 50}); }},
        {"a carrier brings its body into the pool", [&] { carrier->set_position({150, 50}); }},
        {"the hitbox can no longer be found", [&] { hitbox->set_monitorable(false); }},
        {"and again can", [&] { hitbox->set_monitorable(true); }},
        {"a body still in the pool changes layer", [&] { c->set_collision_layer(2); }},
        {"the pool stops looking", [&] { pool->set_monitoring(false); }},
        {"and looks again", [&] { pool->set_monitoring(true); }},
        {"the gate no longer sees hitboxes", [&] { gate->set_collision_mask(2); }},
        {"a shape switched off", [&] { a->shape_nodes()[0]->set_disabled(true); }},
        {"and on", [&] { a->shape_nodes()[0]->set_disabled(false); }},
        {"a shape moved within its body", [&] { b->shape_nodes()[0]->set_position({60, 0}); }},
        {"a body leaves the tree", [&] { gone = f.level->remove_child(c); }},
        {"a new body arrives in the far zone", [&] { body("d", f.level, {2050, 50}, 2); }},
        {"the sleeper stops running", [&] { sleeper->set_process_mode(ProcessMode::DISABLED); }},
        {"a body walks into it while it sleeps", [&] { a->set_position({550, 50}); }},
        {"it wakes", [&] { sleeper->set_process_mode(ProcessMode::INHERIT); }},
        {"the far zone moves onto the gate", [&] { far_zone->set_position({310, 50}); }},
        {"everything leaves", [&] {
             for (Node2D* n : std::initializer_list<Node2D*>{a, b, carrier, hitbox}) n->set_position({-5000, 0});
         }},
    };
    // clang-format on
    f.step();
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        std::vector<Area2D*> areas{pool, gate, far_zone, hitbox, sleeper};
        before.clear();
        for (Area2D* ar : areas) before.push_back(listed(ar));
        e.apply();
        f.tree.flush_end_of_frame();  // the area switches take effect here
        journal.clear();
        f.step();
        std::vector<std::string> want_journal;
        for (size_t i = 0; i < areas.size(); ++i) {
            Area2D* ar = areas[i];
            if (!ar->can_process()) {
                EXPECT_EQ(listed(ar), before[i]) << ar->name() << " stands still while it does not run";
                continue;
            }
            std::vector<std::string> want = oracle(ar, joined);
            EXPECT_EQ(listed(ar), want) << ar->name();
            // Area by area in joining order: exits, then entries (bodies before areas in each,
            // as both lists already stand).
            const std::string& n = ar->name();
            // What left the tree is dropped from the lists without a word.
            auto inside = [&](const std::string& o) {
                return std::any_of(joined.begin(), joined.end(),
                                   [&](CollisionObject2D* j) { return j->name() == o && j->is_inside_tree(); });
            };
            for (const std::string& o : before[i])
                if (inside(o) && std::find(want.begin(), want.end(), o) == want.end())
                    want_journal.push_back(n + " -" + o);
            for (const std::string& o : want)
                if (std::find(before[i].begin(), before[i].end(), o) == before[i].end())
                    want_journal.push_back(n + " +" + o);
        }
        EXPECT_EQ(journal, want_journal);
    }
}
