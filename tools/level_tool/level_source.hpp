#pragma once
// LevelSource: the short text a level designer writes instead of the level file's JSON. Named
// segments are placed by column and drawn as ASCII sketches in the level legend; the keys a grid
// cannot hold (arenas, beats, the shrine, the muster, platforms, triggers, ...) are written
// beside the sketch they belong to, in the segment's own columns. level_tool compiles every
// source in tools/level_tool/levels/ into levels/<id>.json, where <id> is the source's file name.
//
//     level n02                        the level id (the source is n02.lvl, the file levels/n02.json)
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
// and every other character is written as it stands; it must belong to the level legend. A
// segment may not change a cell an earlier segment drew unless its line ends with "over"
// ("segment gate at 90 over"). Keys before the first segment count columns from 0.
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
// "flags" lists the columns of the "N" markers by itself. What a level must be beyond its
// syntax is LevelRules'.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// One fault of a level: the line of its source it names (0 for none) and what is wrong.
struct LevelFault {
    int line = 0;
    std::string what;
    bool operator==(const LevelFault&) const = default;
};

// Where each part of a compiled level was written in its source; 0 for what no line wrote (the
// ground's fill, a key left out, a level made in code).
struct SourceLines {
    int level = 0, name = 0, size = 0, ground = 0, seam = 0, shrine = 0, muster = 0, boss_cols = 0;
    std::vector<int> arenas, beats, sacred, choirs, elites, platforms, jails, secrets, routes;
    std::map<std::string, int> boss;      // each "boss" field's line, by its key in the level file
    std::map<int, int> triggers;          // by column
    std::vector<std::vector<int>> cells;  // [row][column]: the sketch line that drew the cell

    int cell(int col, int row) const;
    // The line of entry `i` of `list`, or of the list's first entry, or `fallback`.
    static int of(const std::vector<int>& list, size_t i, int fallback);
};

class LevelSource {
public:
    // Every character of the level legend (solid, wall, water, blank, decorative, markers).
    static constexpr std::string_view LEGEND = "#m=-w~ roknIKfetTVUDPabgcsAxBZGCWYQvhjHFl1234567LJNS8";

    struct Compiled {
        nlohmann::json level;  // the level file's object, ready to check and write; null on faults
        SourceLines lines;
        std::vector<LevelFault> faults;
        bool ok() const { return faults.empty(); }
    };

    // Compiles one level source; on faults the level is null and every fault is listed.
    static Compiled compile(std::string_view text);

private:
    LevelSource() = default;

    Compiled run(std::string_view text);
    void fault(const std::string& what);
    void fault_at(int line, const std::string& what);
    bool grid_ready();
    std::optional<int> col(const std::string& word);
    std::optional<nlohmann::json> span(const std::vector<std::string>& words, size_t at);
    void sketch_line(char kind, const std::string& text);
    void write_cells(int row, int line, const std::string& text);
    void flush_sketch();
    void statement(const std::vector<std::string>& words, const std::string& raw);
    void segment(const std::vector<std::string>& words);
    void muster(const std::vector<std::string>& words);
    void trigger(const std::vector<std::string>& words);
    void boss(const std::vector<std::string>& words, const std::string& raw);
    void order_beats();
    void finish();

    Compiled _out;
    int _line = 0;
    std::string _id, _name_key;
    int _width = 0, _height = 0, _ground = -1, _seam = 0;
    std::vector<std::string> _rows;
    std::vector<std::vector<int>> _owner;  // [row][column]: the segment that drew the cell, -1 none
    int _base = 0;                         // the current segment's first column
    std::vector<std::string> _segments;
    bool _over = false;  // the current segment may write over earlier ones
    // The current segment's sketch, kept until it ends.
    std::vector<std::pair<int, std::string>> _above, _below;  // (source line, text)
    nlohmann::json _arenas = nlohmann::json::array(), _beats = nlohmann::json::array(),
                   _beat_names = nlohmann::json::array(), _sacred = nlohmann::json::array(),
                   _choirs = nlohmann::json::array(), _elites = nlohmann::json::array(),
                   _platforms = nlohmann::json::array(), _jails = nlohmann::json::array(),
                   _secrets = nlohmann::json::array(), _routes = nlohmann::json::array(),
                   _triggers = nlohmann::json::object(), _boss = nlohmann::json::object();
    std::optional<nlohmann::json> _shrine, _muster;
};
