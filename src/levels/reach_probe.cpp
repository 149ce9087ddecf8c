#include "src/levels/reach_probe.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/lib/debug_args.hpp"

namespace {

// A whole number, or 0 when the text is not one (also when it is too large to hold).
long long whole_or_zero(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

std::string ReachProbe::requested() {
    return DebugSwitches(engine::Os::user_args(), engine::Os::is_debug_build()).value_of(FLAG);
}

ReachProbe* ReachProbe::attach(engine::Node* parent, Player* player, std::string_view spec) {
    if (!parent) return nullptr;
    return parent->add_child(std::make_unique<ReachProbe>(player, spec));
}

std::vector<ReachProbe::Pattern> ReachProbe::patterns() {
    std::vector<Pattern> out;
    out.reserve(PATTERN_COUNT);
    for (int walk : PREWALK)
        for (int steer : STEER_DELAY)
            for (int air : AIR_JUMP) out.push_back({walk, steer, air});
    return out;
}

ReachProbe::ReachProbe(Player* player, std::string_view spec) : _hero(player), _patterns(patterns()) {
    set_name("ReachProbe");
    const size_t colon = spec.find(':');
    // Worked in doubles: a column too large for 16 × COL in an int still aims somewhere sane.
    const double col = static_cast<double>(whole_or_zero(spec.substr(0, colon)));
    _target_x = static_cast<float>(TILE * col + TILE / 2);
    if (colon != std::string_view::npos && colon + 1 < spec.size()) {
        const double row = static_cast<double>(whole_or_zero(spec.substr(colon + 1)));
        _target_feet = static_cast<float>(TILE * (row + 1));
    }
}

void ReachProbe::_enter_tree() {
    set_process_priority(PRIORITY);
    _input = &engine::Input::of(*tree());
}

void ReachProbe::press(std::string_view action) {
    if (_input) _input->action_press(action);
}

void ReachProbe::release(std::string_view action) {
    if (_input) _input->action_release(action);
}

void ReachProbe::release_all() {
    for (const char* action : {"move_left", "move_right", "jump"}) release(action);
}

void ReachProbe::begin_try(Player& hero) {
    release_all();
    hero.set_global_position(_start);
    hero.velocity = {};
    _frame = 0;
}

void ReachProbe::next_try(Player& hero) {
    if (++_index >= _patterns.size()) {
        finish();
        return;
    }
    begin_try(hero);
}

float ReachProbe::feet_line(const Player& hero) const {
    if (auto* body = dynamic_cast<engine::CollisionShape2D*>(hero.find_child("Collision", false)))
        if (body->shape() && body->shape()->kind == engine::Shape2D::Kind::RECTANGLE)
            return body->global_position().y + body->shape()->size.y / 2.0f;
    return hero.global_position().y;
}

bool ReachProbe::reached(const Player& hero) const {
    const float x = hero.global_position().x;
    if (!_target_feet) return _direction == "move_right" ? x >= _target_x : x <= _target_x;
    return hero.is_on_floor() && std::abs(x - _target_x) <= ROW_TOLERANCE_X &&
        feet_line(hero) - *_target_feet <= ROW_TOLERANCE_FEET;
}

std::string ReachProbe::target_text() const {
    const long long col = static_cast<long long>(_target_x / TILE);
    if (!_target_feet) return std::to_string(col);
    return std::to_string(col) + ":" + std::to_string(static_cast<long long>(*_target_feet / TILE - 1));
}

void ReachProbe::finish() {
    release_all();
    _finished = true;
    engine::Log::info(engine::strfmt("[probe] target=%s tried=%d succeeded=%d best_x_col=%.2f first=%s", target_text(),
                                     PATTERN_COUNT, static_cast<int>(_successes.size()), _best_x / TILE,
                                     _successes.empty() ? std::string("none") : _successes.front()));
    if (engine::SceneTree* t = tree()) t->quit(0);
}

void ReachProbe::_physics_process(double) {
    Player* hero = _hero.get();
    if (!hero || _finished) return;
    for (engine::Node* enemy : tree()->nodes_in_group(Groups::ENEMIES)) enemy->queue_free();
    hero->set_invulnerability(HERO_IMMUNITY);

    if (_frame < 0) {
        _start = hero->global_position();
        _best_x = _start.x;
        _direction = _target_x >= _start.x ? "move_right" : "move_left";
        begin_try(*hero);
        return;
    }

    ++_frame;
    const int t = _frame - SETTLE_FRAMES;
    const Pattern& p = _patterns[_index];
    if (t == 0) {
        if (p.walk > 0)
            press(_direction);
        else
            release(_direction);
    }
    if (t == p.walk) {
        press("jump");
        if (p.steer == 0)
            press(_direction);
        else
            release(_direction);
    }
    if (t == p.walk + p.steer) press(_direction);
    if (p.air > 0 && t == p.walk + p.air - 1) release("jump");
    if (p.air > 0 && t == p.walk + p.air) press("jump");

    const float x = hero->global_position().x;
    _best_x = _direction == "move_right" ? std::max(_best_x, x) : std::min(_best_x, x);

    if (reached(*hero)) {
        _successes.push_back(engine::strfmt("walk=%d steer=%d air=%d", p.walk, p.steer, p.air));
        next_try(*hero);
    } else if (t >= p.walk + TRY_FRAMES) {
        next_try(*hero);
    }
}
