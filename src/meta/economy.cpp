/*
 * Pays darics and pages for missions and freed-civilian milestones, and decides which upgrades a
 * hero may buy. Balances, cleared nodes, owned upgrades and paid milestones live in the save
 * service; the state kept here is two cached catalogues. A mission payout records the node clear
 * first, because the first-clear bonus and the pages depend on its outcome, then credits the save
 * and announces the darics. A purchase passes through can_buy before anything is spent.
 */
#include "src/meta/economy.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "services/save_service.hpp"
#include "src/meta/catalogue_cache.hpp"
#include "src/meta/catalogue_file.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

constexpr CatalogueFile::Lines UPGRADE_LINES = {
    "Economy: no upgrades catalogue at %s",
    "Economy: could not open %s",
    "Economy: malformed upgrades.json",
};

CatalogueCache& upgrades() {
    static CatalogueCache c({Economy::UPGRADES_PATH, "nodes", &UPGRADE_LINES, CatalogueCache::Repeats::LAST_WINS});
    return c;
}

// Read without the graph's check and without a word when it is missing or damaged: no boss
// nodes then, and both act gates stay closed.
CatalogueCache& campaign_nodes() {
    static CatalogueCache c(
        {Economy::CAMPAIGN_PATH, "nodes", nullptr, CatalogueCache::Repeats::FIRST_WINS, Economy::CAMPAIGN_MAX_BYTES});
    return c;
}

// Counts of a tally are far below this; the cap keeps the bonus sums from overflowing.
constexpr int64_t COUNT_LIMIT = 1000000;
constexpr int64_t SCORE_LIMIT = 1000000000;

// A missing value counts as 0, and the rest is held within plus or minus limit: with COUNT_LIMIT,
// 5000000 becomes 1000000.
int64_t whole_of(const JsonValue& stats, const char* key, int64_t limit) {
    return std::clamp<int64_t>(Json::get_whole(stats, key).value_or(0), -limit, limit);
}

// The texts of an id list; when there are none, "<node>:<what>:<i>" for i below count.
Economy::Ids ids_or_made(const JsonValue& stats, const char* key, const std::string& node_id, const char* what,
                         int64_t count) {
    // For node "n1", what "rescue" and count 2 the made ids are "n1:rescue:0" and "n1:rescue:1",
    // the same at each clear of the node. A list with even one text is used as it is, whatever the
    // count.
    Economy::Ids ids;
    if (const JsonValue* list = Json::get_array(stats, key))
        for (const JsonValue& v : *list)
            if (auto id = Json::as_string(v)) ids.push_back(*id);
    if (ids.empty())
        for (int64_t i = 0; i < count; ++i)
            ids.push_back(engine::strfmt("%s:%s:%d", node_id, what, static_cast<int>(i)));
    return ids;
}

// The event carries an int, so a larger amount is cut to the int maximum here; the callers give
// the save the uncut one.
int event_amount(int64_t darics) {
    return static_cast<int>(std::min<int64_t>(darics, std::numeric_limits<int>::max()));
}

void announce_darics(int64_t darics, const JsonValue& breakdown) {
    if (Events* events = Events::instance()) events->darics_awarded.emit(event_amount(darics), breakdown);
}

// One cleared boss of the act is enough; an act without boss nodes answers false.
bool boss_of_act_cleared(SaveService& save, int64_t act) {
    for (const std::string& id : Economy::boss_node_ids(act))
        if (Json::get_string(save.node_state(id), "state") == "cleared") return true;
    return false;
}

bool gate_open(SaveService& save, const JsonValue& node) {
    const JsonValue* gate_value = node.contains("tier_gate") ? &node["tier_gate"] : nullptr;
    // A gate that is not a text is turned into compact JSON, so it falls through to the warning
    // and stays closed instead of passing for a missing gate.
    std::string gate = gate_value ? Json::as_string(*gate_value).value_or(Json::write_compact(*gate_value)) : "";
    if (gate.empty() || gate == "act0") return true;
    if (gate == "act1_boss") return boss_of_act_cleared(save, 1);
    if (gate == "act3_boss") return boss_of_act_cleared(save, 3);
    engine::Log::warn(engine::strfmt("Economy: unknown tier_gate '%s'", gate));
    return false;
}

// Where asserts are compiled out this can return null, so callers test the result; buy_upgrade
// relies on can_buy having done so.
SaveService* save_service() {
    SaveService* save = SaveService::instance();
    assert(save && "the progression rules need the save service");
    return save;
}

}  // namespace

JsonValue Economy::Payout::to_json() const {
    return {{"darics", darics}, {"pages", pages},         {"first_clear", first_clear},
            {"grade", grade},   {"breakdown", breakdown}, {"new_stones", new_stones}};
}

Economy::Payout Economy::award_for_mission(const JsonValue& stats, const MissionEffects& worn) {
    Payout out;
    SaveService* save = save_service();
    if (!save) return out;
    const int64_t score = whole_of(stats, "score", SCORE_LIMIT);
    const int64_t captives = whole_of(stats, "captives", COUNT_LIMIT);
    const int64_t secrets = whole_of(stats, "secrets", COUNT_LIMIT);
    const int64_t stones = whole_of(stats, "ledgers_restored", COUNT_LIMIT);
    const int64_t flags = whole_of(stats, "flags_raised", COUNT_LIMIT);
    const int64_t deaths = whole_of(stats, "deaths", COUNT_LIMIT);
    const double souls = Json::get_number(stats, "souls_multiplier").value_or(1.0);
    const std::string node_id = Json::get_string(stats, "node_id").value_or("");

    out.grade = Json::get_string(stats, "grade").value_or("");
    // A grade given in the tally wins over the one the score would earn.
    if (out.grade.empty()) out.grade = grade_for_score(score);
    // The multiplier only switches a flat bonus on: 1.5 and 3.0 pay the same, 1.0 or a missing
    // value pays none.
    const bool all_souls = souls > 1.0;
    const bool deathless = deaths == 0;

    // The C bonus stands when no row has this grade. The worn factor scales the seal before
    // rounding: 100 with 1.25 gives 125.
    int64_t seal = RANK_BONUS_C;
    for (const RankRow& row : RANK_THRESHOLDS)
        if (out.grade == row.grade) seal = row.seal;
    seal = std::llround(static_cast<double>(seal) * worn.rank_seal);
    // The extra is rounded per item, before the count multiplies it: a base of 10 with 2.5 more
    // gives 13, so 4 items pay 52, not 50.
    const auto per = [](int64_t base, double more) { return base + std::llround(more); };

    // Without a node id nothing is recorded and first_clear and new_stones keep their defaults,
    // but the darics are still paid.
    if (!node_id.empty()) {
        SaveService::NodeClear clear;
        clear.rank = out.grade;
        clear.score = score;
        clear.deathless = deathless;
        clear.rescues = ids_or_made(stats, "rescue_ids", node_id, "rescue", captives);
        clear.secrets = ids_or_made(stats, "secret_ids", node_id, "secret", secrets);
        clear.stones = ids_or_made(stats, "stone_ids", node_id, "stone", stones);
        SaveService::ClearOutcome outcome = save->record_node_clear(node_id, clear);
        out.first_clear = outcome.first_clear;
        out.new_stones = std::move(outcome.new_stones);
    }

    // The order must match BREAKDOWN_KEYS, as the loop below pairs the two by index. A key added
    // without a value here would get 0; a value too many does not compile.
    const int64_t values[BREAKDOWN_KEYS.size()] = {
        static_cast<int64_t>(std::trunc(static_cast<double>(score) / DARIC_DIVISOR)),
        seal,
        per(CAPTIVE_BONUS, worn.captive_darics) * captives,
        all_souls ? ALL_SOULS_BONUS : 0,
        per(STONE_BONUS, worn.stone_darics) * stones,
        per(FLAG_BONUS, worn.flag_darics) * flags,
        SECRET_BONUS * secrets,
        deathless ? per(DEATHLESS_BONUS, worn.deathless_darics) : 0,
        out.first_clear ? FIRST_CLEAR_BONUS : 0,
    };
    int64_t sum = 0;
    for (size_t i = 0; i < BREAKDOWN_KEYS.size(); ++i) {
        out.breakdown[BREAKDOWN_KEYS[i]] = values[i];
        sum += values[i];
    }
    // A negative sum pays 0, while the breakdown keeps its values as computed.
    out.darics = std::max<int64_t>(0, sum);
    // One page for each stone the save reports as new, so 2 new stones pay 2 pages; the boss pages
    // come on top at a first clear only.
    out.pages = static_cast<int64_t>(out.new_stones.size());
    if (out.first_clear && Json::get_bool(stats, "is_boss").value_or(false)) out.pages += BOSS_FIRST_CLEAR_PAGES;

    if (out.darics > 0) save->earn_darics(out.darics);
    if (out.pages > 0) save->earn_pages(out.pages);
    // Emitted after the save is credited, and for a payout of 0 as well.
    announce_darics(out.darics, out.breakdown);
    return out;
}

Economy::Ids Economy::check_freed_milestones() {
    SaveService* save = save_service();
    if (!save) return {};
    // Read from the file at each call, not through a cache, and silently.
    auto root = CatalogueFile::read(engine::Paths::data_path(FREED_PATH), nullptr);
    if (!root) return {};
    const JsonValue* list = Json::get_array(*root, "milestones");
    if (!list) return {};
    // Taken once, so all entries are judged by the same count and one call can pay several: with
    // 12 freed, entries at 5 and 10 are both due.
    const int64_t freed = save->freed_count();
    Ids paid;
    for (const JsonValue& m : *list) {
        std::string id = Json::get_string(m, "id").value_or("");
        if (id.empty() || save->milestone_paid(id)) continue;  // also entries that are not objects
        if (freed < Json::get_whole(m, "count").value_or(0)) continue;
        int64_t darics = Json::get_whole(m, "darics").value_or(0);
        if (darics > 0) {
            save->earn_darics(darics);
            announce_darics(darics, JsonValue{{"freed_milestone", darics}});
        }
        // Marked even when the entry pays no darics, since the mark is what keeps a later call
        // from returning it again.
        save->mark_milestone_paid(id);
        paid.push_back(id);
    }
    return paid;
}

bool Economy::can_buy(const std::string& hero_id, const std::string& node_id) {
    SaveService* save = save_service();
    if (!save) return false;
    const JsonValue* found = upgrades().find(node_id);
    if (!found) return false;
    const JsonValue& node = *found;
    // A node without a hero compares unequal to every id, so nobody can buy it.
    if (Json::get_string(node, "hero") != hero_id) return false;
    if (save->has_tree_node(hero_id, node_id)) return false;
    // The same hero must own every prerequisite; a node without the list needs none.
    if (const JsonValue* prereq = Json::get_array(node, "prereq"))
        for (const JsonValue& p : *prereq)
            if (!save->has_tree_node(hero_id, Json::as_string(p).value_or(""))) return false;
    if (!gate_open(*save, node)) return false;
    Price price = price_of(node_id);
    return save->daric_balance() >= price.darics && save->pages() >= price.pages;
}

bool Economy::tier_gate_open(const std::string& node_id) {
    SaveService* save = save_service();
    if (!save) return false;
    const JsonValue* node = upgrades().find(node_id);
    // An unknown id has no gate and answers true here, although can_buy refuses it.
    return !node || gate_open(*save, *node);
}

bool Economy::buy_upgrade(const std::string& hero_id, const std::string& node_id) {
    // Both balances are tested here before either is spent.
    if (!can_buy(hero_id, node_id)) return false;
    SaveService* save = save_service();
    Price price = price_of(node_id);
    if (!save->spend_darics(price.darics)) return false;
    if (price.pages > 0 && !save->spend_pages(price.pages)) return false;
    save->unlock_tree_node(hero_id, node_id);
    // Comes after the unlock, so a listener is told of a node the save has already been given.
    if (Events* events = Events::instance()) events->upgrade_bought.emit(hero_id, node_id);
    return true;
}

JsonValue Economy::effect_bonuses(const std::string& hero_id) {
    JsonValue bonuses = JsonValue::object();
    SaveService* save = save_service();
    if (!save) return bonuses;
    CatalogueCache& c = upgrades();
    // Each id comes once and find() gives the record that stands for it, so a patched node counts
    // once, with its later effect. A listed id is also in the map, so find() is not null here.
    for (const std::string& id : c.ids()) {
        const JsonValue* effect = Json::get_object(*c.find(id), "effect");
        if (!effect || !save->has_tree_node(hero_id, id)) continue;
        std::string verb = Json::get_string(*effect, "verb").value_or("");
        if (verb.empty()) continue;
        // The id is added to a copy because the catalogue's record is shared and must stay as
        // read. Effects with the same verb gather under one key, in catalogue order.
        JsonValue copy = *effect;
        copy["node_id"] = id;
        bonuses[verb].push_back(std::move(copy));
    }
    return bonuses;
}

std::string Economy::grade_for_score(int64_t score) {
    // The first row reached wins, so the rows must run from the highest score down.
    for (const RankRow& row : RANK_THRESHOLDS)
        if (score >= row.from_score) return std::string(row.grade);
    return "C";
}

JsonValue Economy::upgrade_node(const std::string& node_id) {
    const JsonValue* node = upgrades().find(node_id);
    return node ? *node : JsonValue::object();
}

Economy::Price Economy::price_of(const std::string& node_id) {
    const JsonValue* node = upgrades().find(node_id);
    // An unknown id gives a default Price, so the price alone does not show that a node exists.
    if (!node) return {};
    return {Json::get_whole(*node, "cost_darics").value_or(0), Json::get_whole(*node, "cost_pages").value_or(0)};
}

Economy::Ids Economy::tree_node_ids(const std::string& hero_id) {
    CatalogueCache& c = upgrades();
    Ids ids;
    // The hero comes from the record that stands for the id, the place in the order from the id's
    // first record.
    for (const std::string& id : c.ids())
        if (Json::get_string(*c.find(id), "hero") == hero_id) ids.push_back(id);
    return ids;
}

// A node without an act counts as act 1, so clearing such a boss opens the "act1_boss" gate.
int64_t Economy::act_of_node(const JsonValue& node) { return Json::get_whole(node, "act").value_or(1); }

Economy::Ids Economy::boss_node_ids(int64_t act) {
    Ids ids;
    // Walks the records, not the ids, so a boss written twice is listed twice; that does not
    // matter to the gates, which look for one cleared boss.
    for (const JsonValue& node : campaign_nodes().records()) {
        if (Json::get_string(node, "type") != "boss" || act_of_node(node) != act) continue;
        std::string id = Json::get_string(node, "id").value_or("");
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

void Economy::reset_for_tests() {
    // Both catalogues are dropped together, while the save keeps its state.
    upgrades().forget();
    campaign_nodes().forget();
}
