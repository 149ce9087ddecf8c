// The translation catalogues the game ships: they parse, English and Persian hold the same keys,
// every key the code and the packaged data name has a text, the templates the code fills keep
// their placeholders in both languages, and the Persian texts are Persian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/io/json.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/text/utf8.hpp"
#include "engine/text/test_fonts.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"
#include "src/weapons/loadout.hpp"
#include "support/source_scan.hpp"

using engine::Catalogue;
using engine::Json;
using engine::JsonValue;

namespace {

namespace fs = std::filesystem;

std::string source_path(const std::string& relative) {
    return std::string(engine::build_paths::source_dir()) + "/" + relative;
}

// The English and the Persian catalogue of one kind. The gameplay pair is the one the event bus
// loads at start-up; the interface pair is the one the warning screen reads by name.
struct Pair {
    const char* name;
    std::string en;
    std::string fa;
};

std::vector<Pair> pairs() {
    return {
        {"gameplay", Events::GAMEPLAY_CATALOGUES[0], Events::GAMEPLAY_CATALOGUES[1]},
        {"ui", "assets/i18n/ui.en.translation", "assets/i18n/ui.fa.translation"},
    };
}

// Every shipped catalogue, loaded once for the whole suite.
struct Shipped {
    std::map<std::string, Catalogue> by_path;
    std::map<std::string, std::string> errors;

    static const Shipped& get() {
        static const Shipped shipped = [] {
            Shipped s;
            for (const Pair& p : pairs())
                for (const std::string& path : {p.en, p.fa}) {
                    auto loaded = Catalogue::load(source_path(path));
                    if (loaded)
                        s.by_path.emplace(path, std::move(*loaded));
                    else
                        s.errors.emplace(path, loaded.error());
                }
            return s;
        }();
        return shipped;
    }
    const Catalogue* find(const std::string& path) const {
        auto it = by_path.find(path);
        return it == by_path.end() ? nullptr : &it->second;
    }
    // The text of `key` in a locale, from whichever catalogue of that locale holds it.
    const std::string* text(const std::string& locale, const std::string& key) const {
        for (const auto& [path, c] : by_path)
            if (c.locale() == locale)
                if (const std::string* t = c.find(key)) return t;
        return nullptr;
    }
    std::set<std::string> keys(const std::string& locale) const {
        std::set<std::string> out;
        for (const auto& [path, c] : by_path)
            if (c.locale() == locale)
                for (const std::string& k : c.keys()) out.insert(k);
        return out;
    }
};

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

JsonValue read_json(const std::string& relative) {
    auto doc = Json::parse_file(source_path(relative));
    EXPECT_TRUE(doc) << relative << ": " << (doc ? "" : doc.error());
    return doc ? *doc : JsonValue::object();
}

// Every string of a JSON document, at any depth.
void strings_of(const JsonValue& v, std::vector<std::string>& out) {
    if (v.is_string()) out.push_back(v.get<std::string>());
    if (v.is_array() || v.is_object())
        for (const JsonValue& child : v) strings_of(child, out);
}

// The death tags a hazard passes to the hero's `die`, by the name the code refers to them with.
struct NamedTag {
    const char* name;
    std::string_view tag;
};
// clang-format off
constexpr NamedTag DEATH_TAGS[] = {
    {"ACOLYTE_LUNGE", DeathTag::ACOLYTE_LUNGE},   {"RUSHER_LUNGE", DeathTag::RUSHER_LUNGE},
    {"ASSASSIN_BLADE", DeathTag::ASSASSIN_BLADE}, {"SCRIBE_BEAM", DeathTag::SCRIBE_BEAM},
    {"NISTA_DAR_BEAM", DeathTag::NISTA_DAR_BEAM}, {"SEALBEARER_BASH", DeathTag::SEALBEARER_BASH},
    {"WARDEN_SWEEP", DeathTag::WARDEN_SWEEP},     {"GREEN_BOLT", DeathTag::GREEN_BOLT},
    {"GREEN_MORTAR", DeathTag::GREEN_MORTAR},     {"GREEN_FIRE", DeathTag::GREEN_FIRE},
    {"FALLING_COLUMN", DeathTag::FALLING_COLUMN}, {"KILLING_FLOOR", DeathTag::KILLING_FLOOR},
    {"DAFTAR", DeathTag::DAFTAR},
};
// clang-format on

// The key families the code forms at run time ("GAMEPLAY_KILLER_" + a tag), each with the table
// its ids come from: the code's own tables and the packaged data's ids.
std::map<std::string, std::vector<std::string>> family_ids() {
    std::map<std::string, std::vector<std::string>> ids;
    for (const NamedTag& t : DEATH_TAGS) ids["GAMEPLAY_KILLER_%s"].push_back(std::string(t.tag));
    for (std::string_view kind : CivilianJail::KINDS) ids["GAMEPLAY_CIVILIAN_%s"].emplace_back(kind);
    ids["GAMEPLAY_CIVILIAN_%s"].emplace_back(CivilianJail::SHEPHERD);
    const JsonValue freed = read_json("data/freed.json");
    if (const JsonValue* crafts = Json::get_object(freed, "craft_label_keys"))
        for (const auto& [craft, key] : crafts->items()) ids["GAMEPLAY_CIVILIAN_%s"].push_back(craft);
    for (const GameState::Member& m : GameState::COLUMN) {
        ids["GAMEPLAY_COLUMN_%s_NAME"].emplace_back(m.id);
        ids["GAMEPLAY_COLUMN_%s_PASSIVE"].emplace_back(m.id);
    }
    for (std::string_view hero : GameState::HEROES) {
        ids["UI_HERO_%s"].emplace_back(hero);
        ids["UI_TREE_NAME_%s"].emplace_back(hero);
    }
    for (std::string_view feat : Perks::FEATS) ids["UI_FEAT_%s"].emplace_back(feat);
    const JsonValue perks = read_json("data/perks.json");
    if (const JsonValue* list = Json::get_array(perks, "perks"))
        for (const JsonValue& perk : *list)
            if (const JsonValue* requires_ = Json::get_array(perk, "requires"))
                for (const JsonValue& r : *requires_)
                    ids["UI_FEAT_%s"].push_back(Json::get_string(r, "feat_id").value_or(""));
    for (std::string_view tier : Khalat::TIERS) ids["UI_KHALAT_RARITY_%s"].emplace_back(tier);
    const JsonValue khalat = read_json("data/khalat.json");
    if (const JsonValue* items = Json::get_array(khalat, "items"))
        for (const JsonValue& item : *items)
            ids["UI_KHALAT_RARITY_%s"].push_back(Json::get_string(item, "rarity").value_or(Khalat::RARITY_CAMP));
    const JsonValue campaign = read_json("levels/campaign.json");
    if (const JsonValue* nodes = Json::get_array(campaign, "nodes"))
        for (const JsonValue& node : *nodes)
            if (const JsonValue* beats = Json::get_array(node, "beats"))
                for (const JsonValue& beat : *beats)
                    ids["UI_ROUTE_BEAT_%s"].push_back(Json::as_string(beat).value_or(""));
    return ids;
}

std::string fill_family(const std::string& family, const std::string& id) {
    std::string key = family;
    key.replace(key.find("%s"), 2, upper(id));
    return key;
}

// A key literal the code forms keys from: "GAMEPLAY_KILLER_" or "GAMEPLAY_COLUMN_%s_NAME".
// Both spellings of a family name the same "%s" form.
std::string family_of(const std::string& literal) {
    if (literal.find("%s") != std::string::npos) return literal;
    return literal + "%s";
}

using source_scan::read_file;
using source_scan::source_files;

// Every key the game names: quoted in src/ and services/ (a family literal expanded from its
// table), every family of the tables above (the screens form them from those ids), and every
// key-shaped string of the packaged data. Maps each key to where it was found.
std::map<std::string, std::string> used_keys() {
    std::map<std::string, std::string> used;
    const auto families = family_ids();
    for (const auto& [family, ids] : families)
        for (const std::string& id : ids)
            if (!id.empty()) used.emplace(fill_family(family, id), "the ids of " + family);

    const std::regex literal(R"re("((?:GAMEPLAY|UI|INTRO)_(?:[A-Z0-9_]|%s)*)")re");
    for (const char* folder : {"src", "services"})
        for (const fs::path& file : source_files(folder)) {
            const std::string text = read_file(file);
            const std::string where = fs::relative(file, engine::build_paths::source_dir()).string();
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                const std::string key = (*it)[1].str();
                if (key.back() != '_' && key.find("%s") == std::string::npos) {
                    used.emplace(key, where);
                    continue;
                }
                EXPECT_TRUE(families.count(family_of(key)))
                    << where << " forms keys from \"" << key << "\", a family this test has no table of ids for";
            }
        }

    const std::regex whole_key("(GAMEPLAY|UI|INTRO)_[A-Z0-9_]+");
    std::vector<std::string> data_files;
    for (const char* folder : {"data", "levels"})
        for (const auto& entry : fs::directory_iterator(source_path(folder)))
            if (entry.path().extension() == ".json")
                data_files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    for (const std::string& file : data_files) {
        std::vector<std::string> strings;
        strings_of(read_json(file), strings);
        for (const std::string& s : strings)
            if (std::regex_match(s, whole_key)) used.emplace(s, file);
    }
    return used;
}

// The placeholders of a text in order: "s" and "d" for %s and %d; "%%" is a percent sign. Any
// other directive printf knows ("%i", "%02d", "%.1f") is returned as "?", since the game's
// template filling reads only %s and %d and would show it as it stands.
std::string placeholders(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        const char next = text[i + 1];
        if (next == '%') {
            ++i;
        } else if (next == 's' || next == 'd') {
            out.push_back(next);
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(next)) ||
                   (next == '.' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2])))) {
            out.push_back('?');  // "10%." and "10% faster" are a percent sign, "%.1f" is not
        }
    }
    return out;
}

// The templates the code fills, with the placeholders it fills them with, in order. Every other
// text is shown by key as it stands, so it holds none.
const std::map<std::string, std::string>& templates() {
    static const std::map<std::string, std::string> t = {
        {"GAMEPLAY_BANNER_ERASED_BY", "s"},       // the killer line
        {"GAMEPLAY_BANNER_SOUL_FREED", "s"},      // the civilian's craft
        {"GAMEPLAY_BANNER_IMMORTAL_JOINS", "d"},  // the column's new size
        {"GAMEPLAY_BANNER_ARENA_SEALED", "d"},    // the wave's size
        {"UI_ARENA_COUNTER", "d"},
        {"UI_COMBO_CHAIN", "d"},
        {"UI_BUILD_TAG", "s"},           // the version
        {"UI_MAP_OPENS_FROM", "s"},      // the parents' city names
        {"UI_ROUTE_REJOINS", "s"},       // the merge point's city
        {"UI_TREE_LOCKED_PREREQ", "s"},  // the missing upgrades' names
        {"UI_FEAT_PROGRESS", "sdd"},     // the feat's name, its progress, its threshold
        {"UI_FEAT_EARNED", "s"},         // the perk's name
        {"UI_TALLY_PAGES_TORN", "d"},
        {"UI_FREED_MILESTONE_DONE", "dd"},  // the count freed, the darics
        {"UI_FREED_MILESTONE_PENDING", "dd"},
        {"UI_KHALAT_DUPE", "s"},   // the darics paid instead, with their unit
        {"UI_SAVE_BLOCKED", "s"},  // the path of what stands in the save's place
    };
    return t;
}

bool has_arabic_letter(const std::string& text) {
    for (char32_t c : engine::Utf8::decode(text))
        if ((c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3)) return true;
    return false;
}

bool has_ascii_digit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TEST(I18nCatalogues, EachParsesWithItsLocale) {
    const Shipped& shipped = Shipped::get();
    for (const auto& [path, error] : shipped.errors) ADD_FAILURE() << error;
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        const Catalogue* en = shipped.find(p.en);
        const Catalogue* fa = shipped.find(p.fa);
        ASSERT_TRUE(en && fa);
        EXPECT_EQ(en->locale(), "en");
        EXPECT_EQ(fa->locale(), "fa");
        // The header says the same as the name, for translators' tools that read only the header.
        EXPECT_EQ(en->header_language(), "en");
        EXPECT_EQ(fa->header_language(), "fa");
        EXPECT_GT(en->size(), 0u);
    }
}

TEST(I18nCatalogues, EnglishAndPersianHoldTheSameKeys) {
    const Shipped& shipped = Shipped::get();
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        const Catalogue* en = shipped.find(p.en);
        const Catalogue* fa = shipped.find(p.fa);
        ASSERT_TRUE(en && fa);
        // keys() lists only keys with a text: an empty or fuzzy entry counts as missing.
        const std::vector<std::string> en_keys = en->keys(), fa_keys = fa->keys();
        std::vector<std::string> only_en, only_fa;
        std::set_difference(en_keys.begin(), en_keys.end(), fa_keys.begin(), fa_keys.end(),
                            std::back_inserter(only_en));
        std::set_difference(fa_keys.begin(), fa_keys.end(), en_keys.begin(), en_keys.end(),
                            std::back_inserter(only_fa));
        for (const std::string& k : only_en) ADD_FAILURE() << k << " has no Persian text";
        for (const std::string& k : only_fa) ADD_FAILURE() << k << " has no English text";
    }
}

// The event bus loads only the gameplay pair at start-up, before any screen boots the interface
// pair, so a mission started straight from the command line must find every GAMEPLAY_ key there;
// and a key held by both pairs would read differently by load order.
TEST(I18nCatalogues, EachKeyLivesInTheCatalogueOfItsPrefix) {
    const Shipped& shipped = Shipped::get();
    const std::vector<Pair> all = pairs();
    for (const Pair& p : all)
        for (const std::string& path : {p.en, p.fa}) {
            const Catalogue* c = shipped.find(path);
            ASSERT_TRUE(c) << path;
            const bool gameplay = std::string(p.name) == "gameplay";
            for (const std::string& key : c->keys())
                EXPECT_EQ(key.starts_with("GAMEPLAY_"), gameplay) << key << " in " << path;
        }
}

TEST(I18nCatalogues, EveryKeyTheGameNamesHasATextInBothLanguages) {
    const Shipped& shipped = Shipped::get();
    const auto used = used_keys();
    // The scan must see the code's own keys, or it proves nothing.
    ASSERT_TRUE(used.count(std::string(Loadout::display_key(Loadout::NAPHTHA))));
    ASSERT_TRUE(used.count("GAMEPLAY_BANNER_LEDGER_BROKEN"));
    for (const auto& [key, where] : used)
        for (const char* locale : {"en", "fa"})
            EXPECT_TRUE(shipped.text(locale, key))
                << key << " (named in " << where << ") has no text in '" << locale << "'";
}

// The killer lines come from the tags the hazards pass; a tag the code refers to by a name this
// test does not know would get a death banner that shows its key.
TEST(I18nCatalogues, KillerLinesCoverEveryDeathTagTheCodeUses) {
    const std::regex ref(R"(DeathTag::([A-Z][A-Z0-9_]*))");
    std::set<std::string> known;
    for (const NamedTag& t : DEATH_TAGS) known.insert(t.name);
    for (const char* folder : {"src", "services"})
        for (const fs::path& file : source_files(folder)) {
            const std::string text = read_file(file);
            for (std::sregex_iterator it(text.begin(), text.end(), ref), end; it != end; ++it)
                EXPECT_TRUE(known.count((*it)[1].str())) << file.filename() << " uses DeathTag::" << (*it)[1].str();
        }
    const Shipped& shipped = Shipped::get();
    for (const NamedTag& t : DEATH_TAGS)
        EXPECT_TRUE(shipped.text("en", DeathTag::killer_key(t.tag))) << DeathTag::killer_key(t.tag);
}

TEST(I18nCatalogues, PlaceholdersMatchTheTemplatesTheCodeFills) {
    const Shipped& shipped = Shipped::get();
    for (const std::string& key : shipped.keys("en")) {
        const std::string* en = shipped.text("en", key);
        const std::string* fa = shipped.text("fa", key);
        if (!en || !fa) continue;  // reported by the key-set test
        auto expected = templates().find(key);
        const std::string want = expected == templates().end() ? "" : expected->second;
        EXPECT_EQ(placeholders(*en), want) << key << " in English: \"" << *en << "\"";
        // Filling is by position, so Persian keeps the English order.
        EXPECT_EQ(placeholders(*fa), want) << key << " in Persian: \"" << *fa << "\"";
    }
    for (const auto& [key, want] : templates()) EXPECT_TRUE(shipped.text("en", key)) << key;
}

// Texts shown by key keep the digits the catalogue holds (only raw text is localised), so a
// Persian text writes its numbers in Persian digits.
TEST(I18nCatalogues, PersianTextsAreWrittenInPersian) {
    const Shipped& shipped = Shipped::get();
    for (const std::string& key : shipped.keys("fa")) {
        const std::string& fa = *shipped.text("fa", key);
        EXPECT_TRUE(has_arabic_letter(fa)) << key << ": \"" << fa << "\"";
        EXPECT_FALSE(has_ascii_digit(fa)) << key << ": \"" << fa << "\"";
        const std::string* en = shipped.text("en", key);
        if (en) {
            EXPECT_NE(fa, *en) << key;
        }
    }
}

// The body face shows every text the display face lacks, and all Persian: a character outside it
// would draw as an empty box.
TEST(I18nCatalogues, TheBodyFaceHasEveryCharacter) {
    REQUIRE_FONTS();
    const Shipped& shipped = Shipped::get();
    for (const char* locale : {"en", "fa"})
        for (const std::string& key : shipped.keys(locale)) {
            const std::string& text = *shipped.text(locale, key);
            for (char32_t c : engine::Utf8::decode(text)) {
                if (c == U' ' || c == 0x200C || c == 0x200D) continue;  // the joiners only steer shaping
                EXPECT_TRUE(text_test::body_font()->has_char(c))
                    << key << " in '" << locale << "': U+" << std::hex << static_cast<uint32_t>(c);
            }
        }
}
