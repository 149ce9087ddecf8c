#pragma once
// The layering rule as a function, for the layering test and the test of the house's checks:
// no file includes a floor above its own, the floors read from a fenced "floors" block.
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "support/source_scan.hpp"

namespace layering_check {

struct Floor {
    std::string prefix;
    int number;
};

// The fenced block tagged "floors": one floor a line, its number, then its path prefixes.
inline std::vector<Floor> parse_floors(const std::string& page) {
    std::vector<Floor> floors;
    std::istringstream in(page);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line == "```floors";
            continue;
        }
        if (line.starts_with("```")) break;
        std::istringstream words(line);
        int number = 0;
        if (!(words >> number)) continue;
        for (std::string prefix; words >> prefix;) floors.push_back({prefix, number});
    }
    return floors;
}

// The floor of a path: that of the longest prefix it starts with.
inline std::optional<int> floor_of(const std::vector<Floor>& floors, const std::string& path) {
    const Floor* best = nullptr;
    for (const Floor& f : floors)
        if (path.starts_with(f.prefix) && (!best || f.prefix.size() > best->prefix.size())) best = &f;
    if (!best) return std::nullopt;
    return best->number;
}

// Every rule broken by the files (path relative to the checkout → text): "<file>:<line> ..." for
// an include of a higher floor, and for a file or an include that stands on no floor.
inline std::vector<std::string> violations(const std::vector<Floor>& floors,
                                           const std::map<std::string, std::string>& files) {
    static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<std::string> out;
    for (const auto& [path, text] : files) {
        const std::optional<int> own = floor_of(floors, path);
        if (!own) {
            out.push_back(path + " stands on no floor");
            continue;
        }
        std::istringstream in(text);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1].str();
            const std::optional<int> theirs = floor_of(floors, target);
            if (!theirs)
                out.push_back(path + ":" + std::to_string(n) + " includes " + target + ", which stands on no floor");
            else if (*theirs > *own)
                out.push_back(path + ":" + std::to_string(n) + " (floor " + std::to_string(*own) + ") includes " +
                              target + " (floor " + std::to_string(*theirs) + ")");
        }
    }
    return out;
}

// The floors of the house as docs/ARCHITECTURE.md draws them.
inline const std::vector<Floor>& documented_floors() {
    static const std::vector<Floor> floors = parse_floors(
        source_scan::read_file(std::filesystem::path(engine::build_paths::source_dir()) / "docs/ARCHITECTURE.md"));
    return floors;
}

}  // namespace layering_check
