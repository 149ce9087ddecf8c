#pragma once
// For tests that read the game's own sources (translation keys named in code, the floors of
// the includes): the checkout's C++ files under a folder, and a whole file's text.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"

namespace source_scan {

// Every .cpp and .hpp under `folder` (relative to the checkout), sorted.
inline std::vector<std::filesystem::path> source_files(const char* folder) {
    std::vector<std::filesystem::path> out;
    const std::filesystem::path root = std::filesystem::path(engine::build_paths::source_dir()) / folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every .cpp and .hpp under the folders, by path relative to the checkout → text.
inline std::map<std::string, std::string> read_sources(std::initializer_list<const char*> folders) {
    const std::filesystem::path root = engine::build_paths::source_dir();
    std::map<std::string, std::string> files;
    for (const char* folder : folders)
        for (const std::filesystem::path& file : source_files(folder))
            files[std::filesystem::relative(file, root).generic_string()] = read_file(file);
    return files;
}

}  // namespace source_scan
