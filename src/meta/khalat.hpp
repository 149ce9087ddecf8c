#pragma once
// Khalat: the robes (khalat) a won mission can grant. The catalogue "data/khalat.json" names
// every robe with its kind and rarity; roll_drops turns each drop source the mission earned
// into a robe the player does not own yet, or into darics when every robe of the rolled
// rarity is owned, and after a run of such dry sources the pity rule grants any robe still
// missing. Static operations; the catalogue is read at first use and kept for the process
// (a failed read is not tried again).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/json.hpp"

class Khalat {
public:
    using JsonValue = engine::JsonValue;

    static constexpr const char* KHALAT_PATH = "data/khalat.json";  // in the packaged data
    // Where the pity streak lives among the save's named values.
    static constexpr const char* PITY_STAT_KEY = "khalat_pity_streak";

    static constexpr const char* RARITY_CAMP = "camp";
    static constexpr const char* RARITY_HONORED = "honored";
    static constexpr const char* RARITY_ROYAL = "royal";
    // From common to rare: the order a tier is picked in.
    static constexpr std::array<std::string_view, 3> TIERS = {RARITY_CAMP, RARITY_HONORED, RARITY_ROYAL};
    static constexpr std::array<std::string_view, 6> KINDS = {"trail",       "hud_theme", "flag",
                                                              "title_frame", "hero_skin", "companion_skin"};
    // The sources a settlement can earn, in the order it passes them.
    static constexpr std::array<std::string_view, 7> SOURCES = {
        "mission_feat_deathless", "all_souls",    "crowd_of_witnesses", "boss_first_clear",
        "tally_rank_a",           "tally_rank_s", "rescue_10th"};

    static constexpr double DEFAULT_WEIGHT_CAMP = 0.7;
    static constexpr double DEFAULT_WEIGHT_HONORED = 0.25;
    static constexpr double DEFAULT_WEIGHT_ROYAL = 0.05;
    static constexpr int64_t DEFAULT_DUPE_CAMP = 50;  // darics
    static constexpr int64_t DEFAULT_DUPE_HONORED = 150;
    static constexpr int64_t DEFAULT_DUPE_ROYAL = 400;
    static constexpr int64_t DEFAULT_PITY_MAX_DRY = 3;  // dry sources before the pity grant

    // What the roll needs of a progress store; the save service answers all of it.
    class Store {
    public:
        virtual ~Store() = default;
        virtual bool has_cosmetic(const std::string& drop_id) const = 0;
        virtual bool grant_cosmetic(const std::string& drop_id, const std::string& rarity) = 0;
        virtual void earn_darics(int64_t n) = 0;
        virtual JsonValue stat(const std::string& key, const JsonValue& default_value) const = 0;
        virtual void set_stat(const std::string& key, const JsonValue& value) = 0;
    };

    // One source's outcome.
    struct DropRecord {
        std::string source;
        std::string rarity;   // the tier rolled; after a pity grant, the robe's own rarity
        std::string drop_id;  // "" when darics were paid instead
        std::string kind;     // the robe's kind; "" when darics were paid
        bool is_new = false;  // a robe was granted
        int64_t darics = 0;   // paid instead of a robe
        bool pity_triggered = false;

        // {"source", "rarity", "drop_id", "kind", "is_new", "darics", "pity_triggered"}.
        JsonValue to_json() const;
        bool operator==(const DropRecord&) const = default;
    };

    // The catalogue's items in order ([] without a catalogue); entries that are not objects
    // are left out.
    static std::vector<JsonValue> items();
    // The first item with that id, {} when none.
    static JsonValue item(const std::string& drop_id);
    // The base weight of each tier: the catalogue's, a tier it lacks from the defaults.
    static JsonValue rarity_weights();
    // Darics per tier paid instead of a robe: the catalogue's object as given (a tier it lacks
    // pays 0), else camp 50, honored 150, royal 400.
    static JsonValue dupe_conversion();
    static int64_t pity_max_dry();
    // The source's weight variant: "standard", "honored_or_better" or "royal_doubled" (any
    // other name behaves like "standard"); "standard" when the catalogue does not list it.
    static std::string source_variant(const std::string& source);

    struct TierShare {
        std::string tier;
        double share;  // of 1
        bool operator==(const TierShare&) const = default;
    };
    // The tiers a variant draws from, in the order they are walked, with their shares of 1
    // under the catalogue's weights. When the shares fall short of 1 (a total weight of 0),
    // a draw past them takes the last tier.
    static std::vector<TierShare> tier_shares(const std::string& variant);

    // Rolls every source in order on `store` (the save service when null). A seed of 0 or
    // more repeats exactly (tests); below 0, as a settlement rolls, every roll takes a fresh
    // seed from the clock-seeded generator, so no two launches or players roll alike. Grants robes, pays
    // conversions, announces khalat_dropped and darics_awarded, and stores the pity streak
    // once at the end, also when there is no source.
    static std::vector<DropRecord> roll_drops(const std::vector<std::string>& sources, Store* store = nullptr,
                                              int64_t rng_seed = -1);

    // Forgets the catalogue so the next use reads the file again (tests only).
    static void reset_for_tests();
};
