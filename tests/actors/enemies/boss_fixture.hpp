/*
 * Gives boss tests a running scene tree and turns what the bosses emit into plain strings and
 * vectors that a test can compare. The constructor hooks up the bus, the scene registry and the
 * fight outlets. A test then places a hero, adds its boss under `root` and advances frames, and
 * the listeners fill the records as events fire. The registry and the outlets are reached through
 * static calls, so the destructor resets them before the next fixture is built.
 */
#pragma once
// A small shrine for the bosses: the bus, a mission root at the world origin, a stand-in hero
// that records every `die`, a stand-in acolyte scene, and a log of the bosses' events, cues and
// one-shot effects.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/enemies/boss_scenes.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/weapons/fight_outlets.hpp"

namespace boss_test {

using engine::Vector2;

inline constexpr double TICK = 1.0 / 60.0;
inline constexpr const char* SUMMONED = "summoned_acolytes";

class FakeHero : public engine::CharacterBody2D, public DieReceiver {
public:
    struct Death {
        std::optional<Vector2> from;
        Shieldable shieldable;
        std::string tag;
    };
    FakeHero() : engine::CharacterBody2D("Hero") {
        set_collision_layer(CollisionLayers::PLAYER);
        set_collision_mask(0);
        add_to_group(Groups::PLAYER);
        add_shape(engine::Shape2D::rectangle({16, 38}));
    }
    // Only records the blow: the hero stays in the tree, so a second hit adds a second entry. The
    // tag is copied because a string_view does not own its text.
    void die(std::optional<Vector2> from, Shieldable shieldable, std::string_view tag) override {
        deaths.push_back({from, shieldable, std::string(tag)});
    }
    std::vector<Death> deaths;
};

struct BossFixture {
    // Declared before the tree, so it is built first and destroyed after it.
    ScopedService<Events> events;
    engine::SceneTree tree;
    engine::Node2D* root = nullptr;
    // Null until `spawn_hero` runs. Not owned here; a second spawn repoints it while the earlier
    // hero stays under `root`.
    FakeHero* hero = nullptr;
    std::vector<std::string> log;     // "name arg ..." per bus event, in order
    std::vector<Vector2> explosions;  // explosion_spawned points
    std::vector<std::string> cues;    // "cue" or "cue +3" with its volume
    struct OneShot {
        std::string strip;
        float fps;
        Vector2 at;
    };
    std::vector<OneShot> one_shots;

    BossFixture() {
        root = tree.root()->make_child<engine::Node2D>("MissionRoot");
        // Code that instantiates the acolyte scene gets a bare node whose group membership is what
        // `summoned` counts.
        engine::SceneRegistry::register_scene(BossScenes::ACOLYTE_SCENE, [](const std::string&) {
            auto a = std::make_unique<engine::Node2D>("Acolyte");
            a->add_to_group(SUMMONED);
            return std::unique_ptr<engine::Node>(std::move(a));
        });
        Events& bus = *events;
        // %g drops trailing zeros, so {200, 96.5} reads "(200, 96.5)"; expected lines must be
        // written that way. Listeners capture it by value because it is a local of the
        // constructor.
        auto v = [](Vector2 p) { return engine::strfmt("(%g, %g)", p.x, p.y); };
        bus.boss_spawned.connect(
            [this, v](const std::string& id, Vector2 at) { log.push_back("boss_spawned " + id + " " + v(at)); });
        bus.warden_spawned.connect([this](Vector2) { log.push_back("warden_spawned"); });
        bus.warden_phase.connect([this](int n, Vector2) { log.push_back(engine::strfmt("warden_phase %d", n)); });
        bus.warden_damaged.connect(
            [this](int hp, int most) { log.push_back(engine::strfmt("warden_damaged %d/%d", hp, most)); });
        bus.warden_died.connect([this, v](Vector2 at) { log.push_back("warden_died " + v(at)); });
        bus.enemy_killed_by.connect([this](int pts, const std::string& kind, Vector2) {
            log.push_back(engine::strfmt("enemy_killed_by %d %s", pts, kind));
        });
        bus.enemy_killed.connect([this](int pts) { log.push_back(engine::strfmt("enemy_killed %d", pts)); });
        bus.enemy_slain.connect([this](const std::string& who, const std::string& kind, Vector2) {
            log.push_back("enemy_slain " + who + " " + kind);
        });
        bus.slowmo_started.connect([this](float s) { log.push_back(engine::strfmt("slowmo_started %g", s)); });
        bus.slowmo_ended.connect([this] { log.push_back("slowmo_ended"); });
        // Point and power are stored apart: entry i of `explosions` belongs to the i-th
        // "explosion_spawned" line.
        bus.explosion_spawned.connect([this](Vector2 at, float power) {
            explosions.push_back(at);
            log.push_back(engine::strfmt("explosion_spawned %g", power));
        });
        bus.nista_dar_jamb_fallen.connect([this, v](const std::string& side, Vector2 at) {
            log.push_back("nista_dar_jamb_fallen " + side + " " + v(at));
        });
        bus.beam_telegraphed.connect(
            [this, v](Vector2 a, Vector2 b) { log.push_back("beam_telegraphed " + v(a) + " " + v(b)); });
        bus.beam_fired.connect([this, v](Vector2 a, Vector2 b) { log.push_back("beam_fired " + v(a) + " " + v(b)); });
        FightOutlets::listen(
            [this](const FightOutlets::Cue& c) {
                // %+g writes the sign, so -4.5 dB gives "cue -4.5", while exactly 0 leaves the
                // bare name.
                cues.push_back(c.volume_db == 0.0f ? std::string(c.cue)
                                                   : engine::strfmt("%s %+g", std::string(c.cue), c.volume_db));
            },
            [this](engine::Node*, std::string_view strip, int, float fps, Vector2 at) {
                one_shots.push_back({std::string(strip), fps, at});
            });
    }
    ~BossFixture() {
        // The outlet callbacks hold `this`, so they are replaced before the members they write to
        // are destroyed.
        FightOutlets::listen({}, {});
        engine::SceneRegistry::clear();
    }

    FakeHero* spawn_hero(Vector2 at) {
        auto h = std::make_unique<FakeHero>();
        // Placed before it joins the tree, so it never enters at the origin.
        h->set_position(at);
        hero = root->add_child(std::move(h));
        return hero;
    }
    // One real frame of 1/60 s: a physics step (scaled by the time scale), the frame step with
    // its timers and tweens, then the end of the frame.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tree.step(TICK);
    }
    // Steps until `done` answers true, at most `limit` frames; the frames taken, or -1.
    template <typename Done>
    int step_until(Done done, int limit = 2000) {
        // Steps before it asks, so a condition that already holds still costs one frame and
        // returns 1. The default limit is about 33 s of frames.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (done()) return i;
        }
        return -1;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : log) n += l == line;
        return n;
    }
    // The log lines starting with `prefix`, in order.
    std::vector<std::string> lines(const std::string& prefix) const {
        std::vector<std::string> out;
        // rfind from 0 can match only at the start. "enemy_killed" also picks up "enemy_killed_by
        // 300 arrow"; end the prefix with a space to separate them.
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    size_t summoned() const { return tree.group_size(SUMMONED); }
};

}  // namespace boss_test
