/*
 * Sways a cloth by a sine of its own clock until the first hit, then hands the cloth to a tween
 * that drops, turns and fades it before the node frees itself. _torn divides the two phases: once
 * it is set, _process leaves the rotation alone, so sway and tween never fight over it.
 */
#include "src/levels/props/hanging_banner.hpp"

#include <cmath>

#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"

HangingBanner::HangingBanner() : engine::Node2D("HangingBanner") {}

void HangingBanner::_ready() {
    if (_cloth) return;
    _cloth = make_child<engine::Node2D>("Cloth");
    auto* art = PropKit::strip_sprite(_cloth, "Art", "sway", STRIP, 2, SWAY_FPS, true);
    art->set_position({0.0f, 17.0f});
    art->play("sway");
    _hitbox = PropKit::area(this, "Hitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT, {16, 32}, {0, 16});
}

void HangingBanner::take_hit(int) {
    if (_torn) return;
    _torn = true;
    if (_hitbox) _hitbox->set_monitorable(false);
    if (Events* bus = Events::instance()) bus->banner_torn.emit(global_position());
    // Without a cloth or a tree there is nothing to animate, so the banner goes at once.
    if (!_cloth || !is_inside_tree()) {
        queue_free();
        return;
    }
    engine::Tween* t = create_tween();
    PropKit::rotation(*t, _cloth, engine::deg_to_rad(TORN_DEGREES), FALL_TIME)
        .set_trans(engine::Trans::BACK)
        .set_ease(engine::Ease::IN_OUT);
    t->parallel();
    PropKit::position(*t, _cloth, TORN_AT, FALL_TIME);
    t->parallel();
    // The turn and drop run from 0 to 0.55 s, the fade from 0.2 to 0.75 s; the callback waits for
    // the longest of them.
    PropKit::alpha(*t, _cloth, 0.0f, FALL_TIME).set_delay(FADE_DELAY);
    t->tween_callback([this] { queue_free(); });
}

bool HangingBanner::may_sleep() const { return !_torn; }

void HangingBanner::wake_up(const SleptTime& slept) {
    if (_torn || !_cloth) return;
    _clock += slept.frame_seconds;
    // A zero delta redraws the pose without counting the slept time twice.
    _process(0.0);  // sways the cloth for the clock
}

void HangingBanner::_process(double delta) {
    if (_torn || !_cloth) return;
    _clock += delta;
    _cloth->set_rotation(engine::deg_to_rad(SWAY_DEGREES) * std::sin(SWAY_RATE * static_cast<float>(_clock)));
}
