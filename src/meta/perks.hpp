#pragma once
// Perks: lifetime feats and the perks they unlock. Feats are named counters of deeds kept in
// the save and never reset; a perk of the catalogue "data/perks.json" unlocks once its feats
// reach their thresholds, and is then worn in the perk slots (1 at first, 2 after a boss of
// act 1, 3 after a boss of act 3 or later) within its slot cost. Static operations over the
// catalogue and the perk section of the save; the catalogue is read at first use and kept
// for the process (a failed read is not tried again).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.hpp"

class Perks {
public:
    using JsonValue = engine::JsonValue;
    using Ids = std::vector<std::string>;

    static constexpr const char* PERKS_PATH = "data/perks.json";  // in the packaged data

    // Every feat the game counts: six by the mission's feat tracker, the rest by the
    // settlement of a won mission.
    static constexpr std::array<std::string_view, 16> FEATS = {
        "sealbearer_kills",
        "sagaris_kills",
        "naphtha_multikills",
        "pots_spent_lifetime",
        "promotions_survived",
        "checkpoints_banked",
        "civilians_freed_total",
        "shepherd_freed_total",
        "shepherd_freed_missions",
        "secrets_found_total",
        "stones_restored_lifetime",
        "flags_struck_by_hand",
        "all_captives_missions",
        "rank_a_or_better_count",
        "rank_s_count",
        "deathless_missions",
    };
    static constexpr int64_t MIN_SLOT_COST = 1;

    // The catalogue record (the first of its id), {} for an id the catalogue lacks.
    static JsonValue perk(const std::string& perk_id);
    // The ids in catalogue order, without deferred perks: the perk screen's list.
    static Ids all_perk_ids();
    static Ids all_perk_ids_including_deferred();
    // The slots a perk takes while worn: its "slot_cost", 1 when absent, not a number or for
    // an id the catalogue lacks. A cost below 1 counts as 1, so no worn perk is free: the save
    // keeps at most as many worn perks as there are slots, and a free perk would let equip
    // answer yes for a perk the save then drops.
    static int64_t slot_cost(const std::string& perk_id);

    // A feat's lifetime counter, 0 when never bumped.
    static int64_t feat_progress(const std::string& feat_id);
    // Adds `by` to the counter and answers the new value.
    static int64_t bump_feat(const std::string& feat_id, int64_t by = 1);
    // Every "requires" entry of the perk is met by the feat counters (an empty list at once);
    // false for an id the catalogue lacks, and for a requirement that is not a
    // {"feat_id", "threshold"} object.
    static bool meets_requirements(const std::string& perk_id);
    // Unlocks the perk when it is still locked and its requirements are met; announces
    // perk_unlocked and answers true then.
    static bool check_and_unlock(const std::string& perk_id);
    // check_and_unlock for every listed perk in order; the ids it unlocked. Perks unlock only
    // here (and through a direct check_and_unlock), never as a feat is bumped.
    static Ids check_all_unlocks();
    // On the first clear of a boss node of `act`: act 1 raises the slots to 2, act 3 or later
    // to 3; other acts grant nothing, and slots never go down.
    static void maybe_grant_slot(int64_t act);
    // Wears an unlocked perk when its slot cost fits beside the worn ones (true at once when it
    // is already worn); false, changing nothing, otherwise.
    static bool equip(const std::string& perk_id);
    // Takes a worn perk off; nothing happens, and nothing is stored, for one not worn.
    static void unequip(const std::string& perk_id);
    // verb -> copies of the "effect" records of the worn perks, in the order worn, each with
    // "perk_id" added; effects without a verb are left out. EffectsSheet folds them.
    static JsonValue effect_bonuses();

    // Forgets the catalogue so the next use reads the file again (tests only).
    static void reset_for_tests();
};
