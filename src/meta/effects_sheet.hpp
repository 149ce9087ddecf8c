#pragma once
// EffectsSheet: what a hero's upgrades and worn perks change in one mission, read once when the
// mission starts. It gathers the effect records of the nodes each hero owns
// (Economy::effect_bonuses) and of the worn perks (Perks::effect_bonuses), and folds them by
// verb into MissionEffects: one record per hero of the trees (its own nodes and the perks) and
// one of the perks alone. The mission hands the sheet to the hero, whose weapons, pots, allies
// and the props it meets read the record of the rig at the front (a promotion to the other rig
// takes that rig's tree), and to the settlement of its win (the perks' payout bonuses).
//
// Every verb has a rule in VERBS: which field of its record it reads, how records of one verb
// add up, and the range its sum is held in, so a damaged catalogue cannot stop a bow or divide
// by zero. A record with a verb the table lacks, or whose field is no number, is left out with
// a warning; a sheet gathered without a save is the neutral one. The neutral record changes
// nothing: every factor 1, every addition 0.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/json.hpp"

// What a hero's effects come to, each verb's records folded into its field: a factor of 1 and
// an addition of 0 change nothing, so the default record is a hero without upgrades or perks.
struct MissionEffects {
    // Named by the upgrade nodes: the hero's weapons and body.
    double fire_rate = 1.0;           // factor on the bow's shots per second
    double carried_pots = 0.0;        // pots more in every loadout (at the start and each promotion)
    double float_time = 0.0;          // s more on a full float meter
    double start_shields = 0.0;       // shield charges more at the mission's start
    double arrow_pierce = 0.0;        // foes a hero's arrow passes through before it is spent
    double pot_radius = 1.0;          // factor on a pot's blast and the spread of its pools
    double hit_invuln = 0.0;          // s more untouchable after a hit the shield or chariot took
    double rain_duration = 1.0;       // factor on the shots of an arrow rain pickup
    double seal_break_hits = 0.0;     // hits taken off a seal: at 1 or more the first shot breaks it
    double volley_arrows = 0.0;       // arrows more with a shot, once a volley is due
    double volley_every = 0.0;        // s between volleys; 0 for none
    double melee_damage = 1.0;        // factor on every swing's damage
    double run_speed = 1.0;           // factor on the run
    double melee_reach = 0.0;         // px more on every swing's reach
    double dash_distance = 1.0;       // factor on the sword dash's length (its time)
    double shield_regen_every = 0.0;  // s between regained shield charges; 0 for none
    double finisher_blows = 0.0;      // blows more that a chain finisher lands on each target
    double hollowed_time = 0.0;       // s more that a freed hollowed hero fights as an ally
    double whirl_radius = 0.0;        // px of the sagaris' sweep all around; 0 for none
    double whirl_every = 0.0;         // s between sweeps
    // Named by the perks: the hero, its pools, the dog and the props it meets.
    double sagaris_damage = 1.0;      // factor on the damage of sagaris blows
    double secret_hint = 0.0;         // px: false walls this close to the hero glimmer
    double pool_duration = 1.0;       // factor on the life of the hero's naphtha pools
    double start_pots = 0.0;          // pots more at the mission's start
    double promotion_invuln = 0.0;    // s more untouchable after a promotion
    double checkpoint_shields = 0.0;  // shield charges a chapar station grants
    double jail_break_hits = 0.0;     // arrows fewer to open a jail
    double dog_duration = 1.0;        // factor on the dog's time at the hero's heel
    double dog_calls = 0.0;           // times more a whistle's dog comes back
    // Named by the perks: the settlement of the win (darics per stone, flag or captive).
    double stone_darics = 0.0;
    double flag_darics = 0.0;
    double captive_darics = 0.0;
    double deathless_darics = 0.0;
    double rank_seal = 1.0;  // factor on the rank's reward

    // A count field as a whole number.
    static int count(double value) { return static_cast<int>(value + 0.5); }
    bool operator==(const MissionEffects&) const = default;
};

class EffectsSheet {
public:
    using JsonValue = engine::JsonValue;

    enum class Fold { SUM, PRODUCT, SHORTEST, LONGEST };  // SHORTEST and LONGEST pass over 0
    struct Verb {
        std::string_view verb;
        std::string_view field;  // the record's number
        Fold fold;
        double low, high;  // the range the folded value is held in
        double MissionEffects::*into;
    };
    using M = MissionEffects;
    // One row per number a verb reads: a volley and a sweep read two each.
    // clang-format off
    static constexpr std::array<Verb, 34> VERBS = {{
        {"fire_rate",          "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::fire_rate},
        {"max_pots",           "add",       Fold::SUM,      0.0,  9.0,    &M::carried_pots},
        {"float_time",         "add_s",     Fold::SUM,      0.0,  10.0,   &M::float_time},
        {"start_shield",       "charges",   Fold::SUM,      0.0,  9.0,    &M::start_shields},
        {"arrow_pierce",       "targets",   Fold::SUM,      0.0,  9.0,    &M::arrow_pierce},
        {"pot_radius",         "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::pot_radius},
        {"invuln_time",        "add_s",     Fold::SUM,      0.0,  10.0,   &M::hit_invuln},
        {"rain_duration",      "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::rain_duration},
        {"seal_break_hits",    "sub",       Fold::SUM,      0.0,  9.0,    &M::seal_break_hits},
        {"volley",             "arrows",    Fold::SUM,      0.0,  9.0,    &M::volley_arrows},
        {"volley",             "every_s",   Fold::SHORTEST, 0.5,  3600.0, &M::volley_every},
        {"melee_damage",       "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::melee_damage},
        {"run_speed",          "mult",      Fold::PRODUCT,  0.5,  2.0,    &M::run_speed},
        {"melee_reach",        "add_px",    Fold::SUM,      0.0,  64.0,   &M::melee_reach},
        {"dash_distance",      "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::dash_distance},
        {"shield_regen",       "every_s",   Fold::SHORTEST, 1.0,  3600.0, &M::shield_regen_every},
        {"chain_finisher",     "hits",      Fold::SUM,      0.0,  9.0,    &M::finisher_blows},
        {"hollowed_free_time", "add_s",     Fold::SUM,      0.0,  60.0,   &M::hollowed_time},
        {"sagaris_whirl",      "radius_px", Fold::LONGEST,  0.0,  160.0,  &M::whirl_radius},
        {"sagaris_whirl",      "every_s",   Fold::SHORTEST, 0.5,  3600.0, &M::whirl_every},
        {"sagaris_damage",     "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::sagaris_damage},
        {"secret_hint",        "radius_px", Fold::LONGEST,  0.0,  480.0,  &M::secret_hint},
        {"pool_duration",      "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::pool_duration},
        {"start_pots",         "add",       Fold::SUM,      0.0,  9.0,    &M::start_pots},
        {"promotion_invuln",   "add_s",     Fold::SUM,      0.0,  10.0,   &M::promotion_invuln},
        {"checkpoint_shield",  "charges",   Fold::SUM,      0.0,  9.0,    &M::checkpoint_shields},
        {"jail_break_hits",    "sub",       Fold::SUM,      0.0,  9.0,    &M::jail_break_hits},
        {"dog_duration",       "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::dog_duration},
        {"dog_summons",        "add",       Fold::SUM,      0.0,  9.0,    &M::dog_calls},
        {"stone_bonus",        "darics",    Fold::SUM,      0.0,  1000.0, &M::stone_darics},
        {"flag_bonus",         "darics",    Fold::SUM,      0.0,  1000.0, &M::flag_darics},
        {"captive_bonus",      "darics",    Fold::SUM,      0.0,  1000.0, &M::captive_darics},
        {"deathless_bonus",    "darics",    Fold::SUM,      0.0,  1000.0, &M::deathless_darics},
        {"rank_seal",          "mult",      Fold::PRODUCT,  0.25, 4.0,    &M::rank_seal},
    }};
    // clang-format on

    // The sheet of the save as it stands: every hero's owned nodes and the worn perks. The
    // neutral sheet when there is no save service.
    static EffectsSheet gather();
    // The effects of `bonuses` (verb -> list of effect records, as the two effect_bonuses give
    // them) folded into `base`. Records with a verb or field the table lacks are left out with
    // "EffectsSheet: no rule for the effect '%s' of '%s'; it changes nothing.".
    static MissionEffects fold(const JsonValue& bonuses, MissionEffects base = {});
    // Whether a verb has a rule.
    static bool knows(std::string_view verb);

    EffectsSheet() = default;

    // The hero of this rig ("gordafarid" or "arda"): its tree and the worn perks; the perks
    // alone for any other rig.
    const MissionEffects& hero(std::string_view rig) const;
    // The worn perks alone: the settlement's bonuses.
    const MissionEffects& worn() const { return _worn; }

    // A sheet of the given records, for tests: the perks' and each hero's (rig, tree) bonuses.
    static EffectsSheet of(const JsonValue& perks, const std::vector<std::pair<std::string, JsonValue>>& trees);
    // The neutral sheet, shared.
    static std::shared_ptr<const EffectsSheet> neutral();

private:
    MissionEffects _worn;
    std::vector<std::pair<std::string, MissionEffects>> _heroes;
};
