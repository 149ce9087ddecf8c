/*
 * Answers questions about the perk catalogue and applies the progression rules to the save. The
 * only state held here is the catalogue cache; counters, unlocks, slots and worn perks are read
 * from and written to SaveService on each call. Feat counters feed meets_requirements,
 * check_and_unlock records and announces a perk that passes, and equip accepts only unlocked
 * perks. effect_bonuses joins the worn ids with their catalogue records. Where asserts are
 * compiled out, a null save service gives 0, false or an empty result.
 */
#include "src/meta/perks.hpp"

#include <algorithm>
#include <cassert>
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

constexpr CatalogueFile::Lines CATALOGUE_LINES = {
    "Perks: no perk catalogue at %s",
    "Perks: could not open %s",
    "Perks: malformed perks.json",
};

// Built on the first call and shared by all lookups below; reset_for_tests empties this same
// object rather than replacing it.
CatalogueCache& catalogue() {
    static CatalogueCache c({Perks::PERKS_PATH, "perks", &CATALOGUE_LINES, CatalogueCache::Repeats::FIRST_WINS});
    return c;
}

bool is_deferred(const JsonValue& perk) { return Json::get_bool(perk, "deferred").value_or(false); }

SaveService* save_service() {
    SaveService* save = SaveService::instance();
    assert(save && "the progression rules need the save service");
    return save;
}

}  // namespace

JsonValue Perks::perk(const std::string& perk_id) {
    const JsonValue* p = catalogue().find(perk_id);
    return p ? *p : JsonValue::object();
}

Perks::Ids Perks::all_perk_ids() {
    Ids ids;
    for (const std::string& id : catalogue().ids())
        if (!is_deferred(*catalogue().find(id))) ids.push_back(id);
    return ids;
}

Perks::Ids Perks::all_perk_ids_including_deferred() { return catalogue().ids(); }

int64_t Perks::slot_cost(const std::string& perk_id) {
    const JsonValue* p = catalogue().find(perk_id);
    int64_t cost = p ? Json::get_whole(*p, "slot_cost").value_or(MIN_SLOT_COST) : MIN_SLOT_COST;
    // The floor also covers costs the file does state: a "slot_cost" of 0 or -2 comes out as 1.
    return std::max(cost, MIN_SLOT_COST);
}

int64_t Perks::feat_progress(const std::string& feat_id) {
    SaveService* save = save_service();
    return save ? save->feat_progress(feat_id) : 0;
}

int64_t Perks::bump_feat(const std::string& feat_id, int64_t by) {
    SaveService* save = save_service();
    return save ? save->bump_feat(feat_id, by) : 0;
}

bool Perks::meets_requirements(const std::string& perk_id) {
    const JsonValue* p = catalogue().find(perk_id);
    if (!p) return false;
    if (!p->contains("requires")) return true;
    const JsonValue* reqs = Json::get_array(*p, "requires");
    if (!reqs) return false;  // a damaged list never unlocks the perk early
    for (const JsonValue& req : *reqs) {
        auto feat = Json::get_string(req, "feat_id");
        if (!feat) return false;
        if (feat_progress(*feat) < Json::get_whole(req, "threshold").value_or(0)) return false;
    }
    return true;
}

bool Perks::check_and_unlock(const std::string& perk_id) {
    SaveService* save = save_service();
    // A perk already unlocked answers false, so check_all_unlocks lists only new unlocks and a
    // repeated call announces nothing.
    if (!save || save->perk_unlocked(perk_id) || !meets_requirements(perk_id)) return false;
    // Stored before the announcement, so a listener that asks the save already finds the perk
    // unlocked.
    save->unlock_perk(perk_id);
    if (Events* events = Events::instance()) events->perk_unlocked.emit(perk_id);
    return true;
}

Perks::Ids Perks::check_all_unlocks() {
    Ids unlocked;
    for (const std::string& id : all_perk_ids())
        if (check_and_unlock(id)) unlocked.push_back(id);
    return unlocked;
}

void Perks::maybe_grant_slot(int64_t act) {
    SaveService* save = save_service();
    if (!save) return;
    // The 0 for other acts never exceeds the current count. Act 1 cleared after act 3 gives 2 > 3,
    // which is false, so the third slot stays.
    int64_t slots = act == 1 ? 2 : act >= 3 ? 3 : 0;
    if (slots > save->perk_slots()) save->set_perk_slots(slots);
}

bool Perks::equip(const std::string& perk_id) {
    SaveService* save = save_service();
    if (!save || !save->perk_unlocked(perk_id)) return false;
    Ids worn = save->equipped_perks();
    if (std::find(worn.begin(), worn.end(), perk_id) != worn.end()) return true;
    // With 3 slots and worn perks costing 1 and 2, used is 3; another perk of cost 1 makes 4 > 3
    // and is refused.
    int64_t used = 0;
    for (const std::string& id : worn) used += slot_cost(id);
    if (used + slot_cost(perk_id) > save->perk_slots()) return false;
    worn.push_back(perk_id);
    save->set_equipped_perks(worn);
    return true;
}

void Perks::unequip(const std::string& perk_id) {
    SaveService* save = save_service();
    if (!save) return;
    Ids worn = save->equipped_perks();
    auto it = std::find(worn.begin(), worn.end(), perk_id);
    if (it == worn.end()) return;
    worn.erase(it);
    save->set_equipped_perks(worn);
}

JsonValue Perks::effect_bonuses() {
    JsonValue bonuses = JsonValue::object();
    SaveService* save = save_service();
    if (!save) return bonuses;
    for (const std::string& id : save->equipped_perks()) {
        const JsonValue* p = catalogue().find(id);
        const JsonValue* effect = p ? Json::get_object(*p, "effect") : nullptr;
        std::string verb = effect ? Json::get_string(*effect, "verb").value_or("") : "";
        // A worn id without a record, an effect or a verb ends up here with an empty verb, so the
        // dereference below never meets a null effect.
        if (verb.empty()) continue;
        JsonValue copy = *effect;
        copy["perk_id"] = id;
        // Effects that share a verb gather in one list, so two worn perks with the same verb give
        // two entries and neither overwrites the other.
        bonuses[verb].push_back(std::move(copy));
    }
    return bonuses;
}

void Perks::reset_for_tests() { catalogue().forget(); }
