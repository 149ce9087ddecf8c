/*
 * Shared pieces for allies that run through the scene: movement, biting, looks and the relaying of
 * kills. Run takes its line from the hero with aim(), after which charge(), head_back() and
 * run_off() each move the ally one step and tell the caller when to change phase. Bites remembers
 * recently bitten targets so that one contact does not count every frame. Look shows sprite strips
 * when the first one exists on disk and painted polygons otherwise, and its animation methods act
 * on whichever was built.
 */
#include "src/actors/allies/ally_kit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Vector2;

// A null hero, or one that is not a Player, counts as facing right.
int AllyKit::facing_of(const engine::Node2D* hero) {
    const auto* player = dynamic_cast<const Player*>(hero);
    return player && player->facing < 0 ? -1 : 1;
}

// Entry lies behind the hero and the turning point ahead of it. For a hero at x 500 facing right,
// with back 300 and overrun 200, the run enters at 200 and turns at 700; facing left, it enters at
// 800 and turns at 300.
void AllyKit::Run::aim(engine::Node2D* from, float back, float overrun) {
    hero = from;
    direction = facing_of(from);
    const Vector2 at = from->global_position();
    entry = {at.x - static_cast<float>(direction) * back, at.y};
    turn_x = at.x + static_cast<float>(direction) * overrun;
}

bool AllyKit::Run::charge(engine::Node2D& self, float speed, float delta) {
    const float x = self.global_position().x + static_cast<float>(direction) * speed * delta;
    self.set_global_position({x, entry.y});
    // The position is not clamped, so the turn may happen up to one step past turn_x. Direction is
    // flipped as true is returned, so the caller should then leave this phase: another charge()
    // would test turn_x from the other side.
    if (direction > 0 ? x < turn_x : x > turn_x) return false;
    direction = -direction;
    return true;
}

std::optional<float> AllyKit::Run::head_back(engine::Node2D& self, float speed, float catch_up, float delta) {
    engine::Node2D* h = hero.get();
    if (!h) return std::nullopt;
    const Vector2 at = self.global_position();
    const Vector2 target = h->global_position();
    const float d = target.x - at.x;
    // Within one pixel the old direction is kept, so the ally does not flip from side to side on
    // top of the hero.
    if (std::abs(d) > 1.0f) direction = d < 0.0f ? -1 : 1;
    self.set_global_position(
        {at.x + static_cast<float>(direction) * speed * delta, at.y + (target.y - at.y) * catch_up * delta});
    // This is the horizontal distance before the step just taken. An empty result means the hero
    // is gone.
    return std::abs(d);
}

bool AllyKit::Run::run_off(engine::Node2D& self, float speed, float fade, float& left, float delta) {
    const Vector2 at = self.global_position();
    self.set_global_position({at.x + static_cast<float>(direction) * speed * delta, at.y});
    left -= delta;
    engine::Color tint = self.modulate();
    // `left` is the caller's countdown. Opacity stays full until it drops below `fade`, which must
    // be positive: with fade 0.5 and 0.25 left, alpha is 0.5.
    tint.a = std::clamp(left / fade, 0.0f, 1.0f);
    self.set_modulate(tint);
    return left <= 0.0f;
}

// Restores place and opacity but not direction, which charge() may have flipped; aim() sets that
// along with the entry used here.
void AllyKit::Run::restart(engine::Node2D& self) const {
    self.set_global_position(entry);
    engine::Color tint = self.modulate();
    tint.a = 1.0f;
    self.set_modulate(tint);
}

engine::Node2D* AllyKit::first_hero(const engine::Node* node) {
    if (!node || !node->tree()) return nullptr;
    return dynamic_cast<engine::Node2D*>(node->tree()->first_in_group(Groups::PLAYER));
}

std::vector<Vector2> AllyKit::box(float x0, float y0, float x1, float y1) {
    // Corners go round the outline in order; swapping two neighbours would make the polygon cross
    // itself.
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<engine::Polygon2D*> AllyKit::paint(engine::Node* into, const std::vector<Part>& parts) {
    std::vector<engine::Polygon2D*> legs;
    if (!into) return legs;
    for (const Part& p : parts) {
        engine::Polygon2D* made = part(into, p);
        // The legs are collected in list order, which trot() uses to swing neighbours in opposite
        // directions.
        if (std::string_view(p.name) == "Leg") legs.push_back(made);
    }
    return legs;
}

engine::Polygon2D* AllyKit::part(engine::Node* into, const Part& part) {
    auto* p = into->make_child<engine::Polygon2D>(part.name);
    p->set_polygon(part.points);
    p->set_color(part.colour);
    return p;
}

engine::Area2D* AllyKit::make_maw(engine::Node* owner, Vector2 size) {
    auto* maw = owner->make_child<engine::Area2D>("Maw");
    // On no layer itself, the maw looks for hitboxes without being found by other areas. Its shape
    // is raised by half its height to stand on the owner's origin: a height of 40 covers y from
    // -40 to 0.
    maw->set_collision_layer(0);
    maw->set_collision_mask(CollisionLayers::HITBOX);
    maw->add_shape(engine::Shape2D::rectangle(size), {0.0f, -size.y * 0.5f});
    return maw;
}

void AllyKit::Bites::tick(float delta) {
    for (auto it = _left.begin(); it != _left.end();) {
        it->second -= delta;
        // erase() returns the next entry, so removing one does not break the loop.
        it = it->second <= 0.0f ? _left.erase(it) : std::next(it);
    }
}

bool AllyKit::Bites::contains(const engine::Node* target) const {
    // Looked up by object id, so a remembered target is neither kept alive nor reached through an
    // old pointer.
    return target && _left.count(target->object_id()) > 0;
}

std::vector<engine::Ref<engine::Node>> AllyKit::Bites::take(const engine::Area2D& maw, float cooldown) {
    std::vector<engine::Ref<engine::Node>> targets;
    for (engine::Area2D* hitbox : maw.overlapping_areas()) {
        engine::Node* target = hitbox->parent();
        if (!target || !target->is_in_group(Groups::ENEMIES) || contains(target)) continue;
        // Entered at once, so an enemy with two overlapping hitboxes is returned a single time,
        // even with a cooldown of zero.
        _left[target->object_id()] = cooldown;
        targets.emplace_back(target);
    }
    return targets;
}

void AllyKit::Look::build(engine::Node2D* owner, const std::vector<Strip>& strips, Vector2 frame, float baseline,
                          const std::vector<Part>& painted) {
    _visual = owner->make_child<engine::Node2D>("Visual");
    _visual->set_scale({RigSpec::art_scale(), RigSpec::art_scale()});
    // The first strip decides between sprite and painted parts. Later strips with no file are left
    // out, and show() falls back to the first animation for them.
    if (!strips.empty() && engine::Files::is_file(engine::Paths::data_path(strips.front().path))) {
        auto frames = std::make_shared<engine::SpriteFrames>();
        for (const Strip& s : strips)
            if (&s == &strips.front() || engine::Files::is_file(engine::Paths::data_path(s.path)))
                SpriteStrips::add_strip(*frames, s.animation, s.path, s.frames, s.fps, true);
        _sprite = _visual->make_child<engine::AnimatedSprite2D>();
        _sprite->set_name("Sprite");
        _sprite->set_sprite_frames(std::move(frames));
        // Centred frames: raised by half their height, so the strip stands on the origin.
        _sprite->set_position({0.0f, -frame.y * 0.5f + baseline});
        _first = strips.front().animation;
        return;
    }
    _legs = paint(_visual, painted);
}

// Mirrors the whole visual through a negative x scale, so sprite and painted parts turn alike.
void AllyKit::Look::face(int direction) {
    if (!_visual) return;
    const float s = RigSpec::art_scale();
    _visual->set_scale({direction >= 0 ? s : -s, s});
}

// Moves painted parts only. With wave 1 and swing 3, even legs go to +3 and odd ones to -3; the
// absolute value lifts the body twice per cycle.
void AllyKit::Look::trot(float elapsed, float rate, float swing, float lift) {
    if (_sprite || !_visual) return;
    const float wave = std::sin(elapsed * rate);
    for (size_t i = 0; i < _legs.size(); ++i)
        _legs[i]->set_position({(i % 2 == 0 ? 1.0f : -1.0f) * wave * swing, 0.0f});
    _visual->set_position({0.0f, -std::abs(wave) * lift});
}

void AllyKit::Look::show(const std::string& animation) {
    if (!_sprite) return;
    const auto& frames = _sprite->sprite_frames();
    const std::string& wanted = frames && frames->has_animation(animation) ? animation : _first;
    // Play is called on a change or after a stop, so asking for the same animation every frame
    // does not restart it.
    if (_sprite->animation() != wanted || !_sprite->is_playing()) _sprite->play(wanted);
}

void AllyKit::relay_kills(engine::Node* owner, std::string_view kind, Events::Event<Vector2> Events::*relay) {
    Events* bus = Events::instance();
    if (!bus) return;
    // The kind is copied into a string because the view's text may be gone by the time an enemy
    // dies. The bus is looked up again when the event fires.
    bus->enemy_killed_by.connect(owner, [kind = std::string(kind), relay](int, const std::string& by, Vector2 where) {
        if (by != kind) return;
        if (Events* b = Events::instance()) (b->*relay).emit(where);
    });
}

void AllyKit::stop_relaying(engine::Node* owner) {
    // Names just the owner, so relays for every kind it registered end together.
    if (Events* bus = Events::instance()) bus->enemy_killed_by.disconnect_owner(owner);
}
