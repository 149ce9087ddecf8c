/*
 * Builds a caged hero and decides by the kind of blow whether the cage opens. A hit enters through
 * take_hit_ex, which leads either to a refusal that changes only the look of the lock, or to the
 * release, which happens once. The _freed flag is shared by all paths: it ends hits, bobbing and
 * sleep, and leaves the captive's position to the release tween, whose last step frees the node.
 */
#include "src/levels/props/captive_cage.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/props/prop_kit.hpp"
#include "src/lib/palette.hpp"

using engine::Vector2;

CaptiveCage::CaptiveCage() : engine::Node2D("CaptiveCage") {}

void CaptiveCage::_ready() {
    if (!_captive) build();
}

void CaptiveCage::build() {
    const float baseline = RigSpec::baseline(RIG);
    _captive = PropKit::strip_sprite(this, "Captive", "idle", engine::strfmt(STRIP, hero), 2, IDLE_FPS, true);
    _captive->set_position({0.0f, baseline});
    _captive->set_scale({RigSpec::art_scale(), RigSpec::art_scale()});
    _captive->set_modulate(CAGED_TINT);
    _captive->play("idle");

    _bars = make_child<engine::Node2D>("Bars");
    PropKit::rect(_bars, "Frame", {-13, -40}, {13, 0}, Palette::INK);
    PropKit::rect(_bars, "Panel", {-12, -39}, {12, -1}, Palette::ASH);
    for (float x : {-10.0f, -5.0f, 0.0f, 5.0f, 10.0f})
        PropKit::rect(_bars, "Bar", {x, -38}, {x + 1.5f, -2}, Palette::ASH_LIGHT);
    PropKit::rect(_bars, "Lock", {-4, -22}, {4, -14}, Palette::LEATHER);
    _lock_tell = PropKit::line(_bars, "SagarisLockTell", {{-2, -21}, {2, -17}, {-1, -14}, {2, -17}, {4, -19}}, 1.5f,
                               Palette::GOLD);

    // The hit box is centred half its height above the foot, so its lower edge rests at y 0.
    const Vector2 hurt = RigSpec::hurt(RIG);
    _hitbox = PropKit::area(this, "Hitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT, hurt,
                            {0.0f, -hurt.y * 0.5f});
}

// The result tells the caller whether the blow was blocked, so the melee strike that opens the
// lock returns false, as does any hit after it.
bool CaptiveCage::take_hit_ex(int, Vector2, HitKind kind) {
    if (_freed) return false;
    if (kind == HitKind::MELEE) {
        free_captive();
        return false;
    }
    refuse();
    return true;
}

void CaptiveCage::refuse() {
    PropKit::spark(parent(), position() + SPARK_OFFSET, REFUSAL_SPARK_FPS);
    PropKit::play_varied("arrow_hit", REFUSAL_CENTS, REFUSAL_DB);
    if (!_lock_tell || !is_inside_tree()) return;
    // The tell jumps to 1.7 times its size and the flash colour at once; the tween then only
    // brings both back.
    _lock_tell->set_scale({TELL_POP_SCALE, TELL_POP_SCALE});
    _lock_tell->set_modulate(TELL_FLASH);
    engine::Tween* t = create_tween();
    PropKit::scale(*t, _lock_tell, {1, 1}, TELL_SCALE_BACK).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    t->parallel();
    PropKit::modulate(*t, _lock_tell, {}, TELL_COLOUR_BACK);
}

void CaptiveCage::free_captive() {
    // Set first, because _process would otherwise write the captive's position every frame and
    // undo the rise below.
    _freed = true;
    if (_hitbox) _hitbox->set_monitorable(false);
    if (_captive) _captive->set_modulate({});
    PropKit::play("pickup", FREED_DB);
    PropKit::spark(parent(), position() + SPARK_OFFSET, FREED_SPARK_FPS);
    if (Events* bus = Events::instance()) bus->captive_freed.emit(global_position());
    if (!is_inside_tree()) return;

    // Three steps follow one another: the bars fade and stretch (0.25 s), the captive rises (0.18
    // s), then it fades while the whole cage slides right (0.5 s). Together they make the 0.93 s
    // of RELEASE_TIME.
    engine::Tween* t = create_tween();
    if (_bars) {
        PropKit::alpha(*t, _bars, 0.0f, BARS_FADE);
        t->parallel();
        PropKit::scale(*t, _bars, BARS_STRETCH, BARS_FADE);
    } else {
        t->tween_interval(BARS_FADE);
    }
    if (_captive) {
        PropKit::y(*t, _captive, RISE_Y, RISE_TIME);
        PropKit::alpha(*t, _captive, 0.0f, LEAVE_TIME);
        t->parallel();
    } else {
        // Stands in for the missing rise, so the slide still starts 0.43 s after the release.
        t->tween_interval(RISE_TIME);
    }
    PropKit::x(*t, this, position().x + LEAVE_DISTANCE, LEAVE_TIME);
    t->tween_callback([this] { queue_free(); });
}

bool CaptiveCage::may_sleep() const { return !_freed; }

void CaptiveCage::wake_up(const SleptTime& slept) {
    if (_freed || !_captive) return;
    _clock += slept.frame_seconds;
    _process(0.0);  // poses the bobbing captive for the clock
}

void CaptiveCage::_process(double delta) {
    if (_freed || !_captive) return;
    _clock += delta;
    // The sway is at most 0.6 px either side of the baseline, one cycle taking about 3.9 s.
    _captive->set_position(
        {0.0f, RigSpec::baseline(RIG) + std::sin(BOB_RATE * static_cast<float>(_clock)) * BOB_AMPLITUDE});
}
