/*
 * Decides whether a meta screen was asked for by a QA run and fills the progress store with sample
 * data for it. A wants_ query guards each screen, its seed function then writes through the same
 * store and rule calls that progress uses, and first_scene() maps the request to the scene to
 * open. The seeds depend on their inner order: currency before purchases, slots and feats before
 * perks, rescues before milestones. Without a save service they return and change nothing.
 */
#include "src/ui/meta/meta_qa.hpp"

#include <algorithm>

#include "engine/core/os.hpp"
#include "engine/io/json.hpp"
#include "services/save_service.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/meta/freed_screen.hpp"
#include "src/ui/meta/khalat_reveal.hpp"
#include "src/ui/meta/meta_freed_data.hpp"
#include "src/ui/meta/perk_screen.hpp"
#include "src/ui/meta/tree_screen.hpp"

namespace {

// The build test comes first, so outside a debug build the requested name is not even looked up.
bool wants(std::string_view name) { return engine::Os::is_debug_build() && UiQa::wants(name); }

constexpr const char* SEED_CAMP_ROBE = "trail_saffron_ember";
constexpr const char* SEED_HONORED_ROBE = "flag_derafsh_kaviani";

// The ownership tests let this run again, or after another seed, without granting a robe twice.
void own_seed_robes(SaveService& save) {
    if (!save.has_cosmetic(SEED_CAMP_ROBE)) save.grant_cosmetic(SEED_CAMP_ROBE, Khalat::RARITY_CAMP);
    if (!save.has_cosmetic(SEED_HONORED_ROBE)) save.grant_cosmetic(SEED_HONORED_ROBE, Khalat::RARITY_HONORED);
}

}  // namespace

bool MetaQa::wants_tree() { return wants(UiQa::TREE); }
bool MetaQa::wants_perks() { return wants(UiQa::PERKS); }
bool MetaQa::wants_freed() { return wants(UiQa::FREED); }
bool MetaQa::wants_khalat() { return wants(UiQa::KHALAT); }
bool MetaQa::wants_wardrobe() { return wants(WARDROBE); }

void MetaQa::seed_tree() {
    SaveService* save = SaveService::instance();
    if (!save) return;
    save->earn_darics(TREE_DARICS);
    save->earn_pages(TREE_PAGES);
    // The currency above must be earned first, as these purchases draw on it. Their results are
    // not looked at, so a refused purchase leaves that node unbought and the rest go on.
    for (const char* node : {"G1", "G2", "G3"}) Economy::buy_upgrade("gordafarid", node);
    Economy::buy_upgrade("arda", "A1");
}

void MetaQa::seed_perks() {
    SaveService* save = SaveService::instance();
    if (!save) return;
    // The slots are set before the two equip calls below, which need room for both perks.
    save->set_perk_slots(2);
    Perks::bump_feat("secrets_found_total", 5);
    // Each unlock check follows the feat it depends on, and the equip calls follow the unlocks.
    Perks::check_and_unlock("P3");
    Perks::bump_feat("rank_a_or_better_count", 1);
    Perks::check_and_unlock("P12");
    Perks::equip("P3");
    Perks::equip("P12");
    // No unlock check follows these four here: they give locked perks some progress to show.
    Perks::bump_feat("pots_spent_lifetime", 12);
    Perks::bump_feat("sealbearer_kills", 9);
    Perks::bump_feat("flags_struck_by_hand", 7);
    Perks::bump_feat("civilians_freed_total", 6);
}

void MetaQa::seed_freed() {
    SaveService* save = SaveService::instance();
    if (!save) return;
    const std::vector<MetaFreedData::Civilian> roster = MetaFreedData::civilians();
    // A roster shorter than FREED_SEED is taken whole, which keeps the index inside it.
    const size_t n = std::min(roster.size(), static_cast<size_t>(FREED_SEED));
    for (size_t i = 0; i < n; ++i) save->register_rescue(roster[i].id, roster[i].mission);
    // Called once after the loop, so the milestones are judged on the full number of rescues.
    Economy::check_freed_milestones();
}

void MetaQa::seed_khalat() {
    SaveService* save = SaveService::instance();
    if (!save) return;
    own_seed_robes(*save);
    // The assignment replaces whatever was pending. The first two cards name robes other than the
    // two owned above; the third names no robe.
    InterludeContext::pending_khalat = {
        {"mission_feat_deathless", Khalat::RARITY_CAMP, "trail_ash_wake", "trail", true, 0, false},
        {"tally_rank_a", Khalat::RARITY_HONORED, "flag_lion_and_sun_classic", "flag", true, 0, false},
        {"tally_rank_s", Khalat::RARITY_ROYAL, "", "", false, 400, false},
    };
}

void MetaQa::seed_wardrobe() {
    SaveService* save = SaveService::instance();
    if (!save) return;
    own_seed_robes(*save);
    // And the first robe of every kind, so the grid shows each icon and a second row.
    std::vector<std::string> kinds_owned;
    for (const engine::JsonValue& item : Khalat::items()) {
        const std::string kind = engine::Json::get_string(item, "kind").value_or("");
        const std::string id = engine::Json::get_string(item, "id").value_or("");
        // An item without an id is skipped before its kind is noted, so the next item of that kind
        // can take its place.
        if (id.empty() || std::find(kinds_owned.begin(), kinds_owned.end(), kind) != kinds_owned.end()) continue;
        // The kind is noted even when its first robe is already owned, so no second robe of that
        // kind is granted by this loop.
        kinds_owned.push_back(kind);
        if (!save->has_cosmetic(id))
            save->grant_cosmetic(id, engine::Json::get_string(item, "rarity").value_or(Khalat::RARITY_CAMP));
    }
    save->set_equipped_cosmetics({SEED_CAMP_ROBE, SEED_HONORED_ROBE});
    // The reveal and the wardrobe share one scene, so cards left from another seed must not remain
    // when browsing.
    InterludeContext::pending_khalat.clear();
}

std::string MetaQa::first_scene() {
    if (wants_tree()) return TreeScreen::SCENE;
    if (wants_perks()) return PerkScreen::SCENE;
    if (wants_freed()) return FreedScreen::SCENE;
    // The tests run from the top, so the first one that holds decides the scene.
    if (wants_khalat() || wants_wardrobe()) return KhalatReveal::SCENE;
    return {};
}
