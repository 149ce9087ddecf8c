#pragma once
// CampaignFlow: the settlement of a won mission and the road from the tally plate. One call of
// settle_tally turns the win into lasting progress, in this order: the payout and the node's
// clear (Economy), each freed civilian's rescue (SaveService), the freed-civilian milestones,
// the node's children opened (CampaignData) and node_cleared, the lifetime feats and the perks
// they unlock, a perk slot on a boss node's first clear, the robe roll (Khalat), and last the
// hand-over fields of InterludeContext. The save file follows by its own delayed write.
// Static operations; game thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/json.hpp"

class EffectsSheet;

class CampaignFlow {
public:
    using JsonValue = engine::JsonValue;
    using Ids = std::vector<std::string>;

    static constexpr const char* FREED_REVEAL_SCENE = "src/ui/interlude/freed_reveal";
    static constexpr const char* KHALAT_REVEAL_SCENE = "src/ui/meta/khalat_reveal";
    static constexpr const char* CAMPAIGN_MAP_SCENE = "src/ui/map/campaign_map";
    // Freed civilians whose crossing earns the "rescue_10th" robe source.
    static constexpr int64_t FREED_ROLL_MILESTONE = 10;

    // What a settlement paid: the mission payout (milestone and robe darics go to the purse
    // but not here), whether it was the node's first clear, and the perks unlocked now in
    // catalogue order.
    struct Settlement {
        int64_t darics = 0;
        int64_t pages = 0;
        bool first_clear = false;
        Ids new_perks;
        // {"darics", "pages", "first_clear", "new_perks"}.
        JsonValue to_json() const;
        bool operator==(const Settlement&) const = default;
    };

    // Settles a win against the save's current node (the graph's first node when there is
    // none). `stats` is the mission tally, `grade` "S", "A", "B" or "C", `freed_kinds` the
    // civilian kinds in the order they were freed. A win is settled once: asked again with
    // the same tally, grade and kinds for the same node, it answers the held result and
    // changes nothing, until forget_settlement(). Empty, after the warning "CampaignFlow: no
    // campaign node to record a clear against", when there is no node to settle against; an
    // empty answer is not held, so a later call tries again. `effects` is the won mission's
    // sheet, whose worn perks pay their bonuses; without one, the perks worn now.
    static std::optional<Settlement> settle_tally(const JsonValue& stats, const std::string& grade,
                                                  const Ids& freed_kinds, const EffectsSheet* effects = nullptr);
    // Drops the held result; called when a new run starts, so the next win settles anew.
    static void forget_settlement();
    // The freed reveal while InterludeContext holds freed civilians, else the robe screen
    // while it holds robe drops, else the campaign map.
    static std::string next_scene_after_tally();
    // settle_tally, then next_scene_after_tally (the map's clear-node QA run).
    static std::string enter_from_tally(const JsonValue& stats, const std::string& grade, const Ids& freed_kinds);

    // The rescue ids "<node>:<kind>:<index>" of the civilians freed at a node, in the order
    // they were freed. The index is the civilian's jail among the jails of the node's level in
    // reading order (the first free jail of that kind), so the same civilian keeps one id
    // whatever the order of freeing, as the roster's rows expect; a kind freed more often than
    // the level has jails of it was freed again in another attempt of the run and counts once.
    // A kind the level holds no jail of, or any kind when the level cannot be read, takes its
    // place in the freeing order instead.
    static Ids rescue_ids(const std::string& node_id, const Ids& freed_kinds);
};
