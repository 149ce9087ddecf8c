/*
 * Finds a level by id, reads its JSON and yields a checked LevelData, or null with the reason
 * logged. load_level picks between the downloaded and the bundled copy by version, and read_file
 * and read_bytes take the chosen one through size limits, parsing, shape, grid checks and
 * clamping, in that order. Faults that would leave the level unusable refuse it, while smaller
 * ones are logged or quietly replaced by defaults. The last result of load_level is kept as the
 * current level for the rest of the game.
 */
#include "src/levels/level_loader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "src/levels/level_builder.hpp"

using engine::JsonValue;
using engine::Log;
using engine::strfmt;
using engine::Vector2i;

namespace {

// Shared ownership lets a reader that still holds the previous level go on using it after another
// one is made current.
std::shared_ptr<const LevelData> g_current;

constexpr std::pair<std::string_view, std::string_view> BIOME_BY_ID[] = {
    {"n02", "sistan_desert"}, {"n03", "lut_desert"},       {"n04", "lut_desert"},       {"n05", "makran_coast"},
    {"n06", "yazd_plateau"},  {"n07", "achaemenid_stone"}, {"n08", "achaemenid_stone"}, {"n09", "achaemenid_stone"},
    {"n10", "makran_coast"},  {"n11", "zagros_highland"},  {"n12", "zagros_highland"},
};

// Whole numbers from a file are clamped far beyond any level's size, so that pixel maths
// (16 x a column) can never overflow whatever a downloaded file says.
constexpr int64_t WHOLE_LIMIT = 1000000;

// A JSON number cut toward zero; any other value counts as 0.
int whole(const JsonValue& v) {
    return static_cast<int>(engine::Json::as_whole_clamped(v, -WHOLE_LIMIT, WHOLE_LIMIT).value_or(0));
}

// A value that is not a number, or not finite, counts as 0; the clamp keeps the conversion to
// float within range.
float real(const JsonValue& v) {
    if (!v.is_number()) return 0.0f;
    double d = v.get<double>();
    if (!std::isfinite(d)) return 0.0f;
    return static_cast<float>(std::clamp(d, -1e9, 1e9));
}

std::string text(const JsonValue& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// A malformed pair becomes (0, 0) and does not refuse the level, so one bad entry in a list still
// takes up its place.
Vector2i column_pair(const JsonValue& v) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return {0, 0};
    return {whole(v[0]), whole(v[1])};
}

// The pointer looks into the document and lives no longer than it. Null means the key is absent; a
// key that holds JSON null still gives a pointer.
const JsonValue* member(const JsonValue& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// A list of column pairs with a cap; false when malformed (not an array, or too long).
bool pair_list(const JsonValue& obj, const char* key, size_t cap, std::vector<Vector2i>& out) {
    const JsonValue* v = member(obj, key);
    // An absent list is allowed and leaves `out` empty; the cap applies to lists that are present.
    if (!v) return true;
    if (!v->is_array() || v->size() > cap) return false;
    for (const JsonValue& e : *v) out.push_back(column_pair(e));
    return true;
}

// Stricter than pair_list about the entries: a single one that is not an object refuses the whole
// level. The objects are copied as they are, and their members are not looked at here.
bool object_list(const JsonValue& obj, const char* key, size_t cap, std::vector<JsonValue>& out) {
    const JsonValue* v = member(obj, key);
    if (!v) return true;
    if (!v->is_array() || v->size() > cap) return false;
    for (const JsonValue& e : *v) {
        if (!e.is_object()) return false;
        out.push_back(e);
    }
    return true;
}

// Copies the document into `d`, leaving the default wherever a key is missing. A false return can
// leave `d` half filled, so the caller has to drop it. Sizes and characters are not judged here;
// that is the task of grid_hardening and clamp_to_level.
bool structural_parse(const JsonValue& doc, LevelData& d) {
    if (auto* v = member(doc, "id")) d.id = text(*v);
    if (auto* v = member(doc, "name_key")) d.name_key = text(*v);
    if (auto* v = member(doc, "width")) d.width = whole(*v);
    if (auto* v = member(doc, "height")) d.height = whole(*v);
    if (auto* v = member(doc, "seam_col")) d.seam_col = whole(*v);
    if (auto* v = member(doc, "ground_row")) d.ground_row = whole(*v);
    const JsonValue* arenas = member(doc, "arenas");
    // "arenas" wins when it is an array; otherwise the single "arena_col" is taken as a list of
    // one.
    if (arenas && arenas->is_array()) {
        if (!pair_list(doc, "arenas", LevelLoader::MAX_ARENAS, d.arena_cols)) return false;
    } else if (auto* v = member(doc, "arena_col")) {
        d.arena_cols.push_back(column_pair(*v));
    }
    if (auto* v = member(doc, "shrine_col")) d.shrine_col = column_pair(*v);
    if (auto* m = member(doc, "muster"); m && m->is_object()) {
        // The pen and its trigger place the muster: without either it would stand at column 0.
        d.has_muster = member(*m, "col") && member(*m, "trigger");
        if (!d.has_muster)
            Log::error(strfmt("LevelLoader: '%s' muster has no '%s' — building no muster", d.id,
                              member(*m, "col") ? "trigger" : "col"));
        if (auto* v = member(*m, "col")) d.muster_col = column_pair(*v);
        if (auto* v = member(*m, "trigger")) d.muster_trigger = column_pair(*v);
        if (auto* v = member(*m, "center_col")) d.muster_center_col = whole(*v);
        // A quota of zero or less, or one that is not a number, falls back to 100.
        if (auto* v = member(*m, "quota")) {
            int q = whole(*v);
            d.muster_quota = q > 0 ? q : 100;
        }
        // Accepts true and false as well as numbers, where anything but 0 means true; other types
        // keep the default.
        if (auto* v = member(*m, "flatten")) {
            if (v->is_boolean())
                d.muster_flatten = v->get<bool>();
            else if (v->is_number())
                d.muster_flatten = v->get<double>() != 0.0;
        }
    }
    if (!pair_list(doc, "beats", LevelLoader::MAX_BEATS, d.beats)) return false;
    // The number of rows is not compared with "height" here; grid_hardening does that once both
    // are known.
    if (auto* v = member(doc, "rows")) {
        if (!v->is_array()) return false;
        for (const JsonValue& r : *v) {
            if (!r.is_string()) return false;
            d.rows.push_back(r.get<std::string>());
        }
    }
    if (auto* v = member(doc, "moving_platforms")) {
        if (!v->is_array() || v->size() > LevelLoader::MAX_MOVING_PLATFORMS) return false;
        for (const JsonValue& e : *v) {
            if (!e.is_object()) return false;
            MovingPlatformSpec p;
            if (auto* f = member(e, "col")) p.col = whole(*f);
            if (auto* f = member(e, "row")) p.row = whole(*f);
            if (auto* f = member(e, "tiles")) p.tiles = whole(*f);
            // A travel that is not an array of at least two values leaves the platform with zero
            // travel; the other fields default one by one in the same way.
            if (auto* f = member(e, "travel"); f && f->is_array() && f->size() >= 2)
                p.travel = {real((*f)[0]), real((*f)[1])};
            if (auto* f = member(e, "speed")) p.speed = real(*f);
            if (auto* f = member(e, "phase")) p.phase = real(*f);
            d.moving_platforms.push_back(p);
        }
    }
    if (!object_list(doc, "jails", LevelLoader::MAX_JAILS, d.jails)) return false;
    if (!object_list(doc, "elites", LevelLoader::MAX_ELITES, d.elites)) return false;
    if (!object_list(doc, "secrets", LevelLoader::MAX_SECRETS, d.secrets)) return false;
    if (!object_list(doc, "routes", LevelLoader::MAX_ROUTES, d.routes)) return false;
    // A boss or ledger_stones value of the wrong type is passed over and the empty object stays,
    // unlike the lists above, which refuse the level.
    if (auto* v = member(doc, "boss"); v && v->is_object()) d.boss = *v;
    if (auto* v = member(doc, "ledger_stones"); v && v->is_object()) d.ledger_stones = *v;
    if (auto* v = member(doc, "flags")) {
        if (!v->is_array() || v->size() > LevelLoader::MAX_FLAGS) return false;
        for (const JsonValue& e : *v) {
            if (!e.is_number()) return false;
            d.flags.push_back(whole(e));
        }
    }
    if (!pair_list(doc, "sacred", LevelLoader::MAX_ARENAS, d.sacred)) return false;
    if (!pair_list(doc, "choirs", LevelLoader::MAX_ARENAS, d.choirs)) return false;
    return true;
}

// Accepts an optional sign followed by at least one digit, so "+" alone fails. "-3" passes here
// and is turned away later by the range test, which gives it a more exact message.
bool is_column_number(const std::string& key) {
    size_t i = (!key.empty() && (key[0] == '+' || key[0] == '-')) ? 1 : 0;
    if (i >= key.size()) return false;
    for (; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

// The keys of the "column_triggers" block in the order the file writes them (the parsed
// document keeps object members sorted, which would decide which 128 are kept, and which of
// "9" and "09" wins, by spelling rather than by the file).
std::vector<std::string> trigger_keys_in_file_order(const std::string& text) {
    std::vector<std::string> keys;
    // With exceptions switched off, text that cannot be parsed gives a discarded value, which is
    // not an object, so the key list stays empty.
    const auto ordered = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!ordered.is_object()) return keys;
    auto block = ordered.find("column_triggers");
    if (block == ordered.end() || !block->is_object()) return keys;
    for (const auto& [key, value] : block->items()) keys.push_back(key);
    return keys;
}

// Never refuses the level: a bad block is ignored, a bad entry is dropped and a bad field inside
// an entry takes its default, each with a log line. It needs the raw text as well as the document,
// because the text alone still holds the order of the keys.
void parse_column_triggers(const JsonValue& doc, const std::string& file_text, LevelData& d) {
    const JsonValue* block = member(doc, "column_triggers");
    if (!block || block->is_null()) return;
    if (!block->is_object()) {
        Log::error("LevelLoader: 'column_triggers' is not an object — ignoring the whole block");
        return;
    }
    // The order comes from the text and the values come from the parsed block, so each key is
    // looked up again there.
    for (const std::string& key : trigger_keys_in_file_order(file_text)) {
        auto found = block->find(key);
        if (found == block->end()) continue;
        const JsonValue& value = *found;
        // Counts the columns stored so far, so dropped entries use up no room, and "9" with "09"
        // takes one place. The test comes before the entry is looked at: once the map is full,
        // even a repeated column ends the loop.
        if (d.column_triggers.size() >= LevelLoader::MAX_COLUMN_TRIGGERS) {
            Log::error(strfmt("LevelLoader: 'column_triggers' has more than %d entries — ignoring the rest",
                              static_cast<int>(LevelLoader::MAX_COLUMN_TRIGGERS)));
            break;
        }
        if (!is_column_number(key)) {
            Log::error(
                strfmt("LevelLoader: 'column_triggers' key '%s' is not a column number — dropping that entry", key));
            continue;
        }
        // Digits beyond any column saturate, so an absurdly long key is simply out of range.
        long long col = 0;
        bool negative = key[0] == '-';
        // Builds the number digit by digit: "12" goes 1, then 12. Capping at each step keeps the
        // next multiplication far inside long long, however many digits follow.
        for (char c : key)
            if (c >= '0' && c <= '9') col = std::min<long long>(col * 10 + (c - '0'), 1000000000LL);
        if (negative) col = -col;
        // "-0" comes out as 0 and is accepted; other negative columns are dropped.
        if (col < 0 || col >= LevelLoader::MAX_WIDTH) {
            Log::error(strfmt("LevelLoader: 'column_triggers' column %lld is out of range — dropping that entry", col));
            continue;
        }
        int c = static_cast<int>(col);
        if (!value.is_object()) {
            Log::error(
                strfmt("LevelLoader: 'column_triggers' column %d entry is not an object — dropping that entry", c));
            continue;
        }
        ColumnTrigger t;
        if (auto* m = member(value, "mode")) {
            std::string mode = text(*m);
            bool ok = false;
            // Compares with the list of known modes; without a match the entry is kept and stays
            // "walk_under".
            for (auto v : LevelLoader::VALID_TRIGGER_MODES) ok |= mode == v;
            if (ok) {
                t.mode = mode;
            } else {
                Log::error(
                    strfmt("LevelLoader: 'column_triggers' column %d has unknown mode '%s' — defaulting to walk_under",
                           c, mode));
            }
        }
        if (auto* m = member(value, "ceiling")) {
            if (m->is_boolean())
                t.ceiling = m->get<bool>();
            else
                Log::error(strfmt(
                    "LevelLoader: 'column_triggers' column %d has a non-bool 'ceiling' — defaulting to false", c));
        }
        if (auto* m = member(value, "group")) {
            if (m->is_string())
                t.group = m->get<std::string>();
            else
                Log::error(strfmt(
                    "LevelLoader: 'column_triggers' column %d has a non-string 'group' — defaulting to no group", c));
        }
        // Plain assignment, so when two spellings name one column the later in the file wins.
        d.column_triggers[c] = t;
    }
}

// Decides whether the grid can be built at all. Once it returns true, width and height are at
// least 1 and within their limits, and each row is exactly `width` single-byte legal characters,
// so later code can use a byte index as a column.
bool grid_hardening(const LevelData& d) {
    if (d.id.empty() || d.width < 1 || d.width > LevelLoader::MAX_WIDTH || d.height < 1 ||
        d.height > LevelLoader::MAX_HEIGHT || static_cast<int>(d.rows.size()) != d.height)
        return false;
    // A row's characters are its UTF-8 sequences: a byte that is not a continuation byte starts one.
    auto starts_character = [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; };
    for (int r = 0; r < d.height; ++r) {
        const std::string& row = d.rows[static_cast<size_t>(r)];
        // Counts characters and not bytes, so that a stray accented letter is reported as an
        // illegal character with its column and not as a wrong row length. A two-byte letter such
        // as C3 A9 counts once: C3 starts a character, A9 continues it.
        const int characters = static_cast<int>(std::count_if(row.begin(), row.end(), starts_character));
        if (characters != d.width) {
            Log::error(
                strfmt("LevelLoader: '%s' row %d is %d characters, expected width %d", d.id, r, characters, d.width));
            return false;
        }
        // Steps through whole characters, with `c` as the column and `at` as the byte. The first
        // byte is taken whatever it is, so even a row that begins with a continuation byte moves
        // forward.
        for (size_t at = 0, c = 0; at < row.size(); ++c) {
            size_t end = at + 1;
            while (end < row.size() && !starts_character(row[end])) ++end;
            const std::string character = row.substr(at, end - at);
            at = end;
            const char ch = character[0];
            // The legend is plain ASCII, so a character of several bytes is illegal without a
            // lookup.
            if (character.size() > 1 || !LevelBuilder::is_legal(ch)) {
                // A control byte is shown by its code, so the line stays readable text.
                std::string shown = character.size() > 1 || (ch >= 0x20 && ch < 0x7f)
                    ? character
                    : strfmt("\\x%02x", static_cast<unsigned char>(ch));
                Log::error(
                    strfmt("LevelLoader: '%s' row %d col %d uses '%s', which no character legend in LevelBuilder "
                           "understands — the level cannot load until that character is implemented or "
                           "removed from the map",
                           d.id, r, static_cast<int>(c), shown));
                return false;
            }
        }
    }
    // The shrine boss seals the ledger stone and only its fight, which starts at the shrine's
    // "Y", unseals it: a boss without a shrine leaves a mission nobody can win.
    int bosses = 0, shrines = 0;
    // Counting by byte is enough here, since the loop above has already turned away rows with
    // longer characters.
    for (const std::string& row : d.rows) {
        bosses += static_cast<int>(std::count(row.begin(), row.end(), 'W'));
        shrines += static_cast<int>(std::count(row.begin(), row.end(), 'Y'));
    }
    if (bosses > 0 && shrines == 0) {
        Log::error(
            strfmt("LevelLoader: '%s' has a shrine boss 'W' but no shrine 'Y' — its sealed ledger stone could "
                   "never open, so the level cannot be won",
                   d.id));
        return false;
    }
    return true;
}

// Values the runner and the bosses turn into positions and hit points are kept inside the
// level, so that a downloaded file cannot place a boss or a platform off in the void.
void clamp_to_level(LevelData& d) {
    // Must run after grid_hardening: the ranges below use height - 1 and width - 1 as upper
    // bounds, and std::clamp needs the upper bound not to be less than the lower one. From here on
    // nothing refuses the level; values are corrected and the change is usually logged.
    int beat_stones = 0;
    for (const std::string& row : d.rows)
        for (char c : row) beat_stones += c == 'l';
    // A report and no more: the level still loads, with its stones in place.
    if (beat_stones > 0 && d.beats.empty())
        Log::error(strfmt("LevelLoader: '%s' has %d beat stones but no 'beats' spans — the stones restore nothing",
                          d.id, beat_stones));

    // A span written east first is put the right way round, as its barriers and leash need.
    auto order = [&](const char* what, Vector2i& span) {
        // Equal ends are a valid span of one column, so only a span whose first column is the
        // larger gets swapped: (40, 12) becomes (12, 40).
        if (span.x <= span.y) return;
        Log::error(strfmt("LevelLoader: '%s' %s (%d, %d) is inverted — using (%d, %d)", d.id, what, span.x, span.y,
                          span.y, span.x));
        std::swap(span.x, span.y);
    };
    order("muster 'col'", d.muster_col);
    order("'shrine_col'", d.shrine_col);
    // The ground line and the seam become pixels for zones, gates, dens and the fissure: keep
    // them on the grid.
    auto keep_in = [&](const char* key, int& v, int lo, int hi) {
        const int c = std::clamp(v, lo, hi);
        if (c != v) Log::error(strfmt("LevelLoader: '%s' '%s' %d is outside the level — using %d", d.id, key, v, c));
        v = c;
    };
    keep_in("ground_row", d.ground_row, 0, d.height - 1);
    // The width itself is allowed: no column reaches it, so the whole level is gold. A seam at 0
    // makes it all cold.
    keep_in("seam_col", d.seam_col, 0, d.width);

    std::vector<MovingPlatformSpec> kept;
    // Rebuilds the list with the accepted platforms in file order; the index in the log line is
    // the platform's place in the file.
    for (size_t i = 0; i < d.moving_platforms.size(); ++i) {
        const MovingPlatformSpec& p = d.moving_platforms[i];
        if (p.tiles < 1 || p.tiles > LevelLoader::MAX_PLATFORM_TILES) {
            Log::error(strfmt("LevelLoader: '%s' moving platform %d has 'tiles' %d — dropping it (1 to %d allowed)",
                              d.id, static_cast<int>(i), p.tiles, LevelLoader::MAX_PLATFORM_TILES));
            continue;
        }
        kept.push_back(p);
    }
    d.moving_platforms = std::move(kept);

    JsonValue& boss = d.boss;
    // Corrects one number of the boss object in place. A missing key or a value of another type is
    // left alone, so whoever reads the object must still check for both.
    auto clamp_key = [&](const char* key, int lo, int hi) {
        auto it = boss.find(key);
        if (it == boss.end() || !it->is_number()) return;
        int v = whole(*it);
        int c = std::clamp(v, lo, hi);
        // The whole number is stored in any case, but the log line appears when the range changed
        // it: 7.9 becomes 7 silently, while 120 in a level 100 columns wide becomes 99 with a
        // message.
        if (c != v || !it->is_number_integer()) {
            if (c != v)
                Log::error(strfmt("LevelLoader: '%s' boss '%s' %d is outside the level — using %d", d.id, key, v, c));
        }
        *it = c;
    };
    // The same correction for the first two entries of an array. If either is not a number, both
    // stay as written.
    auto clamp_pair = [&](const char* key, int lo, int hi) {
        auto it = boss.find(key);
        if (it == boss.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return;
        for (size_t k = 0; k < 2; ++k) {
            int v = whole((*it)[k]);
            int c = std::clamp(v, lo, hi);
            if (c != v)
                Log::error(
                    strfmt("LevelLoader: '%s' boss '%s' column %d is outside the level — using %d", d.id, key, v, c));
            (*it)[k] = c;
        }
    };
    int last_col = std::max(0, d.width - 1);
    clamp_key("jamb_west_col", 0, last_col);
    clamp_key("jamb_east_col", 0, last_col);
    clamp_key("lintel_row", 0, std::max(0, d.height - 1));
    clamp_key("hp_per_jamb", 0, 1000);
    clamp_pair("cols", 0, last_col);
    clamp_pair("doorway_cols", 0, last_col);
    // Ordered after the clamp, so both ends are already inside the level: with 100 columns, [120,
    // 40] becomes [99, 40] and then [40, 99].
    if (auto it = boss.find("cols");
        it != boss.end() && it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        Vector2i cols{whole((*it)[0]), whole((*it)[1])};
        order("boss 'cols'", cols);
        (*it)[0] = cols.x;
        (*it)[1] = cols.y;
    }
}

// 0 stands for an unknown version, which is also what any value that is not a number gives.
int version_from(const JsonValue& v) { return v.is_number() ? whole(v) : 0; }

}  // namespace

std::string LevelLoader::levels_dir_user() { return engine::Paths::user_path("levels"); }
std::string LevelLoader::levels_dir_res() { return engine::Paths::data_path("levels"); }

std::string LevelLoader::biome_for(std::string_view id) {
    // An id without a row in the table gets an empty biome, which is not treated as an error.
    for (const auto& [k, v] : BIOME_BY_ID)
        if (k == id) return std::string(v);
    return {};
}

namespace {

// The version a manifest-shaped file (the packaged manifest, or the signed one the updater keeps
// beside its ledger) gives the level; 0 when it names none.
int manifest_version(const std::string& path, const std::string& id) {
    auto doc = engine::Json::parse_file(path, {LevelLoader::MAX_FILE_BYTES, 64});
    if (!doc || !doc->is_object()) return 0;
    const JsonValue* levels = engine::Json::get_array(*doc, "levels");
    if (!levels) return 0;
    for (const JsonValue& e : *levels) {
        // Entries of the wrong shape are skipped. The first one with the right id decides, even if
        // it carries no version.
        if (!e.is_object()) continue;
        auto it = e.find("id");
        if (it == e.end() || !it->is_string() || it->get<std::string>() != id) continue;
        auto ver = e.find("version");
        return ver == e.end() ? 0 : version_from(*ver);
    }
    return 0;
}

}  // namespace

int LevelLoader::packaged_version(const std::string& id) {
    return manifest_version(levels_dir_res() + "/manifest.json", id);
}

// Reads the version of the downloaded copy. The ledger keys its levels by id in an object, while a
// manifest lists them in an array, so the two need different lookups.
int LevelLoader::installed_version(const std::string& id) {
    auto doc = engine::Json::parse_file(levels_dir_user() + "/_installed.json", {MAX_FILE_BYTES, 64});
    // A lost or damaged ledger: the versions of the signed manifest kept beside it.
    if (!doc || !doc->is_object()) return manifest_version(levels_dir_user() + "/_installed.manifest", id);
    const JsonValue* levels = engine::Json::get_object(*doc, "levels");
    // A ledger that is a readable object but has no "levels" gives 0; the manifest beside it is
    // consulted only when the ledger cannot be read as an object.
    if (!levels) return 0;
    auto it = levels->find(id);
    return it == levels->end() ? 0 : version_from(*it);
}

bool LevelLoader::bundled_supersedes(const std::string& id) {
    int packaged = packaged_version(id);
    int installed = installed_version(id);
    // Both versions must be known, and a tie keeps the downloaded copy: packaged 3 against
    // installed 2 is true, 3 against 3 is false. With no installed version on record the answer is
    // false, so the file in the user folder is still tried.
    return packaged > 0 && installed > 0 && packaged > installed;
}

std::shared_ptr<const LevelData> LevelLoader::current() { return g_current; }
void LevelLoader::set_current(std::shared_ptr<const LevelData> level) { g_current = std::move(level); }

std::shared_ptr<LevelData> LevelLoader::read_file(const std::string& path) {
    // Looked at without opening it: only a regular file is read, so a named pipe or a device
    // under a level's name is refused at once instead of holding up the start.
    auto stat_size = engine::Files::size(path);
    if (!stat_size) {
        Log::error(strfmt("LevelLoader: could not open %s (%s)", path, stat_size.error()));
        return nullptr;
    }
    auto size = static_cast<long long>(*stat_size);
    // Refuses an empty or oversized file by its measured size, before any of it is read into
    // memory.
    if (size < 1 || static_cast<uint64_t>(size) > MAX_FILE_BYTES) {
        Log::error(strfmt("LevelLoader: %s is %lld bytes, outside the allowed range", path, size));
        return nullptr;
    }
    // The limit is passed again because the file can change between being measured and being read.
    auto bytes = engine::Files::read_all(path, MAX_FILE_BYTES);
    if (!bytes) {
        Log::error(strfmt("LevelLoader: could not open %s (%s)", path, bytes.error()));
        return nullptr;
    }
    return read_bytes(*bytes, path);
}

// Runs the checks on text already in memory; `path` serves only for the log lines. The size is
// tested again because this can be called without read_file.
std::shared_ptr<LevelData> LevelLoader::read_bytes(const std::string& bytes, const std::string& path) {
    if (bytes.empty() || bytes.size() > MAX_FILE_BYTES) {
        Log::error(strfmt("LevelLoader: %s is %lld bytes, outside the allowed range", path,
                          static_cast<long long>(bytes.size())));
        return nullptr;
    }
    auto doc = engine::Json::parse(bytes, {MAX_FILE_BYTES, 64});
    if (!doc) {
        const engine::Error& err = doc.error_info();
        int line = err.position() ? err.position()->line : 0;
        // The parser's own words, without the position it already told us.
        std::string what = err.message();
        // Keeps what follows the first "): ", skipping those three characters; a message without
        // that mark is logged whole.
        if (size_t colon = what.find("): "); colon != std::string::npos) what = what.substr(colon + 3);
        Log::error(strfmt("LevelLoader: JSON error in %s at line %d: %s", path, line, what));
        return nullptr;
    }
    if (!doc->is_object()) {
        Log::error(strfmt("LevelLoader: %s did not decode to a JSON object", path));
        return nullptr;
    }
    auto data = std::make_shared<LevelData>();
    if (!structural_parse(*doc, *data)) {
        Log::error(strfmt("LevelLoader: %s has a malformed shape — refusing to parse it", path));
        return nullptr;
    }
    // Comes after the shape check and before the grid check, and its outcome cannot stop the load.
    parse_column_triggers(*doc, bytes, *data);
    if (!grid_hardening(*data)) {
        Log::error(strfmt("LevelLoader: %s failed grid hardening — refusing to build from it", path));
        return nullptr;
    }
    clamp_to_level(*data);
    // The biome follows the id written inside the file, not the file's name.
    data->biome = biome_for(data->id);
    return data;
}

bool LevelLoader::is_reserved_id(std::string_view id) {
    // The underscore rule covers the bookkeeping files kept beside the levels, such as
    // _installed.json; other names are listed in RESERVED_IDS.
    return id.starts_with("_") || std::find(RESERVED_IDS.begin(), RESERVED_IDS.end(), id) != RESERVED_IDS.end();
}

std::shared_ptr<const LevelData> LevelLoader::load_level(const std::string& id) {
    // Tested before the id becomes part of a path, so a name that could lead out of the levels
    // folder never reaches the file system.
    if (!engine::Paths::is_safe_id(id)) {
        Log::error(
            strfmt("LevelLoader: '%s' is not a level id (1 to 64 of a-z, 0-9, _ and -) — refusing to load it", id));
        // A refused id also clears the current level, so nobody goes on reading the previous one
        // as if it had just been loaded.
        g_current = nullptr;
        return nullptr;
    }
    if (is_reserved_id(id)) {
        Log::error(
            strfmt("LevelLoader: '%s' names a file of the levels folder that is not a level — refusing to "
                   "load it",
                   id));
        g_current = nullptr;
        return nullptr;
    }
    const std::string user_path = levels_dir_user() + "/" + id + ".json";
    const std::string res_path = levels_dir_res() + "/" + id + ".json";
    std::shared_ptr<LevelData> result;
    // The downloaded copy goes first unless the bundled one has a higher version. One that fails
    // to load is reported and leaves `result` null.
    if (engine::Files::exists(user_path)) {
        if (bundled_supersedes(id)) {
            Log::info(
                strfmt("[level] '%s': the bundled copy is newer than the downloaded one — using the bundled copy", id));
        } else {
            result = read_file(user_path);
            if (result) {
                Log::info(strfmt("[level] '%s' loaded from the user:// copy, SHADOWING the bundled one", id));
            } else {
                Log::error(
                    strfmt("LevelLoader: user:// copy of '%s' failed to load or validate — falling back to the "
                           "bundled copy",
                           id));
            }
        }
    }
    // Reached with a null result in three cases: no downloaded copy, an outdated one, or one that
    // failed to load.
    if (!result) result = read_file(res_path);
    // Set even when both copies failed, so current() then gives null, just as the caller gets.
    g_current = result;
    return result;
}
