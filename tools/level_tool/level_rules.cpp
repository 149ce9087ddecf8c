/*
 * Judges one level's JSON and gathers its faults in a single list, so that one pass can report
 * many at once. The entry point at the bottom builds a short-lived checker, which first copies the
 * id, the size and the rows out of the JSON and then runs groups of rules that all append to the
 * same list. The grid comes early because the later groups measure columns and rows against it: if
 * it is broken, they are skipped. The game's loader is asked last, and only about a level with no
 * fault so far.
 */
#include "tools/level_tool/level_rules.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "src/levels/level_loader.hpp"
#include "tools/level_tool/level_references.hpp"

using nlohmann::json;

namespace {

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Takes an index from 0 and names the place from 1: 0 gives "1st", 21 gives "22nd". The test on n
// % 100 comes first because 11, 12 and 13 take "th" whatever their last digit: index 111 is n =
// 112, 112 % 100 is 12, so "112th" and not "112nd".
std::string ordinal(size_t i) {
    const size_t n = i + 1;
    const char* suffix = n % 100 >= 11 && n % 100 <= 13 ? "th"
        : n % 10 == 1                                   ? "st"
        : n % 10 == 2                                   ? "nd"
        : n % 10 == 3                                   ? "rd"
                                                        : "th";
    return std::to_string(n) + suffix;
}

// The rules over one level, in the order its faults are listed.
class Checker {
public:
    // Keeps references only, so the level, its lines and the references must outlive the checker.
    Checker(const json& level, const SourceLines& lines, const LevelReferences& refs)
        : _level(level), _lines(lines), _refs(refs) {}

    // Call it once for each checker: the fault list is moved out at the end, and the rows would be
    // appended a second time.
    std::vector<LevelFault> run() {
        _id = text("id");
        _width = whole("width");
        _height = whole("height");
        // A row that is not a string is kept as an empty one, so the row numbers below it do not
        // shift; its length then fails the width test in grid_rules.
        if (_level.contains("rows") && _level["rows"].is_array())
            for (const json& r : _level["rows"]) _rows.push_back(r.is_string() ? r.get<std::string>() : std::string());
        id_rules();
        // The rules after this one take the rows to be _height strings of _width cells. On a torn
        // grid they would list faults that only follow from the first.
        if (!grid_rules()) return std::move(_faults);
        marker_rules();
        shrine_rules();
        span_rules();
        platform_rules();
        reference_rules();
        // The loader is a last net: on a level already at fault its error lines would mostly tell
        // the same thing again, and without a line of the source.
        if (_faults.empty()) loader_rules();
        return std::move(_faults);
    }

private:
    // Faults are only appended, so their order in the result is the order in which the rules ran,
    // not that of their lines.
    void fault(int line, std::string what) { _faults.push_back({line, std::move(what)}); }

    // A key that is absent and one of the wrong type both read as empty, which the callers report
    // as missing.
    std::string text(const char* key) const {
        auto it = _level.find(key);
        return it != _level.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    // Reads 0 for an absent or non-numeric key and drops a fraction. For the width and the height
    // 0 is itself a fault; for the ground row and the seam it is a column or row in range, so
    // their absence passes here.
    int whole(const char* key) const {
        auto it = _level.find(key);
        return it != _level.end() && it->is_number() ? it->get<int>() : 0;
    }
    const json& list(const char* key) const {
        static const json empty = json::array();
        auto it = _level.find(key);
        return it != _level.end() && it->is_array() ? *it : empty;
    }
    // Counts over the whole grid, whatever the row.
    int count(char c) const {
        int n = 0;
        for (const std::string& r : _rows) n += static_cast<int>(std::count(r.begin(), r.end(), c));
        return n;
    }
    // The cells holding `c` in reading order, as (column, row).
    std::vector<std::pair<int, int>> cells_of(char c) const {
        // Rows are the outer loop, so a marker higher up comes before one further west on a lower
        // row. Those who index the result, as the false walls do, rely on this order.
        std::vector<std::pair<int, int>> out;
        for (size_t r = 0; r < _rows.size(); ++r)
            for (size_t col = 0; col < _rows[r].size(); ++col)
                if (_rows[r][col] == c) out.push_back({static_cast<int>(col), static_cast<int>(r)});
        return out;
    }
    int cell_line(std::pair<int, int> cell) const { return _lines.cell(cell.first, cell.second); }
    // Any place off the grid reads as a blank, so a rule may look one row below the last without a
    // test of its own.
    char at(int col, int row) const {
        if (row < 0 || row >= static_cast<int>(_rows.size()) || col < 0) return ' ';
        const std::string& r = _rows[static_cast<size_t>(row)];
        return col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : ' ';
    }

    // Stops at the first two faults, since an empty or malformed id has nothing more to be tested
    // for; a reserved one is well formed and is tested last.
    void id_rules() {
        const int line = _lines.level;
        if (_id.empty()) return fault(line, "the level has no \"level\" id");
        if (!engine::Paths::is_safe_id(_id))
            return fault(line, in_quotes(_id) + " is not an id the game loads: 1 to 64 of a-z, 0-9, \"_\" and \"-\"");
        if (LevelLoader::is_reserved_id(_id))
            fault(line,
                  in_quotes(_id) + " names a file of the levels folder that is not a level (\"campaign\", " +
                      "\"manifest\", and every name beginning with \"_\", the updater's)");
    }

    // Returns whether the later rules may run. Only the size and the shape of the rows decide
    // that: a bad ground row, a bad seam or a list too long is reported but does not stop the
    // check.
    bool grid_rules() {
        if (_width < 1 || _width > LevelLoader::MAX_WIDTH || _height < 1 || _height > LevelLoader::MAX_HEIGHT) {
            fault(_lines.size,
                  "the grid of " + std::to_string(_width) + " by " + std::to_string(_height) +
                      " is one the game refuses: 1 to " + std::to_string(LevelLoader::MAX_WIDTH) + " columns, 1 to " +
                      std::to_string(LevelLoader::MAX_HEIGHT) + " rows");
            // With no usable width or height the tests below would have nothing to compare with,
            // so they are not tried.
            return false;
        }
        // Both the number of rows and the length of each must match. The mismatch gives one fault,
        // however many rows are wrong.
        bool ok = static_cast<int>(_rows.size()) == _height;
        for (const std::string& r : _rows) ok = ok && static_cast<int>(r.size()) == _width;
        if (!ok)
            fault(_lines.size,
                  "the rows do not make a grid of " + std::to_string(_width) + " by " + std::to_string(_height));
        const int ground = whole("ground_row");
        if (ground < 0 || ground >= _height)
            fault(_lines.ground, "the ground row " + std::to_string(ground) + " is outside the grid");
        const int seam = whole("seam_col");
        // The seam lies between columns, so it may equal the width: in a grid of 100 columns 0 and
        // 100 both pass, and 101 does not.
        if (seam < 0 || seam > _width)
            fault(_lines.seam,
                  "the seam " + std::to_string(seam) + " is outside the grid (0 to " + std::to_string(_width) + ")");
        // The limit doubles as the index of the first entry too many: with a limit of 4 and six
        // entries, lines[4] is the line of the fifth. A list with no recorded lines falls back to
        // the level's line.
        auto cap = [&](const char* key, size_t most, const std::vector<int>& lines) {
            if (list(key).size() > most)
                fault(SourceLines::of(lines, most, _lines.level),
                      std::string("more than ") + std::to_string(most) + " " + key + ": the game refuses the level");
        };
        cap("arenas", LevelLoader::MAX_ARENAS, _lines.arenas);
        cap("beats", LevelLoader::MAX_BEATS, _lines.beats);
        cap("moving_platforms", LevelLoader::MAX_MOVING_PLATFORMS, _lines.platforms);
        cap("jails", LevelLoader::MAX_JAILS, _lines.jails);
        cap("elites", LevelLoader::MAX_ELITES, _lines.elites);
        cap("secrets", LevelLoader::MAX_SECRETS, _lines.secrets);
        cap("routes", LevelLoader::MAX_ROUTES, _lines.routes);
        // Flags are gathered from the grid and not from statements, so they have no lines to point
        // at.
        cap("flags", LevelLoader::MAX_FLAGS, {});
        cap("sacred", LevelLoader::MAX_ARENAS, _lines.sacred);
        cap("choirs", LevelLoader::MAX_ARENAS, _lines.choirs);
        // Column triggers are an object keyed by column, which list() would read as empty; hence
        // the size is taken directly.
        if (_level.contains("column_triggers") && _level["column_triggers"].size() > LevelLoader::MAX_COLUMN_TRIGGERS)
            fault(_lines.level,
                  "more than " + std::to_string(LevelLoader::MAX_COLUMN_TRIGGERS) +
                      " column triggers: the game keeps only the first");
        return ok;
    }

    void marker_rules() {
        for (char one : {'P', 'L'}) {
            // With two or more, the fault points at the second in reading order, the first one
            // that is too many; with none there is no cell to name, so it falls to the level's
            // line.
            const auto cells = cells_of(one);
            if (cells.size() != 1)
                fault(cells.size() > 1 ? cell_line(cells[1]) : _lines.level,
                      std::string("the grid needs exactly one '") + one + "', it has " + std::to_string(cells.size()));
        }
        // Props, stones, flags and zones stand where they are drawn: on ground, mud, a ledge, or a
        // stone slab ("x") that does not fall.
        for (int r = 0; r < _height; ++r)
            for (int c = 0; c < _width; ++c) {
                const char ch = at(c, r);
                // These are the markers that need a footing; every other character, air and ground
                // included, is passed over.
                if (std::string_view("ACQvhS8JNGlLY").find(ch) == std::string_view::npos) continue;
                // The cell right below must be one of the supports. On the last row that cell is
                // off the grid and reads as a blank, so a marker there stands on air.
                if (std::string_view("#m=-x").find(at(c, r + 1)) == std::string_view::npos)
                    fault(_lines.cell(c, r),
                          std::string("'") + ch + "' in column " + std::to_string(c) + ", row " + std::to_string(r) +
                              " stands on air");
            }
        const json& jails = list("jails");
        // A level with no jail list at all is let through even if it has 'J' markers; once one
        // craft is given, the numbers must agree.
        if (!jails.empty() && static_cast<int>(jails.size()) != count('J'))
            fault(SourceLines::of(_lines.jails, 0, _lines.level),
                  std::to_string(jails.size()) + " jail craft(s) for " + std::to_string(count('J')) + " 'J' marker(s)");
        // Every false wall is a secret with a name, west to east, as every jail has its craft.
        const json& secrets = list("secrets");
        // With fewer names than walls the fault points at the first wall left without one: two
        // names for three walls give index 2, the third 'F' in reading order. With more names than
        // walls it points at the first name.
        if (static_cast<int>(secrets.size()) != count('F'))
            fault(secrets.size() < static_cast<size_t>(count('F')) && !cells_of('F').empty()
                      ? cell_line(cells_of('F')[secrets.size()])
                      : SourceLines::of(_lines.secrets, 0, _lines.level),
                  std::to_string(secrets.size()) + " secret name(s) for " + std::to_string(count('F')) +
                      " false wall(s) 'F'");
        const int arenas = static_cast<int>(list("arenas").size());
        // The three numbers must be equal, which also covers a level with no arena, where all are
        // 0.
        if (arenas != count('Z') || arenas != count('G'))
            fault(SourceLines::of(_lines.arenas, 0, _lines.level),
                  "each arena needs one 'Z', one 'G' and one \"arena\" span");
        if (!_level.contains("muster")) fault(_lines.level, "the level needs its \"muster\"");
    }

    // Reads the first two elements as numbers and gives nothing for any other shape. Callers take
    // nothing as "no span to judge", so a malformed span is not reported from here.
    std::optional<std::pair<int, int>> pair_of(const json& v) const {
        if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
        return std::pair<int, int>{v[0].get<int>(), v[1].get<int>()};
    }

    // Judges the shrine in three steps: its two markers come together, the boss has a span to
    // fight in, and the trigger stands far enough inside that span.
    void shrine_rules() {
        const bool boss = count('W') > 0, trigger = count('Y') > 0;
        if (boss != trigger) fault(_lines.level, "a shrine needs both its 'W' and its 'Y'");
        const json& b = _level.contains("boss") ? _level["boss"] : json::object();
        // A span of 0 to 0 means that there is no shrine: LevelSource writes it when no "shrine"
        // line was given.
        const bool has_span = _level.contains("shrine_col") && pair_of(_level["shrine_col"]) &&
            *pair_of(_level["shrine_col"]) != std::pair<int, int>{0, 0};
        if (boss && !has_span) return fault(_lines.level, "a shrine needs its \"shrine\" span");
        if (!has_span || !trigger) return;
        // The barriers rise one column outside the fight's span as the hero touches the "Y" zone,
        // which it does about a column short of the marker: two columns inside keep it in the fight.
        const auto y = cells_of('Y').back();
        // The boss's own columns take precedence over the shrine's span when its record has them.
        const auto span = b.contains("cols") ? pair_of(b["cols"]) : pair_of(_level["shrine_col"]);
        if (!span) return;
        // For a span 10-40 the margin of 2 makes column 12 the first that passes: 11 is a fault.
        // On the east side the marker may stand on the last column, 40, itself.
        if (y.first < span->first + LevelRules::SHRINE_MARGIN || y.first > span->second)
            fault(cell_line(y),
                  "the shrine's 'Y' in column " + std::to_string(y.first) +
                      " must stand at least two columns inside the span " + std::to_string(span->first) + "-" +
                      std::to_string(span->second) + ", or its barrier shuts the hero out");
    }

    // The last column is part of the span, so it must be below the width: in 100 columns 0-99
    // passes and 0-100 does not. An absent span is passed over in silence.
    void inside(const std::optional<std::pair<int, int>>& span, int line, const std::string& what) {
        if (!span) return;
        if (span->first < 0 || span->second >= _width)
            fault(line,
                  what + " " + std::to_string(span->first) + "-" + std::to_string(span->second) +
                      " lies outside the grid's columns 0-" + std::to_string(_width - 1));
    }

    void span_rules() {
        // Entry i of the list is matched with entry i of its recorded lines, which holds because
        // LevelSource adds to both together.
        auto spans = [&](const char* key, const std::vector<int>& lines, const char* what) {
            const json& l = list(key);
            for (size_t i = 0; i < l.size(); ++i) inside(pair_of(l[i]), SourceLines::of(lines, i, _lines.level), what);
        };
        spans("arenas", _lines.arenas, "the arena");
        spans("beats", _lines.beats, "the beat");
        spans("sacred", _lines.sacred, "the sacred span");
        spans("choirs", _lines.choirs, "the choir");
        if (_level.contains("shrine_col")) inside(pair_of(_level["shrine_col"]), _lines.shrine, "the shrine");
        const json& elites = list("elites");
        for (size_t i = 0; i < elites.size(); ++i)
            if (elites[i].contains("cols"))
                inside(pair_of(elites[i]["cols"]), SourceLines::of(_lines.elites, i, _lines.level), "the elite's span");
        const json& routes = list("routes");
        for (size_t i = 0; i < routes.size(); ++i)
            if (routes[i].contains("cols"))
                inside(pair_of(routes[i]["cols"]), SourceLines::of(_lines.routes, i, _lines.level), "the route");
        if (_level.contains("boss") && _level["boss"].is_object()) {
            const json& b = _level["boss"];
            // The boss's lines are kept by JSON key, so the same name finds the value and its
            // line; a key with no line falls back to the level's.
            auto line = [&](const char* key) {
                auto it = _lines.boss.find(key);
                return it == _lines.boss.end() ? _lines.level : it->second;
            };
            for (const char* key : {"cols", "doorway_cols"})
                if (b.contains(key)) inside(pair_of(b[key]), line(key), std::string("the boss's ") + key);
            for (const char* key : {"jamb_west_col", "jamb_east_col"})
                if (b.contains(key) && b[key].is_number())
                    inside(std::pair<int, int>{b[key].get<int>(), b[key].get<int>()}, line(key),
                           std::string("the boss's ") + key);
        }
        if (_level.contains("muster") && _level["muster"].is_object()) {
            const json& m = _level["muster"];
            if (m.contains("col")) inside(pair_of(m["col"]), _lines.muster, "the muster's pen");
            if (m.contains("trigger")) inside(pair_of(m["trigger"]), _lines.muster, "the muster's trigger");
            if (m.contains("center_col") && m["center_col"].is_number()) {
                const int c = m["center_col"].get<int>();
                inside(std::pair<int, int>{c, c}, _lines.muster, "the muster's centre");
            }
        }
    }

    // Tests the length first, then the rectangle the platform covers at rest and after its full
    // travel.
    void platform_rules() {
        const json& platforms = list("moving_platforms");
        for (size_t i = 0; i < platforms.size(); ++i) {
            const json& p = platforms[i];
            const int line = SourceLines::of(_lines.platforms, i, _lines.level);
            const int col = p.value("col", 0), row = p.value("row", 0), tiles = p.value("tiles", 0);
            if (tiles < 1 || tiles > LevelLoader::MAX_PLATFORM_TILES) {
                fault(line,
                      "a platform of " + std::to_string(tiles) + " tile(s): the game keeps 1 to " +
                          std::to_string(LevelLoader::MAX_PLATFORM_TILES));
                // The bounds below are worked out from the length, so they would mean nothing for
                // one that is refused.
                continue;
            }
            // A platform with no usable travel stays where it is, and both tests below see the
            // same place.
            double dx = 0.0, dy = 0.0;
            if (p.contains("travel") && p["travel"].is_array() && p["travel"].size() >= 2) {
                dx = p["travel"][0].get<double>();
                dy = p["travel"][1].get<double>();
            }
            // Both ends of its path: its cells and the row it rides on stay on the grid.
            const double left = col * 16.0, right = (col + tiles) * 16.0, top = row * 16.0;
            const double w = _width * 16.0, h = _height * 16.0;
            auto off = [&](double l, double r, double t) { return l < 0.0 || r > w || t < 0.0 || t + 16.0 > h; };
            if (off(left, right, top) || off(left + dx, right + dx, top + dy))
                fault(line,
                      "the platform at column " + std::to_string(col) + ", row " + std::to_string(row) +
                          " runs off the grid of " + std::to_string(_width) + " by " + std::to_string(_height));
        }
    }

    // Compares the names in the level with what LevelReferences read elsewhere: crafts, elite
    // kinds and catalogue keys.
    void reference_rules() {
        const json& jails = list("jails");
        const auto node = _refs.node_of_level.find(_id);
        // Stays null when no campaign node enters this level or the node has no crafts listed; the
        // jails are then held only to the general set of crafts.
        const std::vector<std::string>* roster = nullptr;
        if (node != _refs.node_of_level.end())
            if (auto it = _refs.node_crafts.find(node->second); it != _refs.node_crafts.end()) roster = &it->second;
        for (size_t i = 0; i < jails.size(); ++i) {
            const std::string craft = jails[i].value("craft", "");
            const int line = SourceLines::of(_lines.jails, i, _lines.level);
            if (!_refs.crafts.count(craft)) {
                fault(line, "the jail's craft " + in_quotes(craft) + " is no civilian's in " + LevelReferences::FREED);
            } else if (roster && i < roster->size() && (*roster)[i] != craft) {
                fault(line,
                      "the " + ordinal(i) + " jail frees a " + in_quotes(craft) + ", but " + LevelReferences::FREED +
                          " gives node " + node->second + "'s " + ordinal(i) + " civilian the craft " +
                          in_quotes((*roster)[i]));
            }
        }
        const json& elites = list("elites");
        for (size_t i = 0; i < elites.size(); ++i) {
            const std::string kind = elites[i].value("kind", "");
            if (!_refs.elite_kinds.count(kind)) {
                std::string known;
                // The set is sorted, so the kinds are listed in the same order on every run.
                for (const std::string& k : _refs.elite_kinds) known += (known.empty() ? "" : ", ") + k;
                fault(SourceLines::of(_lines.elites, i, _lines.level),
                      "the elite kind " + in_quotes(kind) + " tunes no actor (those that do: " + known + ")");
            }
        }
        const std::string name = text("name_key");
        if (name.empty()) fault(_lines.level, "the level has no \"name\" key");
        // Each catalogue is tested by itself, so a key missing from both gives two faults. An
        // empty name was reported above and is not looked up again.
        for (const auto& [path, keys] : _refs.catalogue_keys)
            if (!name.empty() && !keys.count(name))
                fault(_lines.name, "the name key " + in_quotes(name) + " is missing from " + path);
        // A shrine boss comes in under its record's name, a key of the same catalogues.
        if (_level.contains("boss") && _level["boss"].is_object() && _level["boss"].contains("name")) {
            const std::string boss = _level["boss"].value("name", "");
            const auto line = _lines.boss.find("name");
            for (const auto& [path, keys] : _refs.catalogue_keys)
                if (!keys.count(boss))
                    fault(line == _lines.boss.end() ? _lines.level : line->second,
                          "the boss's name key " + in_quotes(boss) + " is missing from " + path);
        }
    }

    // The game's own loader reads the level as it will be written; what it refuses or mends,
    // with an error line, is a fault the rules above did not foresee.
    void loader_rules() {
        // The capture must be in place before the read below, or the loader's error lines would
        // not be in it.
        engine::LogCapture log;
        const std::string text = engine::Json::write_pretty(_level);
        const auto loaded = LevelLoader::read_bytes(text, "levels/" + _id + ".json");
        // An error line counts even if the loader returned a level, since it may have mended what
        // it read.
        for (const std::string& line : log.texts(engine::LogLevel::ERROR))
            fault(_lines.level, "the game's loader: " + line);
        // The list was empty on entry, so it still is only if the loader wrote no error: a refusal
        // without a word is then reported here, and one already explained is not reported twice.
        if (!loaded && _faults.empty()) fault(_lines.level, "the game's loader refuses the level");
    }

    const json& _level;
    const SourceLines& _lines;
    const LevelReferences& _refs;
    std::string _id;
    int _width = 0, _height = 0;
    // The grid as plain strings, filled once in run(), so that the rules do not go back to the
    // JSON for each cell.
    std::vector<std::string> _rows;
    std::vector<LevelFault> _faults;
};

}  // namespace

// The checker lives only for this expression, so the references it holds stay valid throughout.
std::vector<LevelFault> LevelRules::check(const json& level, const SourceLines& lines, const LevelReferences& refs) {
    return Checker(level, lines, refs).run();
}
