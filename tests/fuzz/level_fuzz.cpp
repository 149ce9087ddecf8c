// A level file, as a downloaded or packaged level is read: refused with its line or read into
// numbers inside their bounds, then scanned into tiles and spawns and flattened for a muster.
#include "engine/io/paths.hpp"
#include "fuzz_kit.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    const std::string path = fuzz_kit::write_user_file("levels/fuzzed.json", fuzz_kit::text_of(data, size));
    std::shared_ptr<LevelData> level = LevelLoader::read_file(path);
    if (!level) return 0;
    if (level->rows.empty()) fuzz_kit::fail("a level read without rows");
    (void)LevelBuilder::scan(level->rows, level->seam_col);
    std::vector<std::string> rows = level->rows;
    MissionWorld::flatten_columns(rows, level->ground_row, 0, int(rows.front().size()) - 1);
    return 0;
}
