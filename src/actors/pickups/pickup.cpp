/*
 * Runs a token from its drop until it is taken or its time is up. drop fills in the token and
 * queues it for the tree; _ready places it and builds its parts. Each physics step then ages it
 * and does one thing: pull it towards a hero in range, else bob it at rest, else let it fall.
 * Contact and the pull both end in collect, whose flag keeps the grant to one. The picture is
 * drawn from a table of looks keyed by kind.
 */
#include "src/actors/pickups/pickup.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/canvas.hpp"
#include "services/events.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/deferred_add.hpp"
#include "src/lib/palette.hpp"

using engine::Vector2;

namespace {

const std::vector<Vector2> DEFAULT_GLYPH = {{-1, -5}, {1, -5}, {4, 0}, {2, 4}, {-2, 4}, {-4, 0}};

// Built on first use and unchanged afterwards, so the reference each badge keeps to its row stays
// valid. The catch-all row has to stay last, since look_for falls back on the end of the table.
const std::vector<PickupBadge::Look>& looks() {
    static const std::vector<PickupBadge::Look> rows = {
        {"naphtha", Palette::OXBLOOD, Palette::FLAME, {{0, -4}, {3, 0}, {2, 4}, {-2, 4}, {-3, 0}}},
        {"rain", Palette::LEATHER, Palette::GOLD, {{-4, -4}, {0, 0}, {4, -4}, {4, -1}, {0, 4}, {-4, -1}}},
        {"spara", Palette::LAPIS, Palette::GOLD_LIGHT, {{-4, -4}, {4, -4}, {4, 1}, {0, 5}, {-4, 1}}},
        {"pots", Palette::LEATHER, Palette::SAFFRON, DEFAULT_GLYPH},
        {"waterhammer", Palette::LAPIS, Palette::TURQUOISE, {{-5, -4}, {2, -2}, {5, 0}, {2, 2}, {-5, 4}, {-2, 0}}},
        {"glandes", Palette::LEATHER, Palette::GOLD_LIGHT, {{-3, -2}, {0, -5}, {3, -2}, {3, 2}, {0, 5}, {-3, 2}}},
        {"whistle", Palette::LEATHER, Palette::GOLD, {{-5, -1}, {0, -2}, {5, -5}, {5, 5}, {0, 2}, {-5, 1}}},  // a horn
        {"", Palette::LEATHER, Palette::GOLD, DEFAULT_GLYPH},  // any other kind
    };
    return rows;
}

}  // namespace

const PickupBadge::Look& PickupBadge::look_for(std::string_view kind) {
    for (const Look& row : looks())
        if (row.kind == kind) return row;
    return looks().back();
}

PickupBadge::PickupBadge(std::string_view kind) : engine::Node2D("Picture"), _look(look_for(kind)) {}

void PickupBadge::_draw(engine::Canvas& canvas) {
    // The frame is 14 px square and the plate over it 12, which leaves a 1 px rim showing.
    canvas.draw_polygon({{-7, -7}, {7, -7}, {7, 7}, {-7, 7}}, {Palette::INK});
    canvas.draw_polygon({{-6, -6}, {6, -6}, {6, 6}, {-6, 6}}, {_look.body});
    canvas.draw_polygon(_look.glyph, {_look.mark});
}

Pickup* Pickup::drop(engine::Node* parent, Vector2 at, std::string_view kind, Vector2 toss, Lifetime lifetime) {
    if (!parent) return nullptr;
    auto token = std::make_unique<Pickup>();
    token->kind = std::string(kind);
    token->velocity = toss;
    // The token joins the tree only at the end of the frame, so the point is kept here for _ready
    // to apply.
    token->_spawn_point = at;
    token->_permanent = lifetime == Lifetime::FOREVER;
    return add_child_at_frame_end(parent, std::move(token));
}

Pickup::Pickup() : engine::Area2D("Pickup") {}

void Pickup::_ready() {
    set_global_position(_spawn_point);
    set_collision_layer(CollisionLayers::PICKUP);
    set_collision_mask(CollisionLayers::PLAYER);
    add_shape(engine::Shape2D::circle(RADIUS), {}, "Contact");
    _picture = make_child<PickupBadge>(kind);
    body_entered.connect(this, [this](engine::PhysicsBody2D* body) {
        if (body && body->is_in_group(Groups::PLAYER)) collect(body);
    });
}

void Pickup::_physics_process(double delta) {
    // A token already taken or expired does nothing more while it waits to be freed.
    if (_taken || _expired) return;
    const float dt = static_cast<float>(delta);
    _clock += dt;
    _age += dt;
    if (!_permanent) {
        if (_age > LIFETIME) {
            _expired = true;
            queue_free();
            return;
        }
        // Blinking starts once the age passes 22 s: in each 0.24 s period the picture shows for
        // 0.14 s and hides for 0.10 s.
        if (_age > LIFETIME - BLINK_TAIL) _picture->set_visible(std::fmod(_age, BLINK_PERIOD) < BLINK_SHOWN);
    }
    if (auto* hero = dynamic_cast<engine::Node2D*>(tree()->first_in_group(Groups::PLAYER))) {
        const Vector2 d = hero->global_position() + HERO_PULL_POINT - global_position();
        if (d.length() < MAGNET_RANGE) {
            // Clearing rest lets a token that the hero pulls away and then outruns fall again;
            // landing zeroed its velocity, so it starts from a standstill.
            _resting = false;
            translate(d.normalized() * MAGNET_SPEED * dt);
            // d was measured before the move above, so a token that began the step 5 px away is
            // collected in this same step.
            if (d.length() < GRAB_DIST) collect(hero);
            return;
        }
    }
    if (_resting) {
        // Only the picture moves; the token and its contact circle stay at the resting height.
        _picture->set_position({0.0f, BOB_AMPLITUDE * std::sin(_clock * BOB_RATE)});
        return;
    }
    fall(dt);
}

bool Pickup::may_sleep() const { return _permanent && _resting && !_taken && !_expired; }

void Pickup::wake_up(const SleptTime& slept) {
    // Adds each slept step separately, as _physics_process does, so the float sums round the same
    // way and the bob resumes in phase. The age grows too, but a permanent token never expires by
    // it.
    slept.each_step([this](double delta) {
        _clock += static_cast<float>(delta);
        _age += static_cast<float>(delta);
    });
    if (slept.step_count() > 0 && _picture) _picture->set_position({0.0f, BOB_AMPLITUDE * std::sin(_clock * BOB_RATE)});
}

// Tossed tokens pass up through floors and land only on the way down.
void Pickup::fall(float delta) {
    // y points down, so gravity adds to it; the cap limits falling speed only, not an upward toss.
    velocity.y = std::min(velocity.y + GRAVITY * delta, MAX_FALL);
    translate(velocity * delta);
    const Vector2 at = global_position();
    engine::RayQuery ray;
    // Starting 14 px above the centre lets the ray still find a floor whose surface the token has
    // just sunk past.
    ray.from = at - Vector2{0.0f, FLOOR_PROBE_UP};
    ray.to = at + Vector2{0.0f, FLOOR_PROBE_DOWN};
    ray.collision_mask = CollisionLayers::TERRAIN;
    ray.hit_from_inside = true;
    const auto floor = tree()->ext<engine::PhysicsWorld>().intersect_ray(ray);
    if (!floor || velocity.y <= 0.0f) return;
    const float rest_y = floor->position.y - REST_OFFSET;
    // The probe sees a floor before the token reaches it, so a hit alone is no landing. With the
    // floor at y 100 the rest height is 92: a token at 80 keeps falling, one at 93 is set back to
    // 92.
    if (at.y < rest_y) return;
    set_global_position({at.x, rest_y});
    velocity = {};
    _resting = true;
}

void Pickup::collect(engine::Node* hero) {
    if (_taken) return;
    // Set before the grant and the event, so a second contact or a handler that leads back here
    // finds the token taken. The grant comes first, so listeners to the event run after it.
    _taken = true;
    if (auto* receiver = answers<GrantReceiver>(hero)) receiver->grant(kind);
    if (Events* bus = Events::instance()) bus->pickup_collected.emit(kind, global_position());
    queue_free();
}
