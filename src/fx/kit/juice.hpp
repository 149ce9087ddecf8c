#pragma once
// Juice: the game's particle vocabulary. 26 presets, each throwing one to three short one-shot
// bursts of chips (small textured particles) into the world at a point, four of them with a
// three-frame sprite strip. Static only; no Juice object is ever made.
//
// Every burst goes through `emit`, which counts the bursts alive in the whole process and
// refuses new ones while MAX_LIVE_BURSTS are alive, so no run of events floods the screen.
// Strips are not counted and are made even when the burst after them is refused.
//
// Positions are world pixels; `parent` is the node the burst hangs under (the effects
// director's "Bursts" holder in a mission). A parent that is null or outside the scene tree
// makes nothing. Refusals are silent.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class Node;
class Particles2D;
}  // namespace engine

// The parameter record of one burst. A preset fills one and hands it to `emit`; nothing keeps it.
struct Burst {
    std::string texture_name = "chip_ember";  // "assets/sprites/fx/<name>.png"
    int amount = 10;                          // particles, all released at once
    float lifetime = 0.5f;                    // s
    float lifetime_randomness = 0.4f;         // 0..1, random shortening of each life
    engine::Vector2 direction{0.0f, -1.0f};   // centre of the cone; only its angle counts
    float spread = 40.0f;                     // degrees each side of the direction; 180 = all round
    float speed_min = 30.0f;                  // px/s
    float speed_max = 90.0f;                  // px/s
    engine::Vector2 gravity{0.0f, 220.0f};    // px/s²; a negative y makes chips rise
    float damping = 0.0f;                     // px/s² of speed lost, both bounds
    float scale_min = 1.0f;
    float scale_max = 1.0f;
    float spin = 0.0f;                // degrees/s; each chip turns between -spin and +spin
    std::vector<engine::Color> ramp;  // colour over life; used from 2 colours up
    engine::Color modulate_color;     // tint of the whole burst
    bool additive = false;            // the shared additive material
    int z = 40;                       // relative to the parent
    engine::Vector2 emission_extent;  // half-size of the emitting rectangle; (0, 0) = the point

    // "assets/sprites/fx/<texture_name>.png"
    std::string texture_path() const;
    // Seconds after `emit` at which the burst frees itself:
    // max(lifetime × (1 + lifetime_randomness) + 0.05, 0.1).
    float free_after() const;
};

enum class JuicePreset {
    MUZZLE_FLASH,
    IMPACT_SPARKS,
    BLOOD_SPIT,
    DUST_LAND,
    DUST_RUN,
    EXPLOSION_DEBRIS,
    FIRE_EMBERS,
    AMPHORA_SHARDS,
    STONE_GRIT,
    IMPACT_PLUME,
    GREEN_CAST_MOTES,
    WAX_CHIPS,
    WATER_SPLASH,
    GOLD_SPARKLE,
    SOUL_MOTES,
    UNWRITE_BURST,
    COMBO_RING,
    CAGE_SHARDS,
    LEDGER_PAGES,
    SAGARIS_ARC,
    TRAMPLE_BURST,
    WATER_JET,
    CLOTH_TATTERS,
    ENEMY_DEATH_PUFF,
    SUMMON_FLASH,
    PAW_TRAIL,
    COUNT
};

// The further arguments of the presets; each preset reads only its own.
struct JuiceArgs {
    engine::Vector2 dir{1.0f, 0.0f};  // muzzle_flash, blood_spit, water_jet
    int facing = 1;                   // dust_run, sagaris_arc, paw_trail: +1 right, -1 left
    float power = 1.0f;               // explosion_debris, unwrite_burst
    float width = 10.0f;              // fire_embers: half-width of the ember bed, px
    int mult = 1;                     // combo_ring: the multiplier, played within 1..4
};

// The three-frame strip a preset shows before its burst.
struct JuiceStrip {
    std::string_view image;  // "assets/sprites/fx/<image>.png", cut into 3 frames
    float fps;
    int z;                   // relative to the parent
    engine::Vector2 offset;  // from the preset's point, px
    bool additive;
    bool turned;       // turned to the angle of the preset's `dir`
    float free_after;  // s of game time; the last frame stays until then
};

class Juice {
public:
    static constexpr int MAX_LIVE_BURSTS = 12;
    static constexpr int STRIP_FRAMES = 3;
    static constexpr const char* STRIP_ANIMATION = "play";
    static constexpr float MIN_FREE_AFTER = 0.1f;  // s; no burst or strip goes sooner

    // Places one burst under `parent` at the world point `at` and returns its emitter; null
    // (counting nothing) when `parent` is null or outside the tree, or while
    // MAX_LIVE_BURSTS bursts are alive. The emitter frees itself after `burst.free_after()`
    // seconds of game time (standing still while paused); the live count drops whenever it
    // leaves the tree, by its timer or with its parent.
    static engine::Particles2D* emit(engine::Node* parent, engine::Vector2 at, const Burst& burst);

    // A looping emitter with the burst's look, emitting evenly over each lifetime after
    // `preprocess` seconds simulated at once (full on its first frame), not yet placed anywhere
    // and not counted against MAX_LIVE_BURSTS: the fires, motes and weather that stay.
    static std::unique_ptr<engine::Particles2D> looping_emitter(const Burst& burst, float preprocess);

    // Bursts alive now, in the whole process (0 when none; never below 0).
    static int live_bursts();

    // The bursts a preset throws, in the order it throws them, with its arguments applied.
    static std::vector<Burst> bursts(JuicePreset preset, const JuiceArgs& args = {});
    // The preset's strip, or null for the 22 presets without one.
    static const JuiceStrip* strip(JuicePreset preset);
    // The preset's name as the game calls it ("gold_sparkle").
    static std::string_view name(JuicePreset preset);

    // Plays a preset: its strip (when it has one and the parent is in the tree), then each of
    // its bursts through `emit`. A burst refused at the cap leaves what came before it.
    static void play(JuicePreset preset, engine::Node* parent, engine::Vector2 at, const JuiceArgs& args = {});

    // The presets by name. `dir` is normalised; `facing` is +1 right, -1 left.
    static void muzzle_flash(engine::Node* parent, engine::Vector2 at, engine::Vector2 dir);
    static void impact_sparks(engine::Node* parent, engine::Vector2 at);
    static void blood_spit(engine::Node* parent, engine::Vector2 at, engine::Vector2 dir);
    static void dust_land(engine::Node* parent, engine::Vector2 at);
    static void dust_run(engine::Node* parent, engine::Vector2 at, int facing);
    static void explosion_debris(engine::Node* parent, engine::Vector2 at, float power = 1.0f);
    static void fire_embers(engine::Node* parent, engine::Vector2 at, float width = 10.0f);
    static void amphora_shards(engine::Node* parent, engine::Vector2 at);
    static void stone_grit(engine::Node* parent, engine::Vector2 at);
    static void impact_plume(engine::Node* parent, engine::Vector2 at);
    static void green_cast_motes(engine::Node* parent, engine::Vector2 at);
    static void wax_chips(engine::Node* parent, engine::Vector2 at);
    static void water_splash(engine::Node* parent, engine::Vector2 at);
    static void gold_sparkle(engine::Node* parent, engine::Vector2 at);
    static void soul_motes(engine::Node* parent, engine::Vector2 at);
    static void unwrite_burst(engine::Node* parent, engine::Vector2 at, float power = 1.0f);
    static void combo_ring(engine::Node* parent, engine::Vector2 at, int mult);
    static void cage_shards(engine::Node* parent, engine::Vector2 at);
    static void ledger_pages(engine::Node* parent, engine::Vector2 at);
    static void sagaris_arc(engine::Node* parent, engine::Vector2 at, int facing);
    static void trample_burst(engine::Node* parent, engine::Vector2 at);
    static void water_jet(engine::Node* parent, engine::Vector2 at, engine::Vector2 dir);
    static void cloth_tatters(engine::Node* parent, engine::Vector2 at);
    static void enemy_death_puff(engine::Node* parent, engine::Vector2 at);
    static void summon_flash(engine::Node* parent, engine::Vector2 at);
    static void paw_trail(engine::Node* parent, engine::Vector2 at, int facing = 1);

private:
    static void spawn_strip(const JuiceStrip& strip, engine::Node* parent, engine::Vector2 at, engine::Vector2 dir);
};
