/*
 * Turns a blow into one of three results by asking the target which damage operation it answers.
 * Strikers call strike or strike_hitbox, and the target's own handler runs inside that call. The
 * weapon's kind travels with the extended hit, and announce_enemy_death turns a kind into its text
 * id through the table checked here at compile time.
 */
#include "src/actors/hit_protocol.hpp"

#include <cctype>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "services/events.hpp"
#include "src/meta/effects_sheet.hpp"

// hit_kind_id uses the enum value as the row index, so a misplaced row would report one weapon's
// kill under another's id.
static_assert(
    [] {
        for (size_t i = 0; i < HIT_KINDS.size(); ++i)
            if (static_cast<size_t>(HIT_KINDS[i].kind) != i) return false;
        return true;
    }(),
    "HIT_KINDS has one row per HitKind, in enum order");

std::string_view hit_kind_id(HitKind kind) {
    const auto i = static_cast<size_t>(kind);
    // COUNT, or any other value outside the table, falls to the last row, "env".
    return i < HIT_KINDS.size() ? HIT_KINDS[i].id : HIT_KINDS.back().id;
}

std::string DeathTag::killer_key(std::string_view tag) {
    std::string key = "GAMEPLAY_KILLER_";
    // std::toupper is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (char c : tag) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

StrikeResult strike(engine::Node* target, const Strike& blow) {
    if (!target) return StrikeResult::PASSED_OVER;
    if (blow.fireproof == Fireproof::SPARED && target->is_in_group(Groups::FIREPROOF)) return StrikeResult::PASSED_OVER;
    // Looked up before the extended interface because NEEDS_PLAIN tests it even when take_hit_ex
    // will take the blow.
    HitTaker* plain = answers<HitTaker>(target);
    if (blow.with == StrikeWith::NEEDS_PLAIN && !plain) return StrikeResult::PASSED_OVER;
    // A target that answers both gets only the extended hit, so one blow never lands twice. True
    // from take_hit_ex means blocked.
    if (blow.with != StrikeWith::PLAIN_ONLY)
        if (HitTakerEx* ex = answers<HitTakerEx>(target))
            return ex->take_hit_ex(blow.damage, blow.from, blow.kind) ? StrikeResult::BLOCKED : StrikeResult::LANDED;
    if (!plain) return StrikeResult::PASSED_OVER;
    plain->take_hit(blow.damage);
    return StrikeResult::LANDED;
}

StrikeResult strike_hitbox(engine::Area2D* hitbox, const Strike& blow) {
    return strike(hitbox ? hitbox->parent() : nullptr, blow);
}

bool shove(engine::Node* target, engine::Vector2 impulse) {
    Shoveable* s = answers<Shoveable>(target);
    if (!s) return false;
    s->shove(impulse);
    return true;
}

const MissionEffects& hero_effects(const engine::Node& anyone) {
    // Static, so the reference handed back stays valid after the call.
    static const MissionEffects none;
    engine::SceneTree* tree = anyone.tree();
    const EffectsBearer* hero = tree ? answers<EffectsBearer>(tree->first_in_group(Groups::PLAYER)) : nullptr;
    return hero ? hero->effects() : none;
}

void announce_enemy_death(int points, std::string_view archetype, HitKind kind, engine::Vector2 where) {
    Events* bus = Events::instance();
    if (!bus) return;
    const std::string id(hit_kind_id(kind));
    bus->enemy_killed_by.emit(points, id, where);
    bus->enemy_killed.emit(points);
    bus->enemy_slain.emit(std::string(archetype), id, where);
}
