#pragma once
// The level source: a short text a level designer writes instead of the level file's JSON.
// Named segments are placed by column and drawn as ASCII sketches in the level legend; the
// keys a grid cannot hold (arenas, beats, the shrine, the muster, platforms, triggers, ...) are
// written beside the sketch they belong to, in the segment's own columns. level_tool compiles
// every source in tools/level_tool/levels/ into levels/<id>.json.
//
//     level n02                        the level id (and the file levels/n02.json)
//     name GAMEPLAY_LEVEL_N02_NAME     the name key
//     size 300 17                      width and height in cells
//     ground 14                        the ground row: it and every row below start as "#"
//     seam 160                         the seam column
//
//     segment ford at 40               a segment; its column 0 is the grid's column 40
//       |   Q                          "|" lines stand above the ground: the last one is the
//       |  ====   a                    row just above the ground row, each earlier one a row
//       :  ~~~~~~                      higher; ":" lines are the ground row and those below
//       beat 0 30 ford                 a key, in the segment's columns
//
// In a sketch a space or "." leaves the cell as it is, "_" clears it (a pit through the ground)
// and every other character is written as it stands; it must belong to the level legend. Later
// segments write over earlier ones. Keys before the first segment count columns from 0.
// Keys (A B is a first and a last column, both included):
//     arena A B                        an arena span (its "Z" and "G" are in the sketch)
//     beat A B [NAME]                  a beat span; the names make ledger_stones.beat
//     shrine A B                       the shrine's span
//     muster pen A B trigger A B centre C [quota Q] [flatten]
//     sacred A B / choir A B           a sacred span / a caster choir
//     elite KIND A B [BEAT]            elite tuning
//     platform COL ROW TILES DX DY SPEED [PHASE]   a moving platform (travel DX DY in px)
//     trigger COL MODE [ceiling] [group=NAME]      the falling column "x" standing in COL
//     jail CRAFT                       the next civilian jail, west to east
//     secret NAME                      the next false wall's name, west to east
//     route NAME A B                   a route through the level
//     boss name KEY | cols A B | jambs W E | lintel ROW | doorway A B | hp N
//                                      (KEY: the boss's name in the gameplay catalogue)
// "flags" lists the columns of the "N" markers by itself.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace level_source {

// Every character of the level legend (solid, wall, water, blank, decorative, markers).
inline constexpr std::string_view LEGEND = "#m=-w~ roknIKfetTVUDPabgcsAxBZGCWYQvhjHFl1234567LJNS8";

struct Compiled {
    nlohmann::json level;             // the level file's object, ready to write
    std::vector<std::string> errors;  // "line N: what"; the level is unusable when any
    bool ok() const { return errors.empty(); }
};

namespace detail {

inline std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

inline std::optional<long> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

inline std::optional<double> real(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

class Compiler {
public:
    Compiled run(std::string_view text) {
        std::istringstream in{std::string(text)};
        std::string line;
        while (std::getline(in, line)) {
            ++_line;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            if (line[first] == '|' || line[first] == ':') {
                sketch_line(line[first], line.substr(first + 1));
                continue;
            }
            flush_sketch();
            const size_t hash = line.find(" #");
            statement(words(hash == std::string::npos ? line : line.substr(0, hash)), line.substr(first));
        }
        flush_sketch();
        finish();
        return std::move(_out);
    }

private:
    Compiled _out;
    int _line = 0;
    std::string _id, _name_key;
    int _width = 0, _height = 0, _ground = -1, _seam = 0;
    std::vector<std::string> _rows;
    int _base = 0;  // the current segment's first column
    std::vector<std::string> _segments;
    // The current segment's sketch, kept until it ends.
    std::vector<std::pair<int, std::string>> _above, _below;  // (source line, text)
    nlohmann::json _arenas = nlohmann::json::array(), _beats = nlohmann::json::array(),
                   _beat_names = nlohmann::json::array(), _sacred = nlohmann::json::array(),
                   _choirs = nlohmann::json::array(), _elites = nlohmann::json::array(),
                   _platforms = nlohmann::json::array(), _jails = nlohmann::json::array(),
                   _secrets = nlohmann::json::array(), _routes = nlohmann::json::array(),
                   _triggers = nlohmann::json::object(), _boss = nlohmann::json::object();
    std::optional<nlohmann::json> _shrine, _muster;
    std::vector<std::pair<int, int>> _trigger_cols;  // (source line, column)

    // A fault of a line names it; a fault of the whole grid, found at the end, names none.
    void error(const std::string& what) {
        _out.errors.push_back(_line > 0 ? "line " + std::to_string(_line) + ": " + what : what);
    }
    void error_at(int line, const std::string& what) {
        _out.errors.push_back("line " + std::to_string(line) + ": " + what);
    }

    bool grid_ready() {
        if (!_rows.empty()) return true;
        if (_width < 1 || _height < 1 || _ground < 0 || _ground >= _height) {
            error("\"size\" and \"ground\" must come before the first segment or key");
            return false;
        }
        _rows.assign(static_cast<size_t>(_height), std::string(static_cast<size_t>(_width), ' '));
        for (int r = _ground; r < _height; ++r)
            _rows[static_cast<size_t>(r)] = std::string(static_cast<size_t>(_width), '#');
        return true;
    }

    // A column of the segment (relative) as a grid column.
    std::optional<int> col(const std::string& w) {
        auto v = number(w);
        if (!v) {
            error("\"" + w + "\" is not a column number");
            return std::nullopt;
        }
        return static_cast<int>(*v) + _base;
    }
    std::optional<nlohmann::json> span(const std::vector<std::string>& w, size_t at) {
        if (w.size() < at + 2) {
            error("\"" + w[0] + "\" needs a first and a last column");
            return std::nullopt;
        }
        auto a = col(w[at]), b = col(w[at + 1]);
        if (!a || !b) return std::nullopt;
        if (*a > *b) error("\"" + w[0] + "\" runs backwards");
        return nlohmann::json::array({*a, *b});
    }

    void sketch_line(char kind, const std::string& text) {
        if (kind == '|') {
            if (!_below.empty()) error("a \"|\" line after the \":\" lines: the sketch's ground row is already drawn");
            _above.push_back({_line, text});
        } else {
            _below.push_back({_line, text});
        }
    }

    void write_cells(int row, int line, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            if (ch == ' ' || ch == '.') continue;
            const int c = _base + static_cast<int>(i);
            if (row < 0 || row >= _height || c < 0 || c >= _width) {
                error_at(line,
                         "the sketch leaves the grid at column " + std::to_string(c) + ", row " + std::to_string(row));
                return;
            }
            if (ch != '_' && LEGEND.find(ch) == std::string_view::npos) {
                error_at(line, std::string("'") + ch + "' is not in the level legend");
                continue;
            }
            _rows[static_cast<size_t>(row)][static_cast<size_t>(c)] = ch == '_' ? ' ' : ch;
        }
    }

    void flush_sketch() {
        if (_above.empty() && _below.empty()) return;
        if (grid_ready()) {
            const int top = _ground - static_cast<int>(_above.size());
            for (size_t i = 0; i < _above.size(); ++i)
                write_cells(top + static_cast<int>(i), _above[i].first, _above[i].second);
            for (size_t i = 0; i < _below.size(); ++i)
                write_cells(_ground + static_cast<int>(i), _below[i].first, _below[i].second);
        }
        _above.clear();
        _below.clear();
    }

    void statement(const std::vector<std::string>& w, const std::string& raw) {
        if (w.empty()) return;
        const std::string& key = w[0];
        auto need = [&](size_t n) {
            if (w.size() >= n) return true;
            error("\"" + key + "\" needs " + std::to_string(n - 1) + " value(s)");
            return false;
        };
        if (key == "level") {
            if (need(2)) _id = w[1];
        } else if (key == "name") {
            if (need(2)) _name_key = w[1];
        } else if (key == "size") {
            if (!need(3)) return;
            auto a = number(w[1]), b = number(w[2]);
            if (!a || !b || !_rows.empty()) return error("\"size\" takes a width and a height, before any segment");
            _width = static_cast<int>(*a);
            _height = static_cast<int>(*b);
        } else if (key == "ground") {
            if (!need(2)) return;
            auto a = number(w[1]);
            if (!a || !_rows.empty()) return error("\"ground\" takes a row, before any segment");
            _ground = static_cast<int>(*a);
        } else if (key == "seam") {
            if (!need(2)) return;
            auto a = number(w[1]);
            if (!a) return error("\"seam\" takes a column");
            _seam = static_cast<int>(*a);
        } else if (key == "segment") {
            if (w.size() != 4 || w[2] != "at") return error("write a segment as \"segment NAME at COLUMN\"");
            auto a = number(w[3]);
            if (!a) return error("\"" + w[3] + "\" is not a column number");
            if (std::find(_segments.begin(), _segments.end(), w[1]) != _segments.end())
                error("a second segment named \"" + w[1] + "\"");
            _segments.push_back(w[1]);
            _base = static_cast<int>(*a);
            grid_ready();
        } else if (key == "arena") {
            if (auto s = span(w, 1)) _arenas.push_back(*s);
        } else if (key == "beat") {
            if (auto s = span(w, 1)) {
                _beats.push_back(*s);
                if (w.size() > 3) _beat_names.push_back(w[3]);
            }
        } else if (key == "shrine") {
            if (auto s = span(w, 1)) _shrine = *s;
        } else if (key == "sacred") {
            if (auto s = span(w, 1)) _sacred.push_back(*s);
        } else if (key == "choir") {
            if (auto s = span(w, 1)) _choirs.push_back(*s);
        } else if (key == "muster") {
            muster(w);
        } else if (key == "elite") {
            if (!need(4)) return;
            nlohmann::json e = {{"kind", w[1]}};
            if (auto s = span(std::vector<std::string>(w.begin() + 1, w.end()), 1)) e["cols"] = *s;
            if (w.size() > 4) e["beat"] = w[4];
            _elites.push_back(e);
        } else if (key == "platform") {
            if (!need(7)) return;
            auto c = col(w[1]);
            auto r = number(w[2]), t = number(w[3]);
            auto dx = real(w[4]), dy = real(w[5]), sp = real(w[6]);
            std::optional<double> ph = w.size() > 7 ? real(w[7]) : std::optional<double>(0.0);
            if (!c || !r || !t || !dx || !dy || !sp || !ph)
                return error("write a platform as COL ROW TILES DX DY SPEED [PHASE]");
            _platforms.push_back({{"col", *c},
                                  {"row", *r},
                                  {"tiles", *t},
                                  {"travel", nlohmann::json::array({*dx, *dy})},
                                  {"speed", *sp},
                                  {"phase", *ph}});
        } else if (key == "trigger") {
            trigger(w);
        } else if (key == "jail") {
            if (need(2)) _jails.push_back({{"craft", w[1]}});
        } else if (key == "secret") {
            if (need(2)) _secrets.push_back({{"name", w[1]}});
        } else if (key == "route") {
            if (!need(4)) return;
            if (auto s = span(std::vector<std::string>(w.begin() + 1, w.end()), 1))
                _routes.push_back({{"name", w[1]}, {"cols", *s}});
        } else if (key == "boss") {
            boss(w, raw);
        } else {
            error("unknown key \"" + key + "\"");
        }
    }

    void muster(const std::vector<std::string>& w) {
        nlohmann::json m = {{"quota", 100}, {"flatten", false}};
        for (size_t i = 1; i < w.size(); ++i) {
            const std::string& k = w[i];
            if ((k == "pen" || k == "trigger") && i + 2 < w.size()) {
                auto a = col(w[i + 1]), b = col(w[i + 2]);
                if (!a || !b) return;
                m[k == "pen" ? "col" : "trigger"] = nlohmann::json::array({*a, *b});
                i += 2;
            } else if ((k == "centre" || k == "quota") && i + 1 < w.size()) {
                if (k == "centre") {
                    auto a = col(w[i + 1]);
                    if (!a) return;
                    m["center_col"] = *a;
                } else {
                    auto q = number(w[i + 1]);
                    if (!q) return error("the muster's quota is a number");
                    m["quota"] = *q;
                }
                i += 1;
            } else if (k == "flatten") {
                m["flatten"] = true;
            } else {
                return error("write the muster as \"muster pen A B trigger A B centre C [quota Q] [flatten]\"");
            }
        }
        if (!m.contains("col") || !m.contains("trigger") || !m.contains("center_col"))
            return error("the muster needs its pen, its trigger and its centre");
        _muster = m;
    }

    void trigger(const std::vector<std::string>& w) {
        if (w.size() < 3) return error("write a trigger as \"trigger COL MODE [ceiling] [group=NAME]\"");
        auto c = col(w[1]);
        if (!c) return;
        if (w[2] != "walk_under" && w[2] != "stood_on" && w[2] != "scripted")
            return error("a falling column's mode is walk_under, stood_on or scripted");
        nlohmann::json t = {{"mode", w[2]}};
        for (size_t i = 3; i < w.size(); ++i) {
            if (w[i] == "ceiling")
                t["ceiling"] = true;
            else if (w[i].rfind("group=", 0) == 0 && w[i].size() > 6)
                t["group"] = w[i].substr(6);
            else
                return error("\"" + w[i] + "\" is neither \"ceiling\" nor \"group=NAME\"");
        }
        _triggers[std::to_string(*c)] = t;
        _trigger_cols.push_back({_line, *c});
    }

    void boss(const std::vector<std::string>& w, const std::string& raw) {
        if (w.size() < 3) return error("\"boss\" needs a field and its value");
        const std::string& f = w[1];
        if (f == "name") {
            const size_t at = raw.find("name") + 4;
            std::string name = raw.substr(at);
            name.erase(0, name.find_first_not_of(" \t"));
            _boss["name"] = name;
        } else if (f == "cols" || f == "doorway") {
            if (auto s = span(std::vector<std::string>(w.begin() + 1, w.end()), 1))
                _boss[f == "cols" ? "cols" : "doorway_cols"] = *s;
        } else if (f == "jambs") {
            if (w.size() < 4) return error("\"boss jambs\" takes the west and the east column");
            auto a = col(w[2]), b = col(w[3]);
            if (!a || !b) return;
            _boss["jamb_west_col"] = *a;
            _boss["jamb_east_col"] = *b;
        } else if (f == "lintel" || f == "hp") {
            auto v = number(w[2]);
            if (!v) return error("\"boss " + f + "\" takes a number");
            _boss[f == "lintel" ? "lintel_row" : "hp_per_jamb"] = *v;
        } else {
            error("unknown boss field \"" + f + "\"");
        }
    }

    // The barriers rise one column outside the fight's span as the hero touches the "Y" zone,
    // which it does about a column short of the marker: two columns inside keep it in the fight.
    void shrine_holds_its_trigger() {
        int y_col = -1;
        for (const std::string& r : _rows)
            if (size_t at = r.rfind('Y'); at != std::string::npos) y_col = static_cast<int>(at);
        const nlohmann::json& span = _boss.contains("cols") ? _boss["cols"] : *_shrine;
        const int first = span[0].get<int>(), last = span[1].get<int>();
        if (y_col < first + 2 || y_col > last)
            error("the shrine's 'Y' in column " + std::to_string(y_col) +
                  " must stand at least two columns inside the span " + std::to_string(first) + "-" +
                  std::to_string(last) + ", or its barrier shuts the hero out");
    }

    // Props, stones, flags and zones stand where they are drawn: on ground, mud, a ledge, or a
    // stone slab ("x") that does not fall.
    void markers_stand_on_something() {
        for (int r = 0; r < _height; ++r)
            for (int c = 0; c < _width; ++c) {
                const char ch = _rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (std::string_view("ACQvhS8JNGlLY").find(ch) == std::string_view::npos) continue;
                const char below = r + 1 < _height ? _rows[static_cast<size_t>(r + 1)][static_cast<size_t>(c)] : ' ';
                if (std::string_view("#m=-x").find(below) == std::string_view::npos)
                    error(std::string("'") + ch + "' in column " + std::to_string(c) + ", row " + std::to_string(r) +
                          " stands on air");
            }
    }

    int count(char ch) const {
        int n = 0;
        for (const std::string& r : _rows) n += static_cast<int>(std::count(r.begin(), r.end(), ch));
        return n;
    }

    // The k-th stone in reading order restores the k-th beat: each span is written beside its own
    // stone, and the spans are put in the order of their stones.
    void order_beats() {
        std::vector<std::pair<int, int>> stones;  // (row, column) in reading order
        for (int r = 0; r < _height; ++r)
            for (int c = 0; c < _width; ++c)
                if (_rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == 'l') stones.push_back({r, c});
        if (stones.empty()) return;
        const bool named = !_beat_names.empty();
        if (named && _beat_names.size() != _beats.size()) return error("name every beat span or none");
        if (_beats.size() != stones.size())
            return error(std::to_string(_beats.size()) + " beat span(s) for " + std::to_string(stones.size()) +
                         " 'l' stone(s)");
        nlohmann::json beats = nlohmann::json::array(), names = nlohmann::json::array();
        for (auto [row, c] : stones) {
            int holder = -1;
            for (size_t i = 0; i < _beats.size(); ++i)
                if (c >= _beats[i][0].get<int>() && c <= _beats[i][1].get<int>())
                    holder = holder < 0 ? static_cast<int>(i) : -2;
            if (holder < 0)
                return error("the stone in column " + std::to_string(c) + " must lie in exactly one beat span");
            beats.push_back(_beats[static_cast<size_t>(holder)]);
            if (named) names.push_back(_beat_names[static_cast<size_t>(holder)]);
        }
        _beats = beats;
        _beat_names = names;
    }

    void finish() {
        _line = 0;
        if (_id.empty()) error("the level has no \"level\" id");
        if (!grid_ready()) return;
        for (char one : {'P', 'L'})
            if (count(one) != 1)
                error(std::string("the grid needs exactly one '") + one + "', it has " + std::to_string(count(one)));
        if ((count('W') > 0) != (count('Y') > 0)) error("a shrine needs both its 'W' and its 'Y'");
        if (count('W') > 0 && !_shrine) error("a shrine needs its \"shrine\" span");
        if (_shrine && count('Y') > 0) shrine_holds_its_trigger();
        markers_stand_on_something();
        if (!_jails.empty() && static_cast<int>(_jails.size()) != count('J'))
            error(std::to_string(_jails.size()) + " jail craft(s) for " + std::to_string(count('J')) +
                  " 'J' marker(s)");
        if (count('l') > 0 && _beats.empty()) error("beat stones 'l' need at least one \"beat\" span");
        order_beats();
        const int arenas = static_cast<int>(_arenas.size());
        if (arenas != count('Z') || arenas != count('G'))
            error("each arena needs one 'Z', one 'G' and one \"arena\" span");
        if (!_muster) error("the level needs its \"muster\"");
        for (auto [line, c] : _trigger_cols) {
            bool found = false;
            for (const std::string& r : _rows)
                found = found || (c >= 0 && c < _width && r[static_cast<size_t>(c)] == 'x');
            if (!found) error_at(line, "no falling column 'x' stands in column " + std::to_string(c));
        }
        if (!_out.ok()) return;

        nlohmann::json flags = nlohmann::json::array();
        std::vector<int> flag_cols;
        for (const std::string& r : _rows)
            for (size_t c = 0; c < r.size(); ++c)
                if (r[c] == 'N') flag_cols.push_back(static_cast<int>(c));
        std::sort(flag_cols.begin(), flag_cols.end());
        for (int c : flag_cols) flags.push_back(c);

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
        d["shrine_col"] = _shrine.value_or(nlohmann::json::array({0, 0}));
        d["muster"] = *_muster;
        d["beats"] = _beats;
        d["moving_platforms"] = _platforms;
        d["jails"] = _jails;
        d["elites"] = _elites;
        d["boss"] = _boss;
        d["ledger_stones"] = nlohmann::json::object();
        if (!_beat_names.empty()) d["ledger_stones"]["beat"] = _beat_names;
        d["flags"] = flags;
        d["choirs"] = _choirs;
        d["sacred"] = _sacred;
        d["secrets"] = _secrets;
        d["routes"] = _routes;
        d["column_triggers"] = _triggers;
    }
};

}  // namespace detail

// Compiles one level source; on errors the level is empty and every fault is listed.
inline Compiled compile(std::string_view text) { return detail::Compiler().run(text); }

}  // namespace level_source
