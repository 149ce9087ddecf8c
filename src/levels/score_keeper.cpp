/*
 * Kills arrive over the event bus, reopen the combo window, raise the combo and pay into the
 * total. _process runs that window down and resets combo and multiplier once it ends. The bus may
 * be absent: the sums are still kept, only the announcements are skipped.
 */
#include "src/levels/score_keeper.hpp"

#include <cmath>
#include <limits>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "services/events.hpp"

ScoreKeeper::ScoreKeeper() : engine::Node("ScoreKeeper") {}

void ScoreKeeper::_enter_tree() {
    // Entering the tree again must not connect a second handler, which could pay one kill twice.
    // With no bus the flag stays false, so a later entry tries again.
    if (_connected) return;
    if (Events* ev = Events::instance()) {
        ev->enemy_killed_by.connect(this, [this](int points, const std::string& kind, engine::Vector2 where) {
            on_enemy_killed_by(points, kind, where);
        });
        _connected = true;
    }
}

namespace {
// Scores only grow; a pathological chain saturates instead of wrapping negative.
int add_saturating(int a, long long b) {
    // Summed in 64 bits, so the clamp sees the true sum before it is narrowed.
    long long s = static_cast<long long>(a) + b;
    return static_cast<int>(std::min<long long>(s, std::numeric_limits<int>::max()));
}
}  // namespace

void ScoreKeeper::award(int points) {
    _total = add_saturating(_total, points);
    if (Events* ev = Events::instance()) ev->score_changed.emit(_total);
}

bool ScoreKeeper::hero_airborne() const {
    engine::SceneTree* t = tree();
    if (!t) return false;
    auto* hero = dynamic_cast<engine::CharacterBody2D*>(t->first_in_group("player"));
    return hero && !hero->is_on_floor();
}

void ScoreKeeper::on_enemy_killed_by(int points, const std::string& kind, engine::Vector2 where) {
    _window = COMBO_WINDOW;
    _combo += 1;
    _mult = std::min(_combo, MAX_MULT);
    // Both bonuses are shares of this amount, so they add up and do not compound. Third kill in a
    // row, 10 points: 30 paid, 15 for melee, 10 in the air (10.5 truncated), 55 in all.
    const long long paid = static_cast<long long>(points) * _mult;
    _total = add_saturating(_total, paid);
    Events* ev = Events::instance();
    if (kind == "melee") {
        auto bonus = static_cast<long long>(std::trunc(static_cast<double>(paid) * MELEE_BONUS));
        if (bonus != 0) {
            _total = add_saturating(_total, bonus);
            if (ev) ev->style_bonus.emit("sagaris", static_cast<int>(bonus), where);
        }
    }
    if (hero_airborne()) {
        auto bonus = static_cast<long long>(std::trunc(static_cast<double>(paid) * AIRBORNE_BONUS));
        if (bonus != 0) {
            _total = add_saturating(_total, bonus);
            if (ev) ev->style_bonus.emit("airborne", static_cast<int>(bonus), where);
        }
    }
    if (ev) {
        ev->combo_changed.emit(_combo, _mult);
        ev->score_changed.emit(_total);
    }
}

void ScoreKeeper::_process(double delta) {
    // No combo is open at zero, so its closing is announced once and not every frame.
    if (_window <= 0.0) return;
    _window -= delta;
    if (_window <= 0.0) {
        _combo = 0;
        _mult = 1;
        if (Events* ev = Events::instance()) ev->combo_changed.emit(0, 1);
    }
}
