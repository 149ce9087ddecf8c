#pragma once
// Economy: the rules of the two currencies, darics and pages. It pays a won mission and
// records the clear of its campaign node, pays the freed-civilian milestones, and runs each
// hero's upgrade tree (the catalogue "data/upgrades.json": prices, prerequisites, tier gates
// and the purchase). Static operations; it keeps no progress of its own, everything lasting
// goes through SaveService. The upgrade catalogue and the boss nodes of the packaged campaign
// graph are read at first use and kept for the process (a failed read is not tried again);
// "data/freed.json" is read afresh at every milestone check.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/json.hpp"
#include "src/meta/effects_sheet.hpp"

class Economy {
public:
    using JsonValue = engine::JsonValue;
    using Ids = std::vector<std::string>;

    static constexpr const char* UPGRADES_PATH = "data/upgrades.json";  // in the packaged data
    static constexpr const char* FREED_PATH = "data/freed.json";
    static constexpr const char* CAMPAIGN_PATH = "levels/campaign.json";
    // The campaign graph's own size limit.
    static constexpr uint64_t CAMPAIGN_MAX_BYTES = 524288;

    struct RankRow {
        std::string_view grade;
        int64_t from_score;  // points
        int64_t seal;        // darics
    };
    // Tested in this order; below the last threshold the grade is C.
    static constexpr std::array<RankRow, 3> RANK_THRESHOLDS = {{{"S", 20000, 100}, {"A", 15000, 60}, {"B", 11000, 30}}};
    static constexpr int64_t RANK_BONUS_C = 0;
    static constexpr double DARIC_DIVISOR = 100.0;  // points per daric
    static constexpr int64_t CAPTIVE_BONUS = 10;    // darics per captive freed
    static constexpr int64_t ALL_SOULS_BONUS = 40;
    static constexpr int64_t STONE_BONUS = 15;   // per beat stone restored
    static constexpr int64_t FLAG_BONUS = 3;     // per flag raised
    static constexpr int64_t SECRET_BONUS = 20;  // per secret found
    static constexpr int64_t DEATHLESS_BONUS = 50;
    static constexpr int64_t FIRST_CLEAR_BONUS = 60;
    static constexpr int64_t BOSS_FIRST_CLEAR_PAGES = 3;

    // The tree prefixes: a hero's slot n holds the node "<prefix><n>".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> TREE_PREFIX = {
        {{"gordafarid", "G"}, {"arda", "A"}}};
    static constexpr int TREE_SLOTS = 10;
    static constexpr std::array<std::string_view, 4> TIER_GATES = {"", "act0", "act1_boss", "act3_boss"};

    // The payout's breakdown, in the order it is listed.
    static constexpr std::array<const char*, 9> BREAKDOWN_KEYS = {
        "rank_points", "rank_seal", "captives", "all_souls", "stones", "flags", "secrets", "deathless", "first_clear"};

    // What a won mission paid.
    struct Payout {
        int64_t darics = 0;
        int64_t pages = 0;
        bool first_clear = false;
        std::string grade;                          // the grade used
        JsonValue breakdown = JsonValue::object();  // BREAKDOWN_KEYS -> darics
        Ids new_stones;                             // stones restored for the first time
        // {"darics", "pages", "first_clear", "grade", "breakdown", "new_stones"}.
        JsonValue to_json() const;
    };

    struct Price {
        int64_t darics = 0;
        int64_t pages = 0;
        bool operator==(const Price&) const = default;
    };

    // "S", "A", "B" or "C" by RANK_THRESHOLDS.
    static std::string grade_for_score(int64_t score);

    // Pays a won mission and records the clear of its node (once per win, by the settlement).
    // `stats` is the mission tally with "node_id", "grade", "rescue_ids" and "is_boss" added;
    // it reads "score", "captives", "secrets", "ledgers_restored", "flags_raised", "deaths",
    // "souls_multiplier", "secret_ids" and "stone_ids" too, and changes nothing in it. Missing
    // id lists are made from the counts ("<node>:rescue:<i>" and the like). An empty node id
    // records nothing and is no first clear. Announces darics_awarded once, also for 0.
    // `worn` is what the worn perks add: darics more per stone, flag and captive and for a
    // deathless win, and a factor on the rank's seal (rounded to the daric), each in its row
    // of the breakdown.
    static Payout award_for_mission(const JsonValue& stats, const MissionEffects& worn = {});
    // Pays every milestone of "data/freed.json" that the freed count reaches and that is not
    // paid yet, in file order; answers their ids. A missing or damaged file pays nothing.
    static Ids check_freed_milestones();

    // The catalogue record of a node (the last of its id), {} for an id the catalogue lacks.
    static JsonValue upgrade_node(const std::string& node_id);
    // "cost_darics" and "cost_pages", 0 for what is absent.
    static Price price_of(const std::string& node_id);
    // The ids of the hero's nodes in catalogue order.
    static Ids tree_node_ids(const std::string& hero_id);

    // In this order: the node is in the catalogue, belongs to the hero, is not owned yet, its
    // prerequisites are owned, its tier gate is open, and the purse covers its price. A gate
    // other than TIER_GATES warns "Economy: unknown tier_gate '%s'" at every test and is shut.
    static bool can_buy(const std::string& hero_id, const std::string& node_id);
    // Whether the node's tier gate is open: no gate or "act0", or the packaged graph's boss of
    // act 1 ("act1_boss") or act 3 ("act3_boss") cleared in the save. A node the catalogue
    // lacks has no gate. The upgrade tree shows its slots by this same rule, so a slot it shows
    // locked is one that cannot be bought.
    static bool tier_gate_open(const std::string& node_id);
    // Spends the price and adds the node to the hero's tree; announces upgrade_bought. False,
    // changing nothing, when can_buy says no.
    static bool buy_upgrade(const std::string& hero_id, const std::string& node_id);
    // verb -> copies of the "effect" records of the nodes the hero owns, in catalogue order,
    // each with "node_id" added; effects without a verb are left out. EffectsSheet folds them.
    static JsonValue effect_bonuses(const std::string& hero_id);

    // A campaign node's act: its "act" as a whole number, 1 when absent or not a number. The
    // campaign screens read a node's act by this same rule.
    static int64_t act_of_node(const JsonValue& node);
    // The ids of the packaged graph's boss nodes of that act, in file order. The packaged
    // copy only: a downloaded graph never moves the tier gates.
    static Ids boss_node_ids(int64_t act);

    // Forgets the upgrade catalogue and the boss nodes so the next use reads them again
    // (tests only).
    static void reset_for_tests();
};
