#pragma once
// The hit protocol: how anything the hero, its weapons, the chariot, the allies or a falling
// column strikes takes damage, and what the actors share to find each other.
//
// - HitKind: the weapon of a strike; it travels with take_hit_ex and is reported with a kill.
// - DeathTag: the killer names that hazards hand to the hero's `die`.
// - CollisionLayers and Groups: the layer bits and node groups every actor agrees on.
// - strike(): the one way a striker hits a target (take_hit_ex when answered, else take_hit).
// - KillRecord: the kind an enemy reports when it dies (the last take_hit_ex's, "env" before).
// - announce_enemy_death(): an enemy's three death events, always in their order.
//
// The hero has no hit points and is not a damageable: hazards call `die` on it instead.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class Area2D;
class Node;
}  // namespace engine

enum class HitKind { MELEE, ARROW, FIRE, BLAST, TRAMPLE, WATERHAMMER, SHEPHERD, ZHIYAN, ENV, COUNT };

struct HitKindRow {
    HitKind kind;
    std::string_view id;
};
inline constexpr std::array<HitKindRow, static_cast<size_t>(HitKind::COUNT)> HIT_KINDS = {{
    {HitKind::MELEE, "melee"},      // the hero's swing, sword dash and chain finisher
    {HitKind::ARROW, "arrow"},      // arrows of every bow, and sling stones
    {HitKind::FIRE, "fire"},        // naphtha flame puffs
    {HitKind::BLAST, "blast"},      // a pot's burst
    {HitKind::TRAMPLE, "trample"},  // the chariot's scythe
    {HitKind::WATERHAMMER, "waterhammer"},
    {HitKind::SHEPHERD, "shepherd"},  // the dog's maw
    {HitKind::ZHIYAN, "zhiyan"},      // the lion's maw
    {HitKind::ENV, "env"},            // never dealt: the kind before any kind-bearing hit
}};

// "melee", "arrow", ...: the id the events and the feats read.
std::string_view hit_kind_id(HitKind kind);

// The killer names of the hero's `die`; the death banner shows "GAMEPLAY_KILLER_" + the tag in
// upper case.
struct DeathTag {
    static constexpr std::string_view ACOLYTE_LUNGE = "acolyte_lunge";
    static constexpr std::string_view RUSHER_LUNGE = "rusher_lunge";
    static constexpr std::string_view ASSASSIN_BLADE = "assassin_blade";
    static constexpr std::string_view SCRIBE_BEAM = "scribe_beam";
    static constexpr std::string_view NISTA_DAR_BEAM = "nista_dar_beam";
    static constexpr std::string_view SEALBEARER_BASH = "sealbearer_bash";
    static constexpr std::string_view WARDEN_SWEEP = "warden_sweep";
    static constexpr std::string_view GREEN_BOLT = "green_bolt";
    static constexpr std::string_view GREEN_MORTAR = "green_mortar";
    static constexpr std::string_view GREEN_FIRE = "green_fire";
    static constexpr std::string_view FALLING_COLUMN = "falling_column";
    static constexpr std::string_view KILLING_FLOOR = "killing_floor";  // the hero's fall off the map
    static constexpr std::string_view DAFTAR = "daftar";                // a `die` that names no killer

    // "GAMEPLAY_KILLER_ACOLYTE_LUNGE" for "acolyte_lunge".
    static std::string killer_key(std::string_view tag);
};

// Collision layer bits. A trigger area that only watches sits on no layer (0).
struct CollisionLayers {
    static constexpr uint32_t TERRAIN = 1;       // tiles, edge walls, gates, rubble, false walls, platforms
    static constexpr uint32_t PLAYER = 2;        // the hero's body
    static constexpr uint32_t HITBOX = 4;        // every damageable's hitbox
    static constexpr uint32_t PLAYER_SHOT = 16;  // arrows, stones, flames, water blasts; hitboxes mask it
    static constexpr uint32_t PICKUP = 32;       // pickup tokens
};

struct Groups {
    static constexpr const char* PLAYER = "player";
    static constexpr const char* ENEMIES = "enemies";  // alive and hostile; left at the start of dying
    static constexpr const char* PLAYER_PROJECTILES = "player_projectiles";
    static constexpr const char* ENEMY_PROJECTILES = "enemy_projectiles";
    static constexpr const char* NAPHTHA_POOLS = "naphtha_pools";
    static constexpr const char* FIREPROOF = "fireproof";  // spared by pools, pot bursts and the scythe
    static constexpr const char* FALLING_COLUMNS = "falling_columns";
    static constexpr const char* SHEPHERD = "shepherd";
    static constexpr const char* ZHIYAN = "zhiyan";
    static constexpr const char* WATER_ZONES = "water_zones";
};

// Which operations a striker uses.
enum class StrikeWith {
    EX_OR_PLAIN,  // take_hit_ex when answered, else take_hit (almost every striker)
    PLAIN_ONLY,   // take_hit only (burning pools, a falling column)
    NEEDS_PLAIN,  // passes over a target without take_hit, then as EX_OR_PLAIN (the scythe)
};
// Whether members of "fireproof" are passed over: only pools, pot bursts and the scythe spare them.
enum class Fireproof { STRUCK, SPARED };

struct Strike {
    int damage = 0;
    engine::Vector2 from;  // the striker's position, world px
    HitKind kind = HitKind::ENV;
    StrikeWith with = StrikeWith::EX_OR_PLAIN;
    Fireproof fireproof = Fireproof::STRUCK;
};

enum class StrikeResult { PASSED_OVER, LANDED, BLOCKED };

// Strikes `target` synchronously (its death effects happen inside this call). A null target,
// or one that answers nothing the strike uses, is passed over.
StrikeResult strike(engine::Node* target, const Strike& blow);
// Strikes the owner of a hitbox area: its parent.
StrikeResult strike_hitbox(engine::Area2D* hitbox, const Strike& blow);
// Shoves `target` when it answers shove; returns whether it did.
bool shove(engine::Node* target, engine::Vector2 impulse);

// The kind an enemy reports with its death events: the kind of the last take_hit_ex it
// received, killing or not, "env" before any. A plain take_hit leaves it as it was.
class KillRecord {
public:
    void record(HitKind kind) { _kind = kind; }
    HitKind kind() const { return _kind; }
    std::string_view id() const { return hit_kind_id(_kind); }

private:
    HitKind _kind = HitKind::ENV;
};

// The effects of the hero in `anyone`'s tree (the first of "player", when it bears them); the
// neutral record without one, so a prop or ally outside a mission acts as it always did.
const MissionEffects& hero_effects(const engine::Node& anyone);

// An enemy's death announcement, in this order and always all three: enemy_killed_by (points,
// kind, where), enemy_killed (points), enemy_slain (archetype, kind, where). The enemy has left
// "enemies" and made its hitbox undetectable before calling this. Nothing without a bus.
void announce_enemy_death(int points, std::string_view archetype, HitKind kind, engine::Vector2 where);
