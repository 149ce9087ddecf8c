#pragma once
// LevelRules: what a level file must be before level_tool writes it, whether it was compiled from
// a source or made in code: everything the game's loader refuses or quietly mends (an id that is
// not a plain one, a grid too large, a seam, platform, muster or span off the grid, more entries
// than it keeps), ids the levels folder reserves, and what the game would take without a word
// but get wrong (a shrine's trigger its barrier shuts the hero out of, a prop on air, jails,
// false walls and arenas that do not match their markers, a craft no civilian has, an elite kind
// no actor is tuned by, a name key missing from a catalogue). Each fault names the line of the
// source that wrote what it is about; a level made in code has no lines (0). Last, the game's
// own loader reads the file, and any error line it writes is a fault too.
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/level_tool/level_source.hpp"

class LevelReferences;

class LevelRules {
public:
    static constexpr int SHRINE_MARGIN = 2;  // columns the "Y" stands inside its span at least

    static std::vector<LevelFault> check(const nlohmann::json& level, const SourceLines& lines,
                                         const LevelReferences& refs);
};
