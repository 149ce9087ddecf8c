#pragma once
// LevelBatch: every level level_tool is to write, each compiled from its source or made in code,
// checked by LevelRules and against the others: one id one level, and a source's id its file's
// name (n02.lvl holds "level n02"), so that no two levels share a file and no id turns into a
// path of its own choosing. Each fault reads "FILE:LINE: what" ("FILE: what" for a level made in
// code). A batch with a fault writes nothing.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/level_tool/level_references.hpp"
#include "tools/level_tool/level_source.hpp"

class LevelBatch {
public:
    struct Level {
        std::string id;
        std::string file;  // where it came from
        std::string text;  // the level file's bytes
    };

    explicit LevelBatch(LevelReferences refs);

    // A level from the source text of `file` (its id must be the file's name without ".lvl").
    void add_source(const std::string& file, std::string_view text);
    // A level made in code: `file` is where its faults point.
    void add_document(const std::string& file, const nlohmann::json& level);

    bool ok() const { return _faults.empty(); }
    const std::vector<std::string>& faults() const { return _faults; }
    // The levels without a fault, in the order they were added.
    const std::vector<Level>& levels() const { return _levels; }

private:
    void add(const std::string& file, const nlohmann::json& level, const SourceLines& lines,
             std::vector<LevelFault> faults);
    void report(const std::string& file, const LevelFault& fault);

    LevelReferences _refs;
    std::vector<Level> _levels;
    std::vector<std::pair<std::string, std::string>> _ids;  // (id, "file:line") of every level seen
    std::vector<std::string> _faults;
};
