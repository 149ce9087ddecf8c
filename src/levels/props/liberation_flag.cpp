/*
 * Builds a pole with two banners and swaps them once: the crab flies until raise_lion() drops it
 * and hoists the lion in its place. A player entering the touch area reaches raise_lion() through
 * touched(), which adds the score; a direct call raises the flag without it. _raised guards the
 * swap, ends sleep and tells _process which banner to sway.
 */
#include "src/levels/props/liberation_flag.hpp"

#include <cmath>

#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"
#include "src/lib/palette.hpp"

using engine::Vector2;

namespace {

constexpr float FLY_FPS = 5.0f;
constexpr Vector2 ART_CENTRE{11.0f, 0.0f};  // the cloth hangs to the right of the pole

enum class Banner { CRAB, LION };

// The drawn cloth: hoist, three bands, and the banner's emblem within its extents.
void draw_cloth(engine::Node2D* holder, Banner banner) {
    const float w = LiberationFlag::CLOTH_W;
    PropKit::rect(holder, "Hoist", {0, 0}, {w, LiberationFlag::CLOTH_H}, Palette::INK);
    // Three bands share 13 px, about 4.33 each, from y 1 to 14; starting at 1 leaves a line of the
    // hoist's ink along the top.
    const float band = 13.0f / 3.0f;
    const engine::Color bands[3] = {Palette::GREEN, Palette::BONE, Palette::CRIMSON};
    for (int i = 0; i < 3; ++i) PropKit::rect(holder, "Band", {0, 1 + band * i}, {w, 1 + band * (i + 1)}, bands[i]);
    if (banner == Banner::CRAB) {
        // A crab about 9 by 6.5 px about (11, 7.5), a claw over it.
        // clang-format off
        PropKit::polygon(holder, "Crab",
                         {{6.5f, 6.5f}, {8.5f, 4.25f}, {13.5f, 4.25f}, {15.5f, 6.5f}, {15.5f, 8.5f}, {13.5f, 10.75f},
                          {8.5f, 10.75f}, {6.5f, 8.5f}},
                         Palette::VOID);
        // clang-format on
        PropKit::polygon(holder, "Claw", {{13.0f, 3.5f}, {16.0f, 4.5f}, {14.0f, 6.0f}}, Palette::OXBLOOD);
        return;
    }
    std::vector<Vector2> sun;
    for (int i = 0; i < 8; ++i) {
        // Eight points 45 degrees apart on a 4 px circle about (12.5, 6.5) make an octagon, the
        // first at (16.5, 6.5).
        const float a = engine::TAU * static_cast<float>(i) / 8.0f;
        sun.push_back({12.5f + 4.0f * std::cos(a), 6.5f + 4.0f * std::sin(a)});
    }
    PropKit::polygon(holder, "Sun", std::move(sun), Palette::SAFFRON);
    // A lion about 9 by 8 px about (11, 7.5): body, head and raised tail.
    // clang-format off
    PropKit::polygon(holder, "Lion",
                     {{6.5f, 11.5f}, {6.5f, 7.5f}, {9.0f, 5.5f}, {12.0f, 5.5f}, {13.0f, 3.5f}, {15.5f, 4.0f},
                      {15.5f, 7.0f}, {14.0f, 8.0f}, {14.0f, 11.5f}},
                     Palette::GOLD);
    // A crown about 5 by 4.5 px about (12.5, 2.5).
    PropKit::polygon(holder, "Crown",
                     {{10.0f, 4.75f}, {10.0f, 0.25f}, {11.25f, 1.75f}, {12.5f, 0.25f}, {13.75f, 1.75f}, {15.0f, 0.25f},
                      {15.0f, 4.75f}},
                     Palette::GOLD);
    // clang-format on
}

engine::Node2D* make_banner(engine::Node* flag, const char* name, Vector2 at, const char* strip, int frames,
                            Banner banner) {
    auto* holder = flag->make_child<engine::Node2D>(name);
    holder->set_position(at);
    // The strip is used when its file is there; otherwise the cloth is drawn from polygons. Both
    // hang from the same holder, so the sway and the tweens work on either.
    if (PropKit::has_data_file(strip)) {
        auto* art = PropKit::strip_sprite(holder, "Art", "fly", strip, frames, FLY_FPS, true);
        art->set_position(ART_CENTRE);
        art->play("fly");
    } else {
        draw_cloth(holder, banner);
    }
    return holder;
}

}  // namespace

LiberationFlag::LiberationFlag() : engine::Node2D("LiberationFlag") {}

void LiberationFlag::_ready() {
    // _touch is made last in build(), so its presence means the whole flag is built.
    if (!_touch) build();
}

void LiberationFlag::build() {
    PropKit::rect(this, "Pole", {-1.5f, -POLE_HEIGHT}, {1.5f, 0}, Palette::LEATHER);
    PropKit::polygon(this, "Finial", {{0, -50}, {2.5f, -46}, {0, -44}, {-2.5f, -46}}, Palette::ASH_LIGHT);
    _crab = make_banner(this, "CrabBanner", {0, FLY_Y}, CRAB_STRIP, 2, Banner::CRAB);
    _lion = make_banner(this, "LionBanner", {0, BASE_Y}, LION_STRIP, 3, Banner::LION);
    // The lion starts both hidden and transparent: raise_lion() shows it at once, and the tween
    // then brings up its alpha.
    _lion->set_modulate(engine::Color{}.with_alpha(0.0f));
    _lion->hide();
    // Centred half its height above the origin, the area stands on the flag's foot and reaches up
    // TOUCH_HEIGHT. It has no layer of its own and only looks for the player.
    _touch = PropKit::area(this, "TouchArea", 0, CollisionLayers::PLAYER, {TOUCH_WIDTH, TOUCH_HEIGHT},
                           {0, -TOUCH_HEIGHT * 0.5f});
    _touch->body_entered.connect(this, [this](engine::PhysicsBody2D* body) { touched(body); });
}

void LiberationFlag::touched(engine::PhysicsBody2D* body) {
    // The test comes before raise_lion() because that call sets _raised; a flag already raised or
    // claimed gives no touch score.
    if (_raised || _claimed || !body || !body->is_in_group(Groups::PLAYER)) return;
    raise_lion();
    if (Events* bus = Events::instance()) bus->score_awarded.emit(TOUCH_SCORE, global_position());
}

void LiberationFlag::raise_lion() {
    if (_raised) return;
    // Set before the signal, so a listener that calls back in here returns at once and the bell
    // and the tweens are not doubled.
    _raised = true;
    if (_lion) _lion->show();
    PropKit::play("objective_bell", BELL_DB);
    if (Events* bus = Events::instance()) bus->flag_raised.emit(global_position());
    // Tweens need the tree; outside it the flag counts as raised but nothing moves.
    if (!is_inside_tree()) return;

    if (engine::Node2D* crab = _crab.get()) {
        engine::Tween* t = create_tween();
        PropKit::y(*t, crab, BASE_Y, DROP_TIME).set_trans(engine::Trans::QUAD).set_ease(engine::Ease::IN);
        t->parallel();
        PropKit::rotation(*t, crab, engine::deg_to_rad(CRAB_FALL_DEGREES), DROP_TIME)
            .set_trans(engine::Trans::BACK)
            .set_ease(engine::Ease::IN_OUT);
        // With no parallel() before it, the fade waits for the drop and turn to finish; the crab
        // is freed after the fade.
        PropKit::alpha(*t, crab, 0.0f, CRAB_FADE);
        t->tween_callback([crab] { crab->queue_free(); });
    }
    if (_lion) {
        // A second tween lets the lion's wait and rise overlap the crab's fall. After LION_WAIT
        // the fade-in and the climb to FLY_Y start together.
        engine::Tween* t = create_tween();
        t->tween_interval(LION_WAIT);
        PropKit::alpha(*t, _lion, 1.0f, LION_APPEAR);
        t->parallel();
        PropKit::y(*t, _lion, FLY_Y, RAISE_TIME).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    }
}

// Once raised the flag must stay awake, as the tweens and the lion's sway are running.
bool LiberationFlag::may_sleep() const { return !_raised; }

void LiberationFlag::wake_up(const SleptTime& slept) {
    _clock += slept.frame_seconds;
    // The clock has already been moved on, so a zero delta only applies the new angle.
    _process(0.0);  // sways the crab for the clock
}

void LiberationFlag::_process(double delta) {
    _clock += delta;
    // Switching to the lion at once leaves the crab's rotation to its falling tween. Before the
    // raise the crab is read through its reference, so a missing one gives null and is skipped.
    engine::Node2D* flying = _raised ? _lion : _crab.get();
    if (flying)
        flying->set_rotation(engine::deg_to_rad(SWAY_DEGREES) * std::sin(SWAY_RATE * static_cast<float>(_clock)));
}
