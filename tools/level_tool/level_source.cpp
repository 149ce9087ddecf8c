/*
 * Turns the text of a level source into the level's JSON, with a record of which line wrote what.
 * Lines are read in order: sketch lines are held back until a statement or the end of the text
 * follows, then drawn into the grid at the current segment's column, while statements fill lists
 * and fields. The size and the ground row must be known before the grid is first needed. Faults
 * are gathered as the reading goes on, and the JSON is put together at the end only if the result
 * is still in order.
 */
#include "tools/level_tool/level_source.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// Any run of spaces or tabs parts two words, and a blank line gives an empty list.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a decimal number: strtol stops at the first character it cannot use, so
// for "12a" the end pointer falls short of the word's end and nothing is returned. A sign is
// accepted.
std::optional<long> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

// The same test as number(), for values that may have a fraction.
std::optional<double> real(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

// Gives 0, meaning no line, for a cell off the grid, for one no sketch wrote, and for a level made
// without a source.
int SourceLines::cell(int col, int row) const {
    if (row < 0 || row >= static_cast<int>(cells.size()) || col < 0) return 0;
    const std::vector<int>& r = cells[static_cast<size_t>(row)];
    return col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : 0;
}

// Chooses the nearest line for entry i: its own, else the first of the list, else the fallback.
// With lines {7, 9}, i = 1 gives 9 and i = 5 gives 7.
int SourceLines::of(const std::vector<int>& list, size_t i, int fallback) {
    if (i < list.size()) return list[i];
    return list.empty() ? fallback : list.front();
}

// Each text gets a new LevelSource, so no segment, grid or fault is carried from one level to the
// next.
LevelSource::Compiled LevelSource::compile(std::string_view text) { return LevelSource().run(text); }

LevelSource::Compiled LevelSource::run(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        ++_line;
        // getline leaves the carriage return of a Windows line end in place; in a sketch it would
        // be taken for a cell outside the legend.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank lines and comments pass without flushing, so they may stand in the middle of a
        // sketch without splitting it.
        if (first == std::string::npos || line[first] == '#') continue;
        if (line[first] == '|' || line[first] == ':') {
            // The text begins right after the mark, so the character next to it is column 0 of the
            // segment. No comment is cut here, since '#' is a ground cell in a sketch.
            sketch_line(line[first], line.substr(first + 1));
            continue;
        }
        // The held sketch belongs to the segment before this statement. Drawn any later, it would
        // land at the column of the segment the statement may open.
        flush_sketch();
        // A comment after a statement needs a space before its '#', so a '#' inside a word stays.
        // The line is also handed on as written, because a boss's name may hold several words.
        const size_t hash = line.find(" #");
        statement(words_of(hash == std::string::npos ? line : line.substr(0, hash)), line.substr(first));
    }
    // The last sketch has no statement after it to flush it.
    flush_sketch();
    finish();
    return std::move(_out);
}

// Blames the line being read; what is found out later about an earlier line goes through fault_at.
void LevelSource::fault(const std::string& what) { _out.faults.push_back({_line, what}); }

void LevelSource::fault_at(int line, const std::string& what) { _out.faults.push_back({line, what}); }

// Makes the grid on first need and reports whether it is there. From then on the size and the
// ground row are fixed, since the rows, owners and cell lines are all laid out by them.
bool LevelSource::grid_ready() {
    if (!_rows.empty()) return true;
    if (_width < 1 || _height < 1 || _ground < 0 || _ground >= _height) {
        fault("\"size\" and \"ground\" must come before the first segment or key");
        return false;
    }
    // A new grid is air above the ground row and solid ground from that row down, so a source need
    // only draw what differs.
    _rows.assign(static_cast<size_t>(_height), std::string(static_cast<size_t>(_width), ' '));
    for (int r = _ground; r < _height; ++r)
        _rows[static_cast<size_t>(r)] = std::string(static_cast<size_t>(_width), '#');
    // -1 marks a cell no segment has written; the filled ground counts as such, so drawing over it
    // is no overlap.
    _owner.assign(static_cast<size_t>(_height), std::vector<int>(static_cast<size_t>(_width), -1));
    _out.lines.cells.assign(static_cast<size_t>(_height), std::vector<int>(static_cast<size_t>(_width), 0));
    return true;
}

// Columns are written relative to the segment they stand in: 5 in a segment at column 40 is 45 in
// the level. The result is not tested against the grid here.
std::optional<int> LevelSource::col(const std::string& word) {
    auto v = number(word);
    if (!v) {
        fault("\"" + word + "\" is not a column number");
        return std::nullopt;
    }
    return static_cast<int>(*v) + _base;
}

// Reads two columns from word `at` on. Word 0 is used in the messages, so a caller passing a slice
// of its words has the slice's first word named there.
std::optional<nlohmann::json> LevelSource::span(const std::vector<std::string>& w, size_t at) {
    if (w.size() < at + 2) {
        fault("\"" + w[0] + "\" needs a first and a last column");
        return std::nullopt;
    }
    // Both words are read before either is tested, so two bad ones are both reported.
    auto a = col(w[at]), b = col(w[at + 1]);
    if (!a || !b) return std::nullopt;
    if (*a > *b) fault("\"" + w[0] + "\" runs backwards");
    return nlohmann::json::array({*a, *b});
}

// Lines are only stored here: the row of a "|" line depends on how many follow it, which is not
// known until the sketch ends. Each keeps its own line number for later faults.
void LevelSource::sketch_line(char kind, const std::string& text) {
    if (kind == '|') {
        if (!_below.empty()) fault("a \"|\" line after the \":\" lines: the sketch's ground row is already drawn");
        _above.push_back({_line, text});
    } else {
        _below.push_back({_line, text});
    }
}

// Draws one sketch line into one row from the segment's column on, and records for each cell
// written its owner and its line.
void LevelSource::write_cells(int row, int line, const std::string& text) {
    // -1 before any segment is open, the same as an unwritten cell. An overlap needs an owner of 0
    // or more, so there is always a segment to name by then.
    const int segment = static_cast<int>(_segments.size()) - 1;
    // One overlap fault a line: the first cell it writes over, and how many more.
    std::string over;
    int more = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Both leave the cell as it was; to clear one to air a sketch writes '_'.
        if (ch == ' ' || ch == '.') continue;
        const int c = _base + static_cast<int>(i);
        if (row < 0 || row >= _height || c < 0 || c >= _width) {
            fault_at(line,
                     "the sketch leaves the grid at column " + std::to_string(c) + ", row " + std::to_string(row));
            // The rest of the line is dropped, so a row off the grid gives one fault and not one
            // for each character.
            return;
        }
        if (ch != '_' && LEGEND.find(ch) == std::string_view::npos) {
            fault_at(line, std::string("'") + ch + "' is not in the level legend");
            // Only this character is skipped, so other strangers on the same line are reported
            // too.
            continue;
        }
        char& cell = _rows[static_cast<size_t>(row)][static_cast<size_t>(c)];
        int& owner = _owner[static_cast<size_t>(row)][static_cast<size_t>(c)];
        const char now = ch == '_' ? ' ' : ch;
        // Another segment's cell counts as overwritten only if its content changes, so two
        // segments may share an edge they draw alike. A segment may redraw its own cells, and
        // "over" permits the rest.
        if (owner >= 0 && owner != segment && cell != now && !_over) {
            if (over.empty())
                over = "segment \"" + _segments[static_cast<size_t>(segment)] + "\" writes '" + std::string(1, now) +
                    "' over segment \"" + _segments[static_cast<size_t>(owner)] + "\"'s '" + std::string(1, cell) +
                    "' at column " + std::to_string(c) + ", row " + std::to_string(row);
            else
                ++more;
        }
        // The cell is written even after an overlap, so a third segment is compared with the
        // latest writer.
        cell = now;
        owner = segment;
        _out.lines.cells[static_cast<size_t>(row)][static_cast<size_t>(c)] = line;
    }
    if (!over.empty())
        fault_at(line,
                 over + (more > 0 ? " (and " + std::to_string(more) + " cell(s) more)" : std::string()) +
                     "; end its \"segment\" line with \"over\" if it means to");
}

// Places the stored lines and empties the store; with nothing stored it does nothing, so it may be
// called before every statement.
void LevelSource::flush_sketch() {
    if (_above.empty() && _below.empty()) return;
    if (grid_ready()) {
        // The last "|" line sits just above the ground row and the first ":" line on it. With the
        // ground at row 12 and five "|" lines, top is 7 and they fill rows 7 to 11. Too many lines
        // make top negative, which write_cells reports.
        const int top = _ground - static_cast<int>(_above.size());
        for (size_t i = 0; i < _above.size(); ++i)
            write_cells(top + static_cast<int>(i), _above[i].first, _above[i].second);
        for (size_t i = 0; i < _below.size(); ++i)
            write_cells(_ground + static_cast<int>(i), _below[i].first, _below[i].second);
    }
    // Emptied even if there was no grid to draw on, or this sketch would be drawn again with the
    // next segment's.
    _above.clear();
    _below.clear();
}

// Handles one line by its first word. A statement that cannot be read adds a fault and the reading
// goes on with the next line.
void LevelSource::statement(const std::vector<std::string>& w, const std::string& raw) {
    if (w.empty()) return;
    const std::string& key = w[0];
    SourceLines& lines = _out.lines;
    // n counts the key as well, so need(3) asks for two values and says so in the message.
    auto need = [&](size_t n) {
        if (w.size() >= n) return true;
        fault("\"" + key + "\" needs " + std::to_string(n - 1) + " value(s)");
        return false;
    };
    if (key == "level") {
        // The comma keeps both assignments under the one condition, so a line is recorded only
        // together with its value. The same form is used below.
        if (need(2)) _id = w[1], lines.level = _line;
    } else if (key == "name") {
        if (need(2)) _name_key = w[1], lines.name = _line;
    } else if (key == "size") {
        if (!need(3)) return;
        auto a = number(w[1]), b = number(w[2]);
        // Once the rows exist a new size would no longer fit them, so it is refused and not
        // applied.
        if (!a || !b || !_rows.empty()) return fault("\"size\" takes a width and a height, before any segment");
        _width = static_cast<int>(*a);
        _height = static_cast<int>(*b);
        lines.size = _line;
    } else if (key == "ground") {
        if (!need(2)) return;
        auto a = number(w[1]);
        if (!a || !_rows.empty()) return fault("\"ground\" takes a row, before any segment");
        _ground = static_cast<int>(*a);
        lines.ground = _line;
    } else if (key == "seam") {
        if (!need(2)) return;
        // Read as a plain number: the seam is a column of the whole level and does not shift with
        // the current segment.
        auto a = number(w[1]);
        if (!a) return fault("\"seam\" takes a column");
        _seam = static_cast<int>(*a);
        lines.seam = _line;
    } else if (key == "segment") {
        segment(w);
    } else if (key == "arena") {
        // A span and its line are added together or not at all. LevelRules finds the line of entry
        // i by the same index, so the two lists must stay in step.
        if (auto s = span(w, 1)) _arenas.push_back(*s), lines.arenas.push_back(_line);
    } else if (key == "beat") {
        if (auto s = span(w, 1)) {
            _beats.push_back(*s);
            lines.beats.push_back(_line);
            // The name is optional here; order_beats then requires one for every span or for none.
            if (w.size() > 3) _beat_names.push_back(w[3]);
        }
    } else if (key == "shrine") {
        if (auto s = span(w, 1)) _shrine = *s, lines.shrine = _line;
    } else if (key == "sacred") {
        if (auto s = span(w, 1)) _sacred.push_back(*s), lines.sacred.push_back(_line);
    } else if (key == "choir") {
        if (auto s = span(w, 1)) _choirs.push_back(*s), lines.choirs.push_back(_line);
    } else if (key == "muster") {
        muster(w);
    } else if (key == "elite") {
        if (!need(4)) return;
        nlohmann::json e = {{"kind", w[1]}};
        // The slice drops the key, so that the kind is word 0 and the columns are words 1 and 2.
        if (auto s = span(std::vector<std::string>(w.begin() + 1, w.end()), 1)) e["cols"] = *s;
        if (w.size() > 4) e["beat"] = w[4];
        _elites.push_back(e);
        lines.elites.push_back(_line);
    } else if (key == "platform") {
        if (!need(7)) return;
        auto c = col(w[1]);
        // The column is relative to the segment, but the row is counted from the top of the grid.
        auto r = number(w[2]), t = number(w[3]);
        auto dx = real(w[4]), dy = real(w[5]), sp = real(w[6]);
        // An omitted phase is 0, while one that is written but unreadable stays empty and fails
        // the test below.
        std::optional<double> ph = w.size() > 7 ? real(w[7]) : std::optional<double>(0.0);
        if (!c || !r || !t || !dx || !dy || !sp || !ph)
            return fault("write a platform as COL ROW TILES DX DY SPEED [PHASE]");
        _platforms.push_back({{"col", *c},
                              {"row", *r},
                              {"tiles", *t},
                              {"travel", nlohmann::json::array({*dx, *dy})},
                              {"speed", *sp},
                              {"phase", *ph}});
        lines.platforms.push_back(_line);
    } else if (key == "trigger") {
        trigger(w);
    } else if (key == "jail") {
        if (need(2)) _jails.push_back({{"craft", w[1]}}), lines.jails.push_back(_line);
    } else if (key == "secret") {
        if (need(2)) _secrets.push_back({{"name", w[1]}}), lines.secrets.push_back(_line);
    } else if (key == "route") {
        if (!need(4)) return;
        if (auto s = span(std::vector<std::string>(w.begin() + 1, w.end()), 1))
            _routes.push_back({{"name", w[1]}, {"cols", *s}}), lines.routes.push_back(_line);
    } else if (key == "boss") {
        boss(w, raw);
    } else {
        fault("unknown key \"" + key + "\"");
    }
}

// Opens a segment: its column becomes the base for the sketch and the relative columns that
// follow, until the next segment line.
void LevelSource::segment(const std::vector<std::string>& w) {
    const bool over = w.size() == 5 && w[4] == "over";
    if ((w.size() != 4 && !over) || w[2] != "at") return fault("write a segment as \"segment NAME at COLUMN [over]\"");
    auto a = number(w[3]);
    if (!a) return fault("\"" + w[3] + "\" is not a column number");
    if (std::find(_segments.begin(), _segments.end(), w[1]) != _segments.end())
        fault("a second segment named \"" + w[1] + "\"");
    _segments.push_back(w[1]);
    // Unlike other columns this one is absolute, so segments do not add up. It may lie off the
    // grid; write_cells tests each cell.
    _base = static_cast<int>(*a);
    _over = over;
    // Fixes the size here, so a segment that comes before it is reported on its own line.
    grid_ready();
}

// Reads its parts in any order into a local object, which replaces the stored muster only when all
// are well formed.
void LevelSource::muster(const std::vector<std::string>& w) {
    nlohmann::json m = {{"quota", 100}, {"flatten", false}};
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& k = w[i];
        // The length test makes sure both columns are there. If they are not, the word matches no
        // other branch and ends in the usage fault.
        if ((k == "pen" || k == "trigger") && i + 2 < w.size()) {
            auto a = col(w[i + 1]), b = col(w[i + 2]);
            if (!a || !b) return;
            m[k == "pen" ? "col" : "trigger"] = nlohmann::json::array({*a, *b});
            // Skips the two values just read; the loop then steps to the next word. "pen 3 9" at i
            // = 1 reads words 2 and 3, and the loop goes on at 4.
            i += 2;
        } else if ((k == "centre" || k == "quota") && i + 1 < w.size()) {
            if (k == "centre") {
                auto a = col(w[i + 1]);
                if (!a) return;
                m["center_col"] = *a;
            } else {
                auto q = number(w[i + 1]);
                if (!q) return fault("the muster's quota is a number");
                m["quota"] = *q;
            }
            i += 1;
        } else if (k == "flatten") {
            m["flatten"] = true;
        } else {
            return fault("write the muster as \"muster pen A B trigger A B centre C [quota Q] [flatten]\"");
        }
    }
    if (!m.contains("col") || !m.contains("trigger") || !m.contains("center_col"))
        return fault("the muster needs its pen, its trigger and its centre");
    _muster = m;
    _out.lines.muster = _line;
}

void LevelSource::trigger(const std::vector<std::string>& w) {
    if (w.size() < 3) return fault("write a trigger as \"trigger COL MODE [ceiling] [group=NAME]\"");
    auto c = col(w[1]);
    if (!c) return;
    if (w[2] != "walk_under" && w[2] != "stood_on" && w[2] != "scripted")
        return fault("a falling column's mode is walk_under, stood_on or scripted");
    nlohmann::json t = {{"mode", w[2]}};
    for (size_t i = 3; i < w.size(); ++i) {
        // Options may come in any order after the mode.
        if (w[i] == "ceiling")
            t["ceiling"] = true;
        else if (w[i].rfind("group=", 0) == 0 && w[i].size() > 6)
            t["group"] = w[i].substr(6);
        else
            return fault("\"" + w[i] + "\" is neither \"ceiling\" nor \"group=NAME\"");
    }
    // JSON keys are strings, so the level's column is written as text. A second trigger for the
    // same column replaces the first, in this object and in the line map alike.
    _triggers[std::to_string(*c)] = t;
    _out.lines.triggers[*c] = _line;
}

void LevelSource::boss(const std::vector<std::string>& w, const std::string& raw) {
    if (w.size() < 3) return fault("\"boss\" needs a field and its value");
    const std::string& f = w[1];
    std::map<std::string, int>& lines = _out.lines.boss;
    if (f == "name") {
        // The name is cut from the line itself because splitting into words would lose its inner
        // spacing. The first "name" found is the field, since only "boss" stands before it.
        const size_t at = raw.find("name") + 4;
        std::string name = raw.substr(at);
        name.erase(0, name.find_first_not_of(" \t"));
        _boss["name"] = name;
        lines["name"] = _line;
    } else if (f == "cols" || f == "doorway") {
        // The source's words differ from the JSON's, and the line is stored under the JSON key
        // because that is how LevelRules looks it up.
        const std::string key = f == "cols" ? "cols" : "doorway_cols";
        if (auto s = span(std::vector<std::string>(w.begin() + 1, w.end()), 1)) _boss[key] = *s, lines[key] = _line;
        if (f == "cols") _out.lines.boss_cols = _line;
    } else if (f == "jambs") {
        if (w.size() < 4) return fault("\"boss jambs\" takes the west and the east column");
        auto a = col(w[2]), b = col(w[3]);
        if (!a || !b) return;
        _boss["jamb_west_col"] = *a;
        _boss["jamb_east_col"] = *b;
        // Two fields come from one statement, so both point at its line.
        lines["jamb_west_col"] = lines["jamb_east_col"] = _line;
    } else if (f == "lintel" || f == "hp") {
        auto v = number(w[2]);
        if (!v) return fault("\"boss " + f + "\" takes a number");
        // Both are plain numbers: the lintel's row is counted from the top of the grid, with no
        // segment base added.
        const std::string key = f == "lintel" ? "lintel_row" : "hp_per_jamb";
        _boss[key] = *v;
        lines[key] = _line;
    } else {
        fault("unknown boss field \"" + f + "\"");
    }
}

// The k-th stone in reading order restores the k-th beat: each span is written beside its own
// stone, and the spans are put in the order of their stones.
void LevelSource::order_beats() {
    std::vector<std::pair<int, int>> stones;  // (row, column) in reading order
    for (int r = 0; r < _height; ++r)
        for (int c = 0; c < _width; ++c)
            if (_rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == 'l') stones.push_back({r, c});
    // With no stones the spans stay in the order they were written.
    if (stones.empty()) return;
    std::vector<int>& beat_lines = _out.lines.beats;
    const bool named = !_beat_names.empty();
    if (_beats.empty())
        return fault_at(_out.lines.cell(stones[0].second, stones[0].first),
                        "beat stones 'l' need at least one \"beat\" span");
    // Names are added only where given, so fewer names than spans means that some span lacks one,
    // and a name could no longer be matched to its span by index.
    if (named && _beat_names.size() != _beats.size())
        return fault_at(beat_lines.front(), "name every beat span or none");
    if (_beats.size() != stones.size())
        return fault_at(
            beat_lines.front(),
            std::to_string(_beats.size()) + " beat span(s) for " + std::to_string(stones.size()) + " 'l' stone(s)");
    nlohmann::json beats = nlohmann::json::array(), names = nlohmann::json::array();
    std::vector<int> ordered_lines;
    // A stone at row 3, column 50 is read before one at row 8, column 10. Spans written as 0-30
    // and 40-60 are therefore stored as 40-60 and then 0-30.
    for (auto [row, c] : stones) {
        int holder = -1;
        for (size_t i = 0; i < _beats.size(); ++i)
            if (c >= _beats[i][0].get<int>() && c <= _beats[i][1].get<int>())
                holder = holder < 0 ? static_cast<int>(i) : -2;
        if (holder < 0)
            return fault_at(_out.lines.cell(c, row),
                            "the stone in column " + std::to_string(c) + " must lie in exactly one beat span");
        beats.push_back(_beats[static_cast<size_t>(holder)]);
        ordered_lines.push_back(beat_lines[static_cast<size_t>(holder)]);
        if (named) names.push_back(_beat_names[static_cast<size_t>(holder)]);
    }
    // Replaced only after the loop has gone through all stones, so a fault leaves the three lists
    // as written. Spans, names and lines change together, as they share one index.
    _beats = beats;
    _beat_names = names;
    beat_lines = ordered_lines;
}

// Runs once, after the last sketch is drawn, since the stones, the falling columns and the flags
// are all read from the finished grid.
void LevelSource::finish() {
    // What is found wrong from here on without a line of its own belongs to no line of the text.
    _line = 0;
    // Also makes the grid of a source that never opened a segment or drew a sketch.
    if (!grid_ready()) return;
    order_beats();
    for (const auto& [c, line] : _out.lines.triggers) {
        bool found = false;
        // A trigger gives only a column, so an 'x' in any row of it will do. The range is tested
        // first because the column may lie off the grid.
        for (const std::string& r : _rows) found = found || (c >= 0 && c < _width && r[static_cast<size_t>(c)] == 'x');
        if (!found) fault_at(line, "no falling column 'x' stands in column " + std::to_string(c));
    }
    // With a fault the level is left unset and only the faults and lines are handed back.
    if (!_out.ok()) return;

    std::vector<int> flag_cols;
    for (const std::string& r : _rows)
        for (size_t c = 0; c < r.size(); ++c)
            if (r[c] == 'N') flag_cols.push_back(static_cast<int>(c));
    // The scan goes row by row, so the columns come out of order: flags at row 4, column 60 and
    // row 9, column 12 are found as 60, 12 and stored as 12, 60.
    std::sort(flag_cols.begin(), flag_cols.end());

    nlohmann::json& d = _out.level;
    d = nlohmann::json::object();
    d["id"] = _id;
    d["name_key"] = _name_key;
    d["width"] = _width;
    d["height"] = _height;
    d["seam_col"] = _seam;
    d["ground_row"] = _ground;
    d["rows"] = _rows;
    d["arenas"] = _arenas;
    // 0 to 0 stands for no shrine, which is how LevelRules reads it.
    d["shrine_col"] = _shrine.value_or(nlohmann::json::array({0, 0}));
    // Left out when no muster was given, so that LevelRules can report its absence.
    if (_muster) d["muster"] = *_muster;
    d["beats"] = _beats;
    d["moving_platforms"] = _platforms;
    d["jails"] = _jails;
    d["elites"] = _elites;
    d["boss"] = _boss;
    d["ledger_stones"] = nlohmann::json::object();
    // Without named beats the object stays empty.
    if (!_beat_names.empty()) d["ledger_stones"]["beat"] = _beat_names;
    d["flags"] = flag_cols;
    d["choirs"] = _choirs;
    d["sacred"] = _sacred;
    d["secrets"] = _secrets;
    d["routes"] = _routes;
    d["column_triggers"] = _triggers;
}
