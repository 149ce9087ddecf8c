/*
 * Turns a finished mission's tally into lasting progress and picks the scene that follows.
 * settle_tally finds the node, pays out, registers rescues, opens the next nodes, bumps feats,
 * checks perks and rolls robes, in an order where later steps read what earlier ones saved. It
 * leaves the outcome in InterludeContext, which next_scene_after_tally reads, so settling comes
 * first. The last settlement is also held, and the same win asked for again returns that result
 * without paying twice.
 */
#include "src/campaign/campaign_flow.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <utility>

#include "engine/core/log.hpp"
#include "services/events.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_world.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/effects_sheet.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

// Tally counts are far below this; the cap keeps a damaged tally from overflowing a feat.
constexpr int64_t COUNT_LIMIT = 1000000;

// A missing count reads as 0. The clamp works on both sides, so a damaged negative value is
// bounded too.
int64_t count_of(const JsonValue& stats, const char* key) {
    return std::clamp<int64_t>(Json::get_whole(stats, key).value_or(0), -COUNT_LIMIT, COUNT_LIMIT);
}

// The shepherd's rescue as a count: true is 1.
int64_t shepherd_count(const JsonValue& stats) {
    if (auto freed = Json::get_bool(stats, "shepherd_freed")) return *freed ? 1 : 0;
    return count_of(stats, "shepherd_freed");
}

// The settlement a win was settled by, kept so that asking again settles nothing.
struct Held {
    std::string node_id;
    JsonValue stats;
    std::string grade;
    CampaignFlow::Ids freed_kinds;
    CampaignFlow::Settlement result;
};

// Lives for the whole process and holds one settlement at a time; a new one replaces it and
// forget_settlement empties it.
std::optional<Held>& held() {
    static std::optional<Held> h;
    return h;
}

// The node's level as the mission was built from it: the loaded level when it is that one,
// else read afresh (leaving the loader's current level as it was).
std::shared_ptr<const LevelData> level_of_node(const std::string& node_id) {
    const std::string level_id = CampaignData::level_id(node_id);
    if (level_id.empty()) return nullptr;
    std::shared_ptr<const LevelData> current = LevelLoader::current();
    if (current && current->id == level_id) return current;
    std::shared_ptr<const LevelData> level = LevelLoader::load_level(level_id);
    LevelLoader::set_current(std::move(current));
    return level;
}

// Falls back to the first node in file order when the save names no current node; empty when the
// graph has no nodes either.
std::string settle_node() {
    SaveService* save = SaveService::instance();
    std::string node = save ? save->current_node() : std::string();
    if (!node.empty()) return node;
    CampaignData::Ids ids = CampaignData::node_ids();
    return ids.empty() ? std::string() : ids.front();
}

struct Feat {
    const char* id;
    int64_t amount;  // bumped only when above 0
};

}  // namespace

JsonValue CampaignFlow::Settlement::to_json() const {
    return {{"darics", darics}, {"pages", pages}, {"first_clear", first_clear}, {"new_perks", new_perks}};
}

// Gives each freed captive an id of node, kind and jail index. With jails a, b, a and freed kinds
// a, a on node n, the ids are n:a:0 and n:a:2. A third a would get no id, since its kind has jails
// but all are taken.
CampaignFlow::Ids CampaignFlow::rescue_ids(const std::string& node_id, const Ids& freed_kinds) {
    // Every jail of the level with what it holds, as the mission built it: default crafts and
    // jails beyond the records included.
    std::vector<std::string> jail_kinds;
    if (std::shared_ptr<const LevelData> level = level_of_node(node_id)) jail_kinds = MissionWorld::jail_kinds(*level);
    std::vector<bool> taken(jail_kinds.size(), false);

    Ids ids;
    for (size_t i = 0; i < freed_kinds.size(); ++i) {
        const std::string& kind = freed_kinds[i];
        bool has_jail = false;
        size_t jail = jail_kinds.size();
        // Stops at the first untaken jail of this kind. `jail` equal to the list size means none
        // was found, while has_jail remembers that the kind exists here even if its jails are used
        // up.
        for (size_t j = 0; j < jail_kinds.size() && jail == jail_kinds.size(); ++j)
            if (jail_kinds[j] == kind) {
                has_jail = true;
                if (!taken[j]) jail = j;
            }
        if (jail < jail_kinds.size()) {
            taken[jail] = true;
            ids.push_back(engine::strfmt("%s:%s:%d", node_id, kind, static_cast<int>(jail)));
        } else if (!has_jail) {
            // No jail of the level holds this kind, as when the level could not be loaded, so the
            // position in the freed list stands in for the jail index.
            ids.push_back(engine::strfmt("%s:%s:%d", node_id, kind, static_cast<int>(i)));
        }
    }
    return ids;
}

// Gives nullopt, with nothing paid or saved, when there is no save service or no node to settle.
std::optional<CampaignFlow::Settlement> CampaignFlow::settle_tally(const JsonValue& stats, const std::string& grade,
                                                                   const Ids& freed_kinds,
                                                                   const EffectsSheet* effects) {
    SaveService* save = SaveService::instance();
    assert(save && "the settlement needs the save service");
    if (!save) return std::nullopt;

    CampaignData::load_graph();
    const std::string node = settle_node();
    if (node.empty()) {
        engine::Log::warn("CampaignFlow: no campaign node to record a clear against");
        return std::nullopt;
    }
    // Compares the stats as passed in, before the extra keys are added, and returns ahead of every
    // save write and signal. `effects` takes no part in the match.
    if (const std::optional<Held>& h = held();
        h && h->node_id == node && h->stats == stats && h->grade == grade && h->freed_kinds == freed_kinds)
        return h->result;

    Events* events = Events::instance();
    // Stats that are not an object count as an empty tally: no deaths, no captives and a souls
    // multiplier of 1.
    const JsonValue tally = stats.is_object() ? stats : JsonValue::object();
    const Ids rescues = rescue_ids(node, freed_kinds);

    const bool boss = CampaignData::node_type(node) == CampaignData::TYPE_BOSS;
    const bool deathless = count_of(tally, "deaths") == 0;
    const bool all_souls = Json::get_number(tally, "souls_multiplier").value_or(1.0) > 1.0;
    const int64_t promised = std::clamp<int64_t>(Json::get_whole(CampaignData::reward(node), "captives").value_or(0),
                                                 -COUNT_LIMIT, COUNT_LIMIT);
    // A node that promises no captives can't be swept. With 3 promised, 2 freed is not enough and
    // 3 is.
    const bool captives_swept = promised > 0 && count_of(tally, "captives") >= promised;

    // Works on a copy, so the caller's stats stay as they were for the held comparison.
    JsonValue payout_stats = tally;
    payout_stats["node_id"] = node;
    payout_stats["grade"] = grade;
    payout_stats["rescue_ids"] = rescues;
    payout_stats["is_boss"] = boss;
    const Economy::Payout payout =
        Economy::award_for_mission(payout_stats, effects ? effects->worn() : EffectsSheet::gather().worn());

    // Counted on both sides of the registrations, so the robe roll further down can tell whether
    // this win crossed the milestone.
    const int64_t freed_before = save->freed_count();
    for (const std::string& id : rescues)
        if (save->register_rescue(id, node) && events) events->freed_recorded.emit(id);
    const int64_t freed_after = save->freed_count();

    Economy::check_freed_milestones();

    // Must follow the payout, which saves the node as cleared: children open only when a parent is
    // cleared.
    CampaignData::on_node_cleared(node);
    if (events) events->node_cleared.emit(node, payout.first_clear);

    const int64_t shepherd = shepherd_count(tally);
    // Totals and mission counts differ: a shepherd count of 2 adds 2 to the total but 1 to the
    // missions. Grade S counts for both rank feats.
    const Feat feats[] = {
        {"civilians_freed_total", static_cast<int64_t>(rescues.size())},
        {"shepherd_freed_total", shepherd},
        {"shepherd_freed_missions", shepherd > 0 ? 1 : 0},
        {"secrets_found_total", count_of(tally, "secrets")},
        {"stones_restored_lifetime", count_of(tally, "ledgers_restored")},
        {"flags_struck_by_hand", count_of(tally, "flags_raised")},
        {"all_captives_missions", captives_swept ? 1 : 0},
        {"rank_a_or_better_count", grade == "A" || grade == "S" ? 1 : 0},
        {"rank_s_count", grade == "S" ? 1 : 0},
        {"deathless_missions", deathless ? 1 : 0},
    };
    // Bumped before check_all_unlocks below, so the unlock check runs after this win's feats are
    // in.
    for (const Feat& feat : feats)
        if (feat.amount > 0) Perks::bump_feat(feat.id, feat.amount);

    Settlement result;
    result.darics = payout.darics;
    result.pages = payout.pages;
    result.first_clear = payout.first_clear;
    result.new_perks = Perks::check_all_unlocks();

    if (boss && payout.first_clear) Perks::maybe_grant_slot(CampaignData::act_of(node));

    // One flag per robe source, in the order the sources are rolled.
    const std::array<bool, Khalat::SOURCES.size()> earned = {
        deathless,
        all_souls,
        captives_swept,
        boss && payout.first_clear,
        grade == "A",
        grade == "S",
        freed_before < FREED_ROLL_MILESTONE && freed_after >= FREED_ROLL_MILESTONE,
    };
    // Flags and source names pair by index, so the two lists must keep the same order. A deathless
    // grade A win sets flags 0 and 4; grade S sets 5 but not 4, unlike the rank feats.
    std::vector<std::string> sources;
    for (size_t i = 0; i < earned.size(); ++i)
        if (earned[i]) sources.emplace_back(Khalat::SOURCES[i]);
    std::vector<Khalat::DropRecord> drops;
    if (!sources.empty()) drops = Khalat::roll_drops(sources);

    // Every field is overwritten, including with empty lists, so the next scene is not chosen from
    // an earlier mission's rescues or robes.
    InterludeContext::embark_node_id = node;
    InterludeContext::pending_pennant_id = node;
    InterludeContext::payout_darics = payout.darics;
    InterludeContext::payout_pages = payout.pages;
    InterludeContext::payout_first_clear = payout.first_clear;
    InterludeContext::freed_this_run = rescues;
    InterludeContext::pending_khalat = std::move(drops);

    // Stored last, once all the steps above have run.
    held() = Held{node, stats, grade, freed_kinds, result};
    return result;
}

void CampaignFlow::forget_settlement() { held().reset(); }

// Rescues come before robes. When both are waiting, the robes stay pending in the context, as
// nothing is cleared here.
std::string CampaignFlow::next_scene_after_tally() {
    if (!InterludeContext::freed_this_run.empty()) return FREED_REVEAL_SCENE;
    if (!InterludeContext::pending_khalat.empty()) return KHALAT_REVEAL_SCENE;
    return CAMPAIGN_MAP_SCENE;
}

// The settlement itself is dropped, because the scene choice reads InterludeContext. A repeated
// call gets the held result and leaves that context as it stands.
std::string CampaignFlow::enter_from_tally(const JsonValue& stats, const std::string& grade, const Ids& freed_kinds) {
    settle_tally(stats, grade, freed_kinds);
    return next_scene_after_tally();
}
