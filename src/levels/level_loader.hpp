#pragma once
// LevelLoader: the one reader of level files. It picks the downloaded copy in the per-user
// "levels/" folder over the packaged one (unless the packaged manifest names a newer version
// than the installed ledger), tests the file and keeps the result as the current level, which
// the sound conductor and the effects director read during the mission.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "src/levels/level_data.hpp"

class LevelLoader {
public:
    static constexpr uint64_t MAX_FILE_BYTES = 8ull * 1024 * 1024;
    static constexpr int MAX_WIDTH = 2000;
    static constexpr int MAX_HEIGHT = 128;
    static constexpr size_t MAX_MOVING_PLATFORMS = 128;
    static constexpr size_t MAX_BEATS = 64;
    static constexpr size_t MAX_ARENAS = 16;  // also the cap of "sacred" and "choirs"
    static constexpr size_t MAX_JAILS = 64;
    static constexpr size_t MAX_ELITES = 32;
    static constexpr size_t MAX_SECRETS = 32;
    static constexpr size_t MAX_FLAGS = 128;
    static constexpr size_t MAX_ROUTES = 32;
    static constexpr size_t MAX_COLUMN_TRIGGERS = 128;
    static constexpr int MAX_PLATFORM_TILES = 64;
    static constexpr std::array<std::string_view, 3> VALID_TRIGGER_MODES = {"walk_under", "stood_on", "scripted"};
    // Names of files in the levels folders that are not levels: the campaign graph and the
    // manifest; names beginning with "_" are the updater's own files there (its ledger).
    static constexpr std::array<std::string_view, 2> RESERVED_IDS = {"campaign", "manifest"};

    // "levels" under the per-user folder and under the packaged data folder.
    static std::string levels_dir_user();
    static std::string levels_dir_res();

    // An id no level may have, though it is a safe id: RESERVED_IDS and every id beginning with "_".
    static bool is_reserved_id(std::string_view id);

    // Chooses the copy, reads and tests it; `current` becomes the result (null on failure).
    // An id that is not a safe id (1 to 64 of a-z, 0-9, "_", "-"), or a reserved one, is refused
    // before any path is made.
    static std::shared_ptr<const LevelData> load_level(const std::string& id);
    // True when the packaged version and the installed version are both above 0 and the
    // packaged one is the greater.
    static bool bundled_supersedes(const std::string& id);
    static std::shared_ptr<const LevelData> current();
    static void set_current(std::shared_ptr<const LevelData> level);

    // Reads and tests one file (every check and its error line). Null on refusal.
    static std::shared_ptr<LevelData> read_file(const std::string& path);
    // The same tests on a file's bytes already read; `path` names it in the error lines.
    static std::shared_ptr<LevelData> read_bytes(const std::string& bytes, const std::string& path);
    // The biome of a level id ("" for ids outside the table).
    static std::string biome_for(std::string_view id);
    static int packaged_version(const std::string& id);
    static int installed_version(const std::string& id);
};
