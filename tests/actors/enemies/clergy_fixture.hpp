#pragma once
// A small mission for the casters, the hollowed heroes and the sealbearers: the weapons'
// fixture (tree, level, terrain, bus, cue and one-shot recorders, the stand-in hero) with the
// clergy's events written down in the order they came.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/caster_choir.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/actors/enemies/sealbearer.hpp"
#include "tests/weapons/fight_fixture.hpp"

namespace clergy_test {

using engine::Vector2;
using fight_test::Hero;

inline std::string at_text(Vector2 v) { return engine::strfmt("(%.0f,%.0f)", v.x, v.y); }

struct ClergyFixture : fight_test::FightFixture {
    // "enemy_killed_by 300 arrow", "enemy_killed 300", "enemy_slain caster arrow",
    // "seal_blocked (40,100)", "beam_fired", "hollowed_freed", ...
    std::vector<std::string> heard;

    ClergyFixture() {
        events->enemy_killed_by.connect(nullptr, [this](int points, const std::string& kind, Vector2) {
            heard.push_back("enemy_killed_by " + std::to_string(points) + " " + kind);
        });
        events->enemy_killed.connect(nullptr,
                                     [this](int points) { heard.push_back("enemy_killed " + std::to_string(points)); });
        events->enemy_slain.connect(nullptr, [this](const std::string& archetype, const std::string& kind, Vector2) {
            heard.push_back("enemy_slain " + archetype + " " + kind);
        });
        events->seal_blocked.connect(nullptr, [this](Vector2 at) { heard.push_back("seal_blocked " + at_text(at)); });
        events->seal_broken.connect(nullptr, [this](Vector2) { heard.push_back("seal_broken"); });
        events->beam_telegraphed.connect(nullptr, [this](Vector2 from, Vector2 to) {
            heard.push_back("beam_telegraphed " + at_text(from) + " " + at_text(to));
        });
        events->beam_fired.connect(nullptr,
                                   [this](Vector2, Vector2 to) { heard.push_back("beam_fired " + at_text(to)); });
        events->hollowed_freed.connect(nullptr, [this](Vector2) { heard.push_back("hollowed_freed"); });
        events->hollowed_joined.connect(nullptr, [this](Vector2) { heard.push_back("hollowed_joined"); });
    }

    // How many heard lines start with `prefix`.
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& h : heard) n += h.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    template <typename T>
    T* spawn(Vector2 at) {
        auto actor = T::create();
        actor->set_position(at);
        return level->add_child(std::move(actor));
    }
    Caster* caster(Vector2 at, bool scribe = false) {
        auto c = Caster::create();
        c->scribe = scribe;
        c->set_position(at);
        return level->add_child(std::move(c));
    }
    // Children of the level of one kind, in tree order.
    template <typename T>
    std::vector<T*> all() const {
        std::vector<T*> found;
        for (engine::Node* n : level->children())
            if (auto* t = dynamic_cast<T*>(n)) found.push_back(t);
        return found;
    }
    // Steps until `done` answers true, at most `limit` steps; the steps taken (limit + 1 when never).
    template <typename F>
    int steps_until(F done, int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (done()) return i;
        }
        return limit + 1;
    }
};

}  // namespace clergy_test
