/*
 * Rolls robes for a list of drop sources and pays darics where the rolled tier has nothing left to
 * give. Khalat::roll_drops picks a tier by the source's weight variant, draws evenly from the
 * robes of that tier the store lacks, and otherwise converts or applies the pity rule. Weights,
 * conversion rates and the pity limit come from one cached catalogue, with built-in defaults
 * behind them. The store is asked again for every source, so a robe granted earlier in a roll is
 * out of the later draws once the store reports it owned.
 */
#include "src/meta/khalat.hpp"

#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "services/save_service.hpp"
#include "src/meta/catalogue_cache.hpp"
#include "src/meta/catalogue_file.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

constexpr CatalogueFile::Lines CATALOGUE_LINES = {
    "Khalat: no catalogue at %s",
    "Khalat: could not open %s",
    "Khalat: malformed khalat.json",
};

CatalogueCache& catalogue() {
    static CatalogueCache c({Khalat::KHALAT_PATH, "items", &CATALOGUE_LINES, CatalogueCache::Repeats::FIRST_WINS});
    return c;
}

std::string text_of(const JsonValue& object, const char* key) { return Json::get_string(object, key).value_or(""); }

// The tiers of a weight variant with their shares of 1, in the order they are walked.
std::vector<Khalat::TierShare> shares_of(const std::string& variant, const JsonValue& weights) {
    // The weights need not add up to 1, since each variant divides by its own total.
    double c = Json::get_number(weights, Khalat::RARITY_CAMP).value_or(0.0);
    double h = Json::get_number(weights, Khalat::RARITY_HONORED).value_or(0.0);
    double r = Json::get_number(weights, Khalat::RARITY_ROYAL).value_or(0.0);
    // A total of 0 gives every tier the share 0, so the walk ends on its last tier.
    auto part = [](double w, double total) { return total > 0.0 ? w / total : 0.0; };
    // Camp is left out altogether: the default weights 0.25 and 0.05 total 0.3, so honored gets
    // about 0.833 and royal about 0.167. With both at 0 the whole share goes to honored, which
    // keeps camp out even then.
    if (variant == "honored_or_better") {
        double t = h + r;
        if (t <= 0.0) return {{Khalat::RARITY_HONORED, 1.0}};
        return {{Khalat::RARITY_HONORED, h / t}, {Khalat::RARITY_ROYAL, r / t}};
    }
    // Doubling the weight also raises the total, so the share less than doubles: with the defaults
    // it is 0.1 of 1.05, about 0.095 instead of 0.05.
    if (variant == "royal_doubled") {
        double t = c + h + 2.0 * r;
        return {{Khalat::RARITY_CAMP, part(c, t)},
                {Khalat::RARITY_HONORED, part(h, t)},
                {Khalat::RARITY_ROYAL, part(2.0 * r, t)}};
    }
    double t = c + h + r;
    return {
        {Khalat::RARITY_CAMP, part(c, t)}, {Khalat::RARITY_HONORED, part(h, t)}, {Khalat::RARITY_ROYAL, part(r, t)}};
}

std::string pick_tier(const std::vector<Khalat::TierShare>& shares, engine::Random& rng) {
    double u = rng.randf();
    double sum = 0.0;
    for (const Khalat::TierShare& s : shares) {
        sum += s.share;
        if (u < sum) return s.tier;
    }
    return shares.back().tier;  // the shares fell short of 1
}

// The catalogue's robes with an id that the store does not own, of one tier or (empty) any.
std::vector<const JsonValue*> unowned(const std::vector<JsonValue>& items, const Khalat::Store& store,
                                      const std::string& tier) {
    // The pointers lead into `items`, so that list must outlive the pool and stay unchanged while
    // it is used.
    std::vector<const JsonValue*> pool;
    for (const JsonValue& it : items) {
        std::string id = text_of(it, "id");
        if (id.empty() || store.has_cosmetic(id)) continue;
        if (!tier.empty() && text_of(it, "rarity") != tier) continue;
        pool.push_back(&it);
    }
    return pool;
}

// A seed of its own for every roll: drawn from the generator seeded by the clock at start-up,
// so two players, two launches and two wins never share a roll (a generator made without a
// seed would take the engine's fixed start-up sequence, the same in every launch).
uint64_t fresh_seed() {
    engine::Random& clock_seeded = engine::Random::global();
    // Two separate statements fix which draw becomes the upper half; inside one expression the
    // order of the calls would be open.
    const uint64_t high = clock_seeded.randi();
    return (high << 32) | clock_seeded.randi();
}

void announce_dropped(const std::string& id, const std::string& rarity) {
    if (Events* events = Events::instance()) events->khalat_dropped.emit(id, rarity);
}

// The roll's store over the save service.
class SaveStore final : public Khalat::Store {
public:
    explicit SaveStore(SaveService& save) : _save(save) {}
    bool has_cosmetic(const std::string& id) const override { return _save.has_cosmetic(id); }
    bool grant_cosmetic(const std::string& id, const std::string& rarity) override {
        return _save.grant_cosmetic(id, rarity);
    }
    void earn_darics(int64_t n) override { _save.earn_darics(n); }
    JsonValue stat(const std::string& key, const JsonValue& def) const override { return _save.stat(key, def); }
    void set_stat(const std::string& key, const JsonValue& value) override { _save.set_stat(key, value); }

private:
    // Not owned: the save service has to outlive this adapter, which roll_drops keeps only for the
    // length of one call.
    SaveService& _save;
};

}  // namespace

JsonValue Khalat::DropRecord::to_json() const {
    return {{"source", source},
            {"rarity", rarity},
            {"drop_id", drop_id},
            {"kind", kind},
            {"is_new", is_new},
            {"darics", darics},
            {"pity_triggered", pity_triggered}};
}

std::vector<JsonValue> Khalat::items() { return catalogue().records(); }

JsonValue Khalat::item(const std::string& drop_id) {
    const JsonValue* robe = catalogue().find(drop_id);
    return robe ? *robe : JsonValue::object();
}

JsonValue Khalat::rarity_weights() {
    JsonValue weights = {{RARITY_CAMP, DEFAULT_WEIGHT_CAMP},
                         {RARITY_HONORED, DEFAULT_WEIGHT_HONORED},
                         {RARITY_ROYAL, DEFAULT_WEIGHT_ROYAL}};
    // Each tier is replaced on its own: a catalogue that gives only royal 0.1 leaves camp at 0.7
    // and honored at 0.25.
    if (const JsonValue* given = Json::get_object(catalogue().root(), "rarity_weights"))
        for (std::string_view tier : TIERS)
            if (auto w = Json::get_number(*given, tier)) weights[std::string(tier)] = *w;
    return weights;
}

JsonValue Khalat::dupe_conversion() {
    if (const JsonValue* given = Json::get_object(catalogue().root(), "dupe_conversion_darics")) return *given;
    return {
        {RARITY_CAMP, DEFAULT_DUPE_CAMP}, {RARITY_HONORED, DEFAULT_DUPE_HONORED}, {RARITY_ROYAL, DEFAULT_DUPE_ROYAL}};
}

int64_t Khalat::pity_max_dry() {
    return Json::get_whole(catalogue().root(), "pity_max_dry_sources").value_or(DEFAULT_PITY_MAX_DRY);
}

std::vector<Khalat::TierShare> Khalat::tier_shares(const std::string& variant) {
    return shares_of(variant, rarity_weights());
}

std::string Khalat::source_variant(const std::string& source) {
    if (const JsonValue* variants = Json::get_object(catalogue().root(), "source_weight_variants"))
        if (auto v = Json::get_string(*variants, source)) return *v;
    return "standard";
}

std::vector<Khalat::DropRecord> Khalat::roll_drops(const std::vector<std::string>& sources, Store* store,
                                                   int64_t rng_seed) {
    // Declared outside the condition because `store` may point into it until the function returns.
    std::optional<SaveStore> save_store;
    if (!store && SaveService::instance()) store = &save_store.emplace(*SaveService::instance());
    if (!store) {
        engine::Log::warn("Khalat: no progress store; no robe is rolled.");
        return {};
    }
    engine::Random rng(rng_seed >= 0 ? static_cast<uint64_t>(rng_seed) : fresh_seed());
    const std::vector<JsonValue>& all = catalogue().records();
    const JsonValue weights = rarity_weights();
    const JsonValue conversion = dupe_conversion();
    const int64_t cap = pity_max_dry();
    // The streak carries over from earlier rolls; a stored value that is no whole number starts it
    // again at 0.
    int64_t streak = Json::as_whole(store->stat(PITY_STAT_KEY, 0)).value_or(0);

    std::vector<DropRecord> results;
    for (const std::string& source : sources) {
        DropRecord rec;
        rec.source = source;
        rec.rarity = pick_tier(shares_of(source_variant(source), weights), rng);

        // Shared by the ordinary and the pity grant, so either one ends the dry streak.
        auto grant = [&](const JsonValue& it, const std::string& rarity) {
            rec.drop_id = text_of(it, "id");
            rec.kind = text_of(it, "kind");
            rec.rarity = rarity;
            rec.is_new = true;
            store->grant_cosmetic(rec.drop_id, rarity);
            streak = 0;
            announce_dropped(rec.drop_id, rarity);
        };
        // Pays by the tier rolled. A rate of 0 or less neither pays nor announces anything, yet
        // the caller may still count the source as dry.
        auto convert = [&]() {
            rec.darics = Json::get_whole(conversion, rec.rarity).value_or(0);
            if (rec.darics > 0) {
                store->earn_darics(rec.darics);
                if (Events* events = Events::instance())
                    events->darics_awarded.emit(static_cast<int>(rec.darics),
                                                JsonValue{{"khalat_conversion", rec.darics}, {"source", source}});
            }
        };

        std::vector<const JsonValue*> pool = unowned(all, *store, rec.rarity);
        if (!pool.empty()) {
            // Both bounds of the draw are included, hence the size less 1; the test for an empty
            // pool has to come first.
            const JsonValue& it = *pool[static_cast<size_t>(rng.randi_range(0, static_cast<int>(pool.size()) - 1))];
            grant(it, rec.rarity);
        } else if (streak >= cap) {
            // Reached only when the rolled tier is exhausted, so a full streak does not replace an
            // ordinary grant. With a limit of 3, three dry sources take the streak from 0 to 3 and
            // the fourth draws from the missing robes of any tier.
            pool = unowned(all, *store, "");
            if (!pool.empty()) {
                const JsonValue& it = *pool[static_cast<size_t>(rng.randi_range(0, static_cast<int>(pool.size()) - 1))];
                // The robe may be of another tier than the one rolled, so its own rarity is
                // recorded. The rolled one stands in for a robe that names none.
                std::string own = text_of(it, "rarity");
                grant(it, own.empty() ? rec.rarity : own);
                rec.pity_triggered = true;
            } else {
                convert();  // every robe owned: the streak stays where it is
            }
        } else {
            convert();
            // Counted after the payment and below the limit only, so a source that brings the
            // streak up to the limit is itself still paid in darics.
            ++streak;
        }
        results.push_back(std::move(rec));
    }
    // Written after the loop, since grants and dry sources change only the local count. A streak
    // of 2 saved here needs just one more dry source next time to reach a limit of 3.
    store->set_stat(PITY_STAT_KEY, streak);
    return results;
}

void Khalat::reset_for_tests() { catalogue().forget(); }
