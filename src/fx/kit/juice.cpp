/*
 * Turns a preset into short-lived particle bursts, and for a few presets a frame animation as
 * well, at a world point under a given node. The named shortcuts pack their argument into a
 * JuiceArgs and call play, which spawns the strip, has bursts build the settings and hands each
 * one to emit. The constant table holds the fixed look, and bursts overwrites the fields that
 * depend on direction, facing, power, width or multiplier. A process-wide count of live bursts
 * limits emit; strips and looping emitters stay outside it. Burst and strip nodes get a game-time
 * timer that frees them.
 */
#include "src/fx/kit/juice.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/canvas_item.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/lib/palette.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Color;
using engine::Vector2;

namespace {

// The process-wide count of bursts alive; bumped by emit, dropped when a burst leaves the tree.
int g_live_bursts = 0;

constexpr Color FLASH = Palette::FLASH;
constexpr Color GOLD_LIGHT = Palette::GOLD_LIGHT;
constexpr Color GOLD = Palette::GOLD;
constexpr Color SAFFRON = Palette::SAFFRON;
constexpr Color FLAME = Palette::FLAME;
constexpr Color CRIMSON = Palette::CRIMSON;
constexpr Color OXBLOOD = Palette::OXBLOOD;
constexpr Color LEATHER = Palette::LEATHER;
constexpr Color MUDBRICK = Palette::MUDBRICK;
constexpr Color ENV_DAWN = Palette::ENV_DAWN;
constexpr Color BONE = Palette::BONE;
constexpr Color VIOLET = Palette::VIOLET;
constexpr Color GREEN = Palette::GREEN;
constexpr Color TURQUOISE = Palette::TURQUOISE;
constexpr Color LAPIS = Palette::LAPIS;

// A palette colour with its alpha replaced.
constexpr Color at(Color c, float alpha) { return c.with_alpha(alpha); }

// A fixed array with a count, where a vector could not live in the constexpr table. Slots from
// count onward hold default colours and must not be read as part of the ramp.
struct Ramp {
    std::array<Color, 5> colours{};
    int count = 0;
};
template <typename... C>
constexpr Ramp ramp(C... c) {
    // Counts a sixth colour as a build error; the limit must grow together with the array in Ramp.
    static_assert(sizeof...(C) <= 5);
    return {{c...}, int(sizeof...(C))};
}

// World y points down, so up is negative y, in the directions here and in the gravity column
// alike.
constexpr Vector2 UP{0.0f, -1.0f};
constexpr Vector2 DOWN{0.0f, 1.0f};
constexpr Vector2 RIGHT{1.0f, 0.0f};
// A zero extent means the chips all start from one spot: configure sets up the rectangle shape
// only for a non-zero extent.
constexpr Vector2 POINT{0.0f, 0.0f};
// A field the preset works out from its arguments (see preset_bursts); the row's value is unused.
constexpr Vector2 BY_ARG_DIR{0.0f, -1.0f};
// An int, so that it fits the amount column; as a constant 0 it also converts to the float columns
// inside braces without a narrowing error.
constexpr int BY_ARG = 0;

// One burst as constant data. The rows below are filled by position, so adding or moving a field
// here means changing every row. The tint stands last with a default, which lets a row leave it
// out.
struct BurstRow {
    JuicePreset preset;
    std::string_view chip;
    int amount;
    float lifetime, randomness;
    Vector2 direction;
    float spread;                // degrees
    float speed_min, speed_max;  // px/s
    Vector2 gravity;             // px/s²
    float damping;
    float scale_min, scale_max;
    float spin;  // degrees/s
    bool additive;
    int z;
    Vector2 extent;  // px
    Ramp ramp;
    Color tint = Color();
};

using P = JuicePreset;
constexpr bool ADD = true;
constexpr bool MIX = false;

// Every burst of every preset, in the order each preset throws them.
// clang-format off
constexpr BurstRow BURSTS[] = {
    {P::MUZZLE_FLASH,     "chip_spark",   5,      0.22f, 0.4f,  BY_ARG_DIR,    22,  90,     190,    {0, 140},  0,    1,    1,    0,   ADD, 40, POINT,      ramp(FLASH, GOLD, FLAME, at(FLAME, 0))},
    {P::IMPACT_SPARKS,    "chip_spark",   9,      0.34f, 0.4f,  UP,            180, 40,     150,    {0, 420},  0,    1,    1,    6,   ADD, 40, POINT,      ramp(FLASH, GOLD_LIGHT, SAFFRON, at(FLAME, 0))},
    {P::BLOOD_SPIT,       "chip_ember",   7,      0.4f,  0.4f,  BY_ARG_DIR,    60,  50,     130,    {0, 520},  0,    1,    1,    0,   MIX, 40, POINT,      ramp(CRIMSON, OXBLOOD, at(OXBLOOD, 0))},
    {P::DUST_LAND,        "chip_dust",    8,      0.45f, 0.4f,  UP,            85,  30,     95,     {0, 130},  2,    1,    1,    0,   MIX, 40, POINT,      ramp(ENV_DAWN, MUDBRICK, at(LEATHER, 0))},
    {P::DUST_RUN,         "chip_dust",    3,      0.35f, 0.3f,  BY_ARG_DIR,    30,  20,     55,     {0, 90},   2.5f, 0.7f, 1,    0,   MIX, 40, POINT,      ramp(ENV_DAWN, MUDBRICK, at(LEATHER, 0))},
    // explosion_debris: chunks, embers, smoke; amounts and the first two speed ranges by power.
    {P::EXPLOSION_DEBRIS, "chip_chunk",   BY_ARG, 0.85f, 0.4f,  UP,            180, BY_ARG, BY_ARG, {0, 620},  0,    1,    1,    10,  MIX, 40, POINT,      ramp(LEATHER, MUDBRICK, at(LEATHER, 0))},
    {P::EXPLOSION_DEBRIS, "chip_ember",   BY_ARG, 0.7f,  0.4f,  UP,            180, BY_ARG, BY_ARG, {0, 330},  1.2f, 1,    1,    0,   ADD, 46, POINT,      ramp(FLASH, GOLD_LIGHT, SAFFRON, FLAME, at(CRIMSON, 0))},
    {P::EXPLOSION_DEBRIS, "chip_smoke",   BY_ARG, 1.5f,  0.5f,  UP,            55,  20,     70,     {0, -34},  1.6f, 1,    2.4f, 1.4f, MIX, 38, POINT,     ramp(at(SAFFRON, 0.9f), at(ENV_DAWN, 0.68f), at(MUDBRICK, 0.34f), at(MUDBRICK, 0))},
    {P::FIRE_EMBERS,      "chip_ember",   10,     1.1f,  0.6f,  UP,            24,  24,     62,     {0, -22},  0.8f, 1,    1,    0,   ADD, 40, {BY_ARG, 2}, ramp(GOLD_LIGHT, SAFFRON, FLAME, at(OXBLOOD, 0))},
    {P::AMPHORA_SHARDS,   "chip_ceramic", 12,     0.9f,  0.4f,  UP,            140, 55,     175,    {0, 780},  0,    1,    1,    12,  MIX, 40, POINT,      ramp(MUDBRICK, ENV_DAWN, LEATHER, at(LEATHER, 0))},
    {P::AMPHORA_SHARDS,   "chip_dust",    6,      0.6f,  0.4f,  UP,            90,  15,     60,     {0, 40},   2,    1,    1,    0,   MIX, 40, POINT,      ramp(ENV_DAWN, MUDBRICK, at(MUDBRICK, 0))},
    {P::STONE_GRIT,       "chip_dust",    10,     0.8f,  0.5f,  DOWN,          18,  10,     40,     {0, 300},  0,    1,    1,    0,   MIX, 40, {9, 2},     ramp(ENV_DAWN, MUDBRICK, at(LEATHER, 0))},
    {P::IMPACT_PLUME,     "chip_chunk",   16,     1.0f,  0.4f,  UP,            80,  90,     250,    {0, 700},  0,    1,    1,    9,   MIX, 40, POINT,      ramp(MUDBRICK, LEATHER, at(LEATHER, 0))},
    {P::IMPACT_PLUME,     "chip_soot",    20,     1.6f,  0.5f,  UP,            88,  60,     190,    {0, -18},  2.2f, 1,    2.8f, 1.2f, MIX, 40, {10, 2},   ramp(at(ENV_DAWN, 0.85f), at(MUDBRICK, 0.6f), at(LEATHER, 0.28f), at(LEATHER, 0))},
    {P::GREEN_CAST_MOTES, "chip_green",   10,     0.55f, 0.4f,  UP,            180, 18,     46,     {0, -30},  1.4f, 1,    1,    0,   ADD, 40, POINT,      ramp(BONE, GREEN, VIOLET, at(VIOLET, 0))},
    {P::WAX_CHIPS,        "chip_wax",     8,      0.5f,  0.4f,  UP,            120, 50,     140,    {0, 620},  0,    1,    1,    8,   MIX, 40, POINT,      ramp(BONE, BONE, at(BONE, 0))},
    {P::WATER_SPLASH,     "chip_drop",    14,     0.55f, 0.4f,  UP,            65,  70,     190,    {0, 700},  0,    1,    1,    0,   MIX, 40, {5, 1},     ramp(GOLD_LIGHT, TURQUOISE, LAPIS, at(LAPIS, 0))},
    {P::GOLD_SPARKLE,     "chip_gold",    12,     0.45f, 0.4f,  UP,            180, 45,     120,    {0, -60},  3,    1,    1,    0,   ADD, 48, POINT,      ramp(FLASH, GOLD_LIGHT, GOLD, at(SAFFRON, 0))},
    {P::SOUL_MOTES,       "chip_gold",    22,     1.5f,  0.45f, UP,            26,  26,     74,     {6, -52},  0.7f, 0.8f, 1.8f, 0,   ADD, 50, {6, 10},    ramp(FLASH, GOLD_LIGHT, GOLD, SAFFRON, at(SAFFRON, 0))},
    {P::SOUL_MOTES,       "chip_spark",   14,     0.5f,  0.2f,  UP,            180, 110,    150,    {0, 0},    6,    1,    1,    0,   ADD, 50, POINT,      ramp(FLASH, GOLD_LIGHT, at(GOLD, 0))},
    // unwrite_burst: the inward motes (negative damping draws them in), then the shards; by power.
    {P::UNWRITE_BURST,    "chip_green",   BY_ARG, 0.5f,  0.3f,  UP,            180, 8,      26,     {0, 0},    -3.4f, 1,   1,    0,   ADD, 47, {BY_ARG, BY_ARG}, ramp(at(VIOLET, 0), VIOLET, GREEN, at(BONE, 0))},
    {P::UNWRITE_BURST,    "chip_wax",     BY_ARG, 0.65f, 0.4f,  UP,            180, 40,     130,    {0, 120},  0,    1,    1,    9,   MIX, 47, POINT,      ramp(BONE, VIOLET, at(VIOLET, 0))},
    // combo_ring: amount, speeds and the largest size by the multiplier.
    {P::COMBO_RING,       "chip_gold",    BY_ARG, 0.34f, 0.15f, UP,            180, BY_ARG, BY_ARG, {0, 0},    7,    1,    BY_ARG, 0, ADD, 52, POINT,      ramp(FLASH, GOLD_LIGHT, GOLD, at(SAFFRON, 0))},
    {P::CAGE_SHARDS,      "chip_bar",     10,     0.9f,  0.4f,  UP,            110, 60,     165,    {0, 720},  0,    1,    1,    5,   MIX, 44, POINT,      ramp(GOLD, LEATHER, at(LEATHER, 0))},
    {P::CAGE_SHARDS,      "chip_spark",   10,     0.4f,  0.4f,  UP,            180, 50,     150,    {0, 380},  0,    1,    1,    0,   ADD, 46, POINT,      ramp(FLASH, GOLD_LIGHT, at(FLAME, 0))},
    {P::LEDGER_PAGES,     "chip_wax",     26,     1.9f,  0.5f,  UP,            180, 60,     200,    {-8, 90},  1.9f, 1,    2.4f, 6,   MIX, 45, POINT,      ramp(BONE, BONE, at(VIOLET, 0.6f), at(VIOLET, 0))},
    // sagaris_arc: the arc along d, its chips along -d (d from the facing).
    {P::SAGARIS_ARC,      "chip_bar",     9,      0.22f, 0.15f, BY_ARG_DIR,    34,  150,    260,    {0, 180},  5,    1,    1,    4,   ADD, 46, POINT,      ramp(FLASH, GOLD_LIGHT, GOLD, at(FLAME, 0))},
    {P::SAGARIS_ARC,      "chip_spark",   6,      0.3f,  0.4f,  BY_ARG_DIR,    55,  40,     110,    {0, 420},  0,    1,    1,    0,   ADD, 46, POINT,      ramp(GOLD_LIGHT, SAFFRON, at(OXBLOOD, 0))},
    // trample_burst sprays left and up whatever the chariot's heading.
    {P::TRAMPLE_BURST,    "chip_ember",   12,     0.42f, 0.4f,  {-1, -0.45f},  42,  90,     230,    {0, 560},  0,    1,    1,    0,   MIX, 40, POINT,      ramp(FLASH, CRIMSON, OXBLOOD, at(OXBLOOD, 0))},
    {P::TRAMPLE_BURST,    "chip_chunk",   7,      0.6f,  0.4f,  {-1, -0.7f},   55,  70,     190,    {0, 700},  0,    1,    1,    11,  MIX, 40, POINT,      ramp(LEATHER, MUDBRICK, at(LEATHER, 0))},
    {P::WATER_JET,        "chip_drop",    16,     0.3f,  0.35f, BY_ARG_DIR,    20,  150,    330,    {0, 260},  2,    1,    2.2f, 0,   MIX, 40, POINT,      ramp(FLASH, TURQUOISE, LAPIS, at(LAPIS, 0))},
    {P::WATER_JET,        "chip_dust",    8,      0.34f, 0.4f,  BY_ARG_DIR,    75,  30,     90,     {0, 60},   3,    1,    2.6f, 0,   MIX, 40, POINT,      ramp(at(TURQUOISE, 0.7f), at(LAPIS, 0.4f), at(LAPIS, 0))},
    // cloth_tatters fly right and up; the one burst with a tint of its own.
    {P::CLOTH_TATTERS,    "chip_ceramic", 10,     1.3f,  0.5f,  {0.6f, -1},    70,  30,     95,     {14, 120}, 1.8f, 1,    1,    7,   MIX, 40, POINT,      ramp(CRIMSON, OXBLOOD, at(OXBLOOD, 0)), Color(1.0f, 0.55f, 0.5f)},
    {P::ENEMY_DEATH_PUFF, "chip_soot",    9,      0.9f,  0.4f,  UP,            70,  35,     110,    {0, -26},  1.8f, 0.8f, 1.9f, 0,   MIX, 40, POINT,      ramp(at(SAFFRON, 0.85f), at(ENV_DAWN, 0.62f), at(MUDBRICK, 0.28f), at(MUDBRICK, 0))},
    {P::ENEMY_DEATH_PUFF, "chip_ember",   10,     0.5f,  0.4f,  UP,            180, 60,     170,    {0, 400},  0,    1,    1,    0,   ADD, 46, POINT,      ramp(FLASH, GOLD, FLAME, at(CRIMSON, 0))},
    {P::SUMMON_FLASH,     "chip_gold",    20,     0.34f, 0.4f,  UP,            180, 120,    260,    {0, 0},    5,    1,    1,    0,   ADD, 50, POINT,      ramp(FLASH, GOLD_LIGHT, GOLD, at(SAFFRON, 0))},
    {P::SUMMON_FLASH,     "chip_spark",   16,     0.5f,  0.2f,  RIGHT,         180, 200,    240,    {0, 0},    6,    1,    1,    0,   ADD, 49, POINT,      ramp(FLASH, GOLD_LIGHT, at(GOLD, 0))},
    {P::SUMMON_FLASH,     "chip_dust",    10,     0.55f, 0.4f,  UP,            90,  40,     110,    {0, 260},  0,    1,    1,    0,   MIX, 38, {9, 1},     ramp(at(ENV_DAWN, 0.8f), at(MUDBRICK, 0.5f), at(MUDBRICK, 0))},
    {P::PAW_TRAIL,        "chip_paw",     2,      0.8f,  0.25f, BY_ARG_DIR,    10,  6,      16,     {0, 40},   4,    1,    1,    0,   MIX, 6,  {3, 1},     ramp(at(GOLD_LIGHT, 0.85f), at(GOLD, 0.55f), at(SAFFRON, 0))},
};
// clang-format on

// Each preset's bursts stand together, presets in enum order, one to three each.
constexpr bool bursts_in_preset_order() {
    // Walks the table with the preset now expected and the number of its rows seen so far. A row
    // may repeat that preset, up to three times, or step to the next one once the current preset
    // has a row. A table that starts at the second preset fails, because run is still 0.
    int expected = 0;
    int run = 0;
    for (const BurstRow& row : BURSTS) {
        int p = int(row.preset);
        if (p == expected) {
            if (++run > 3) return false;
        } else if (p == expected + 1 && run > 0) {
            expected = p;
            run = 1;
        } else {
            return false;
        }
    }
    // Reaching the last preset proves that none is missing at the end, since gaps in the middle
    // have already failed above.
    return expected == int(P::COUNT) - 1;
}
// Adding or removing a row needs this number changed as well, so a row lost by accident stops the
// build.
static_assert(std::size(BURSTS) == 39);
static_assert(bursts_in_preset_order());

// Indexed by the enum value, so the order must follow JuicePreset. The assertion after it checks
// only the number of names; two swapped names would still compile.
constexpr std::string_view NAMES[] = {
    "muzzle_flash", "impact_sparks",  "blood_spit",    "dust_land",     "dust_run",         "explosion_debris",
    "fire_embers",  "amphora_shards", "stone_grit",    "impact_plume",  "green_cast_motes", "wax_chips",
    "water_splash", "gold_sparkle",   "soul_motes",    "unwrite_burst", "combo_ring",       "cage_shards",
    "ledger_pages", "sagaris_arc",    "trample_burst", "water_jet",     "cloth_tatters",    "enemy_death_puff",
    "summon_flash", "paw_trail",
};
static_assert(std::size(NAMES) == size_t(P::COUNT));

struct StripRow {
    JuicePreset preset;
    JuiceStrip strip;
};
// Presets absent from this table show particles only. The muzzle flash is the one strip that is
// both additive and turned along the direction of the effect.
constexpr StripRow STRIPS[] = {
    {P::MUZZLE_FLASH, {"muzzle_flash_3", 26, 45, {0, 0}, true, true, 0.2f}},
    {P::DUST_LAND, {"dust_puff_3", 15, 12, {0, 2}, false, false, 0.34f}},
    {P::GREEN_CAST_MOTES, {"green_cast_3", 14, 44, {0, 0}, false, false, 0.3f}},
    {P::WATER_SPLASH, {"water_splash_3", 16, 42, {0, 0}, false, false, 0.3f}},
};

// Copies a constant row into a Burst that can be changed. Fields marked BY_ARG come out as 0 here
// and get their real value in bursts, so a row of such a preset is not ready to emit straight from
// this function.
Burst from_row(const BurstRow& row) {
    Burst b;
    b.texture_name = std::string(row.chip);
    b.amount = row.amount;
    b.lifetime = row.lifetime;
    b.lifetime_randomness = row.randomness;
    b.direction = row.direction;
    b.spread = row.spread;
    b.speed_min = row.speed_min;
    b.speed_max = row.speed_max;
    b.gravity = row.gravity;
    b.damping = row.damping;
    b.scale_min = row.scale_min;
    b.scale_max = row.scale_max;
    b.spin = row.spin;
    // Takes only the colours in use. Copying all five slots would make a three-colour ramp end in
    // two default colours instead of its faded last one.
    b.ramp.assign(row.ramp.colours.begin(), row.ramp.colours.begin() + row.ramp.count);
    b.modulate_color = row.tint;
    b.additive = row.additive;
    b.z = row.z;
    b.emission_extent = row.extent;
    return b;
}

// The whole part of x, truncated toward zero. Counts like 10 × 1.4 land a hair below a whole
// number in binary; the nudge keeps them on it. A count is never below 0.
int whole(float x) { return std::max(0, int(std::trunc(x + (x >= 0.0f ? 1e-4f : -1e-4f)))); }

// `dir` normalised, or `fallback` when it is too short to have a direction.
Vector2 direction_or(Vector2 dir, Vector2 fallback) { return dir.length() <= 0.01f ? fallback : dir.normalized(); }

// Frees `node` after `seconds` of game time; the timer stands still while paused and dies
// with the node.
void free_after(engine::Node* node, float seconds) {
    // With both flags off the delay follows game time: a hit-stop that slows the chips also delays
    // the freeing, so they are not cut off halfway.
    engine::TimerFlags flags;
    flags.process_always = false;
    flags.ignore_time_scale = false;
    // The timer comes from the node's tree, so the node must already have been added to a parent
    // inside the tree. Passing the node ties the timer to it, which matters because the callback
    // holds a plain pointer.
    engine::Ref<engine::SceneTreeTimer> timer = node->tree()->create_timer(seconds, flags, node);
    timer.get()->timeout.connect(node, [node] { node->queue_free(); });
}

// Applies every setting of a burst to an emitter that need not be in the tree yet. The result is a
// one-shot throw; looping_emitter calls this first and then overrides the parts that differ.
void configure(engine::Particles2D& e, const Burst& b) {
    e.set_texture(engine::Texture::load(b.texture_path()));
    // A count worked out as 0 (an unwrite burst of no power) throws nothing, yet lives and
    // counts as a burst; the emitter itself holds at least one particle.
    e.set_amount(std::max(b.amount, 1));
    // Must agree with the line above: an amount of 0 is raised to one particle there, and
    // switching emission off here keeps that particle from showing.
    e.set_emitting(b.amount > 0);
    e.set_one_shot(true);
    e.set_explosiveness(1.0f);
    e.set_lifetime(b.lifetime);
    e.set_lifetime_randomness(b.lifetime_randomness);
    e.set_direction(b.direction);
    e.set_spread(b.spread);
    e.set_speed_range(b.speed_min, b.speed_max);
    e.set_gravity(b.gravity);
    // The row has a single damping value, so both ends of the range are equal and the chips of a
    // burst slow down alike.
    e.set_damping_range(b.damping, b.damping);
    e.set_scale_range(b.scale_min, b.scale_max);
    // The range is symmetric, so chips turn either way: a spin of 6 gives -6 to 6.
    e.set_spin_range(-b.spin, b.spin);
    e.set_color(b.modulate_color);
    // A gradient needs two colours or more. With fewer, no ramp is set and the tint set above is
    // the only colour given to the emitter.
    if (b.ramp.size() >= 2) e.set_color_ramp(engine::Gradient::even(b.ramp));
    if (b.emission_extent != Vector2{}) {
        e.set_emission_shape(engine::EmissionShape::RECTANGLE);
        e.set_emission_rect_extents(b.emission_extent);
    }
    if (b.additive) e.set_material(FxMaterials::additive());
    e.set_z_index(b.z);
}

}  // namespace

std::string Burst::texture_path() const { return "assets/sprites/fx/" + texture_name + ".png"; }

// Allows for a lifetime stretched by its full randomness, plus a small margin, so the node
// outlives its last chip. For ledger_pages that is 1.9 × 1.5 + 0.05 = 2.9 s, before the lower
// limit is applied.
float Burst::free_after() const {
    return std::max(lifetime * (1.0f + lifetime_randomness) + 0.05f, Juice::MIN_FREE_AFTER);
}

// Builds an emitter that runs on until its owner frees it. It gets no timer, is not added to a
// parent and does not enter the live count, so the caller owns it and decides where it goes. The
// overrides must follow configure, which would otherwise set it back to a single throw.
std::unique_ptr<engine::Particles2D> Juice::looping_emitter(const Burst& burst, float preprocess) {
    auto made = std::make_unique<engine::Particles2D>();
    configure(*made, burst);
    made->set_one_shot(false);
    made->set_explosiveness(0.0f);
    made->set_preprocess(preprocess);
    made->set_emitting(true);
    return made;
}

int Juice::live_bursts() { return g_live_bursts; }

// A plain array lookup without a range check: the preset must be a real one, below COUNT.
std::string_view Juice::name(JuicePreset preset) { return NAMES[size_t(preset)]; }

// Returns a pointer into the constant table, valid for the whole run and not to be freed, or null
// when the preset has no strip.
const JuiceStrip* Juice::strip(JuicePreset preset) {
    for (const StripRow& row : STRIPS)
        if (row.preset == preset) return &row.strip;
    return nullptr;
}

// Builds the settings without touching any node. It first copies the preset's rows in table order,
// then fills in what the arguments decide. The cases below reach rows by index, so out[1] is the
// second row of that preset, and reordering rows in the table would send values to the wrong
// burst.
std::vector<Burst> Juice::bursts(JuicePreset preset, const JuiceArgs& args) {
    std::vector<Burst> out;
    for (const BurstRow& row : BURSTS)
        if (row.preset == preset) out.push_back(from_row(row));

    const float p = args.power;
    switch (preset) {
        case P::MUZZLE_FLASH:
            // A direction no longer than 0.01 counts as none given, and the flash then points
            // right.
            out[0].direction = direction_or(args.dir, RIGHT);
            break;
        case P::BLOOD_SPIT:
            out[0].direction = direction_or(args.dir, UP);
            break;
        case P::WATER_JET: {
            const Vector2 d = direction_or(args.dir, RIGHT);
            out[0].direction = d;
            out[1].direction = d;
            break;
        }
        // Up and away from the running direction.
        case P::DUST_RUN:
            // Facing 1 gives (-0.7, -1), up and to the left of a body running right. A facing of 0
            // sends the dust straight up.
            out[0].direction = {-float(args.facing) * 0.7f, -1.0f};
            break;
        // Down and a little behind the dog.
        case P::PAW_TRAIL:
            out[0].direction = {-float(args.facing) * 0.4f, 1.0f};
            break;
        case P::SAGARIS_ARC: {
            const float side = args.facing < 0 ? -1.0f : 1.0f;  // a facing of 0 arcs right
            // Facing 1 gives about (0.94, -0.33), forward and slightly up; the chips of the second
            // burst take the exact opposite, back and slightly down.
            const Vector2 d = Vector2{side, -0.35f}.normalized();
            out[0].direction = d;
            out[1].direction = -d;
            break;
        }
        // The added constants keep some debris at any power from 0 up. Power 1.4 gives 14 + 4 = 18
        // chunks, 25 + 6 = 31 embers and 12 + 3 = 15 smoke puffs. The smoke's speed range stays as
        // in the table.
        case P::EXPLOSION_DEBRIS:
            out[0].amount = whole(10.0f * p) + 4;
            out[0].speed_min = 60.0f * p;
            out[0].speed_max = 210.0f * p;
            out[1].amount = whole(18.0f * p) + 6;
            out[1].speed_min = 70.0f * p;
            out[1].speed_max = 260.0f * p;
            out[2].amount = whole(9.0f * p) + 3;
            break;
        // Has no base amount, so power 0 gives two bursts with no particles, the case configure
        // handles. Power 1.5 gives 24 motes from an extent of 30 by 45 and 15 shards.
        case P::UNWRITE_BURST:
            out[0].amount = whole(16.0f * p);
            out[0].emission_extent = {20.0f * p, 30.0f * p};
            out[1].amount = whole(10.0f * p);
            break;
        case P::FIRE_EMBERS:
            // Only the horizontal extent follows the argument; the height of 2 stays from the
            // table.
            out[0].emission_extent.x = args.width;
            break;
        case P::COMBO_RING: {
            // Values outside 1 to 4 are pulled to the nearest end, so 0 looks like 1 and 9 looks
            // like 4. At 4 the ring has 24 chips, speeds of 194 to 256 and a largest size of 2.2.
            const int m = std::clamp(args.mult, 1, 4);
            out[0].amount = 8 + 4 * m;
            out[0].speed_min = 90.0f + 26.0f * float(m);
            out[0].speed_max = 120.0f + 34.0f * float(m);
            out[0].scale_max = 1.0f + 0.3f * float(m);
            break;
        }
        // The other presets use their table rows unchanged, whatever the arguments say.
        default:
            break;
    }
    return out;
}

// Adds one burst to the scene and returns it, or returns null when the parent is null or outside
// the tree, or when the limit on live bursts is reached. The parent owns the emitter, so the
// returned pointer is good only until the timer or the parent frees it.
engine::Particles2D* Juice::emit(engine::Node* parent, Vector2 at, const Burst& burst) {
    if (!parent || !parent->is_inside_tree() || g_live_bursts >= MAX_LIVE_BURSTS) return nullptr;

    auto made = std::make_unique<engine::Particles2D>();
    made->set_name("Burst");
    configure(*made, burst);
    engine::Particles2D* emitter = parent->add_child(std::move(made));
    // A global position depends on the parent's transform, so it is set after add_child and not
    // before.
    emitter->set_global_position(at);

    // Counted only after every early return, so a refused burst never takes up a slot.
    ++g_live_bursts;
    // Counted down once, whichever way it leaves: its timer, or its parent going with a scene.
    auto counted = std::make_shared<bool>(true);
    // The flag is shared between copies of the handler, so leaving the tree a second time does not
    // lower the count again.
    emitter->tree_exiting.connect(emitter, [counted] {
        if (!*counted) return;
        *counted = false;
        g_live_bursts = std::max(0, g_live_bursts - 1);
    });

    // Game time, standing still while paused, like the chips themselves.
    free_after(emitter, burst.free_after());
    return emitter;
}

// Plays a preset's frame animation once. The parent must be non-null and inside the tree, which
// play has checked before calling.
void Juice::spawn_strip(const JuiceStrip& strip, engine::Node* parent, Vector2 at, Vector2 dir) {
    const std::string path = "assets/sprites/fx/" + std::string(strip.image) + ".png";
    auto frames = std::make_shared<engine::SpriteFrames>();
    // When the frames cannot be added, it stops before any node is made; play still goes on to the
    // particles.
    if (!SpriteStrips::add_strip(*frames, STRIP_ANIMATION, path, STRIP_FRAMES, strip.fps, false)) return;

    auto made = std::make_unique<engine::AnimatedSprite2D>();
    made->set_name("Strip");
    made->set_sprite_frames(std::move(frames));
    made->set_animation(STRIP_ANIMATION);
    made->set_z_index(strip.z);
    if (strip.additive) made->set_material(FxMaterials::additive());
    engine::AnimatedSprite2D* sprite = parent->add_child(std::move(made));
    sprite->set_global_position(at + strip.offset);
    // The image counts as pointing right at angle 0. With y down, a direction of (0, -1) turns it
    // a quarter turn to point up.
    if (strip.turned) sprite->set_global_rotation(dir.angle());
    sprite->play();
    // The last frame stays up until the strip's own time is over.
    free_after(sprite, std::max(strip.free_after, MIN_FREE_AFTER));
}

// The one path behind all the named effects. The strip comes first and does not depend on the
// burst limit, so it still shows when no burst slot is free.
void Juice::play(JuicePreset preset, engine::Node* parent, Vector2 at, const JuiceArgs& args) {
    if (!parent || !parent->is_inside_tree()) return;
    if (const JuiceStrip* s = strip(preset)) spawn_strip(*s, parent, at, direction_or(args.dir, RIGHT));
    // Stops at the first refused burst, as the rest would meet the same limit. With one slot left,
    // explosion_debris throws its chunks but no embers or smoke.
    for (const Burst& b : bursts(preset, args))
        if (!emit(parent, at, b)) return;
}

namespace {
// This helper and the two after it set a single field and leave the others at their JuiceArgs
// defaults, which the chosen preset does not read.
JuiceArgs with_dir(Vector2 dir) {
    JuiceArgs a;
    a.dir = dir;
    return a;
}
JuiceArgs with_facing(int facing) {
    JuiceArgs a;
    a.facing = facing;
    return a;
}
JuiceArgs with_power(float power) {
    JuiceArgs a;
    a.power = power;
    return a;
}
}  // namespace

// The shortcuts from here down pair a preset with the one argument it uses, if any. They return
// nothing and do nothing for a parent that is null or outside the tree, because play checks that.
void Juice::muzzle_flash(engine::Node* parent, Vector2 at, Vector2 dir) {
    play(P::MUZZLE_FLASH, parent, at, with_dir(dir));
}
void Juice::impact_sparks(engine::Node* parent, Vector2 at) { play(P::IMPACT_SPARKS, parent, at); }
void Juice::blood_spit(engine::Node* parent, Vector2 at, Vector2 dir) {
    play(P::BLOOD_SPIT, parent, at, with_dir(dir));
}
void Juice::dust_land(engine::Node* parent, Vector2 at) { play(P::DUST_LAND, parent, at); }
void Juice::dust_run(engine::Node* parent, Vector2 at, int facing) {
    play(P::DUST_RUN, parent, at, with_facing(facing));
}
void Juice::explosion_debris(engine::Node* parent, Vector2 at, float power) {
    play(P::EXPLOSION_DEBRIS, parent, at, with_power(power));
}
// The width goes in as an extent, which rectangle emission measures from the centre, so embers
// rise from up to that far on each side of the point.
void Juice::fire_embers(engine::Node* parent, Vector2 at, float width) {
    JuiceArgs a;
    a.width = width;
    play(P::FIRE_EMBERS, parent, at, a);
}
void Juice::amphora_shards(engine::Node* parent, Vector2 at) { play(P::AMPHORA_SHARDS, parent, at); }
void Juice::stone_grit(engine::Node* parent, Vector2 at) { play(P::STONE_GRIT, parent, at); }
void Juice::impact_plume(engine::Node* parent, Vector2 at) { play(P::IMPACT_PLUME, parent, at); }
void Juice::green_cast_motes(engine::Node* parent, Vector2 at) { play(P::GREEN_CAST_MOTES, parent, at); }
void Juice::wax_chips(engine::Node* parent, Vector2 at) { play(P::WAX_CHIPS, parent, at); }
void Juice::water_splash(engine::Node* parent, Vector2 at) { play(P::WATER_SPLASH, parent, at); }
void Juice::gold_sparkle(engine::Node* parent, Vector2 at) { play(P::GOLD_SPARKLE, parent, at); }
void Juice::soul_motes(engine::Node* parent, Vector2 at) { play(P::SOUL_MOTES, parent, at); }
void Juice::unwrite_burst(engine::Node* parent, Vector2 at, float power) {
    play(P::UNWRITE_BURST, parent, at, with_power(power));
}
// Any multiplier may be passed; bursts limits it to 1 to 4.
void Juice::combo_ring(engine::Node* parent, Vector2 at, int mult) {
    JuiceArgs a;
    a.mult = mult;
    play(P::COMBO_RING, parent, at, a);
}
void Juice::cage_shards(engine::Node* parent, Vector2 at) { play(P::CAGE_SHARDS, parent, at); }
void Juice::ledger_pages(engine::Node* parent, Vector2 at) { play(P::LEDGER_PAGES, parent, at); }
void Juice::sagaris_arc(engine::Node* parent, Vector2 at, int facing) {
    play(P::SAGARIS_ARC, parent, at, with_facing(facing));
}
void Juice::trample_burst(engine::Node* parent, Vector2 at) { play(P::TRAMPLE_BURST, parent, at); }
// Both bursts of the jet, drops and spray, follow the same direction, and a missing one means
// right.
void Juice::water_jet(engine::Node* parent, Vector2 at, Vector2 dir) { play(P::WATER_JET, parent, at, with_dir(dir)); }
void Juice::cloth_tatters(engine::Node* parent, Vector2 at) { play(P::CLOTH_TATTERS, parent, at); }
void Juice::enemy_death_puff(engine::Node* parent, Vector2 at) { play(P::ENEMY_DEATH_PUFF, parent, at); }
void Juice::summon_flash(engine::Node* parent, Vector2 at) { play(P::SUMMON_FLASH, parent, at); }
// Facing 1 throws the prints down and to the left, at (-0.4, 1), behind a dog heading right.
void Juice::paw_trail(engine::Node* parent, Vector2 at, int facing) {
    play(P::PAW_TRAIL, parent, at, with_facing(facing));
}
