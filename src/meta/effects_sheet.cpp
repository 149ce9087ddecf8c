/*
 * Turns lists of effect records into range-held MissionEffects by walking the VERBS table.
 * EffectsSheet::gather takes the bonuses of the saved game from Economy and Perks and passes them
 * to of, which folds the perks first and then each hero's tree on top of that result. The finished
 * sheet is a snapshot: hero and worn read its stored records and never go back to the save.
 */
#include "src/meta/effects_sheet.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "services/save_service.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/perks.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

// For SHORTEST a sum of 0 means no period yet, so the first value replaces it: 8 and then 5 give
// 8, then 5. A plain minimum would stay at 0.
double folded(EffectsSheet::Fold fold, double sum, double value) {
    switch (fold) {
        case EffectsSheet::Fold::SUM:
            return sum + value;
        case EffectsSheet::Fold::PRODUCT:
            return sum * value;
        case EffectsSheet::Fold::SHORTEST:
            return sum <= 0.0 ? value : std::min(sum, value);
        case EffectsSheet::Fold::LONGEST:
            return std::max(sum, value);
    }
    return sum;
}

// The id a gathered record carries: its node or its perk.
std::string source_of(const JsonValue& record) {
    if (auto id = Json::get_string(record, "node_id")) return *id;
    return Json::get_string(record, "perk_id").value_or("?");
}

}  // namespace

bool EffectsSheet::knows(std::string_view verb) {
    return std::any_of(VERBS.begin(), VERBS.end(), [verb](const Verb& v) { return v.verb == verb; });
}

MissionEffects EffectsSheet::fold(const JsonValue& bonuses, MissionEffects base) {
    if (!bonuses.is_object()) return base;
    for (const auto& [verb, records] : bonuses.items()) {
        if (!records.is_array()) continue;
        for (const JsonValue& record : records) {
            bool read = false;
            for (const Verb& row : VERBS) {
                if (row.verb != verb) continue;
                std::optional<double> value = Json::get_number(record, row.field);
                if (!value) continue;
                read = true;
                // The record still counts as read, so it draws no warning. Folded in, a 0 would be
                // lifted to the row's low, and a volley with every_s 0 would come every 0.5 s.
                if (row.fold == Fold::SHORTEST && *value <= 0.0) continue;  // no period: nothing comes
                // Held after each record, so that no order of records leaves the range.
                double& into = base.*row.into;
                into = std::clamp(folded(row.fold, into, *value), row.low, row.high);
            }
            if (!read)
                engine::Log::warn(engine::strfmt(
                    "EffectsSheet: no rule for the effect '%s' of '%s'; it changes nothing.", verb, source_of(record)));
        }
    }
    return base;
}

EffectsSheet EffectsSheet::gather() {
    if (!SaveService::instance()) return {};
    std::vector<std::pair<std::string, JsonValue>> heroes;
    for (const auto& [hero, prefix] : Economy::TREE_PREFIX)
        heroes.emplace_back(std::string(hero), Economy::effect_bonuses(std::string(hero)));
    return of(Perks::effect_bonuses(), heroes);
}

EffectsSheet EffectsSheet::of(const JsonValue& perks, const std::vector<std::pair<std::string, JsonValue>>& trees) {
    EffectsSheet sheet;
    sheet._worn = fold(perks);
    // Starting from the worn record holds perks and nodes in one range together: a run_speed of
    // 1.5 from each makes 2.25 and is held at 2.0.
    for (const auto& [rig, bonuses] : trees) sheet._heroes.emplace_back(rig, fold(bonuses, sheet._worn));
    return sheet;
}

const MissionEffects& EffectsSheet::hero(std::string_view rig) const {
    for (const auto& [id, effects] : _heroes)
        if (id == rig) return effects;
    return _worn;
}

std::shared_ptr<const EffectsSheet> EffectsSheet::neutral() {
    static const std::shared_ptr<const EffectsSheet> sheet = std::make_shared<const EffectsSheet>();
    return sheet;
}
