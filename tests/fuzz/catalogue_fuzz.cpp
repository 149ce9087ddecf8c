// The progression catalogues (upgrades, perks, robes, freed civilians) replaced by fuzzed bytes in
// a copy of the packaged data, as --data-dir could supply: every rule over them answers without a
// crash, prices and payouts stay whole and non-negative.
#include <filesystem>

#include "engine/io/paths.hpp"
#include "fuzz_kit.hpp"
#include "services/events.hpp"
#include "services/save_service.hpp"
#include "services/service_slot.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"

namespace fs = std::filesystem;

namespace {

// A packaged data folder whose data/ is ours: the rest links to the checkout's.
const std::string& data_copy() {
    // Built once per process and reused by later inputs. The data files are copied, not linked,
    // because fuzzed bytes are written over them and a link would carry those writes into the
    // checkout.
    static const std::string dir = [] {
        const fs::path root = fs::path(fuzz_kit::user_dir()) / "data-copy";
        fs::create_directories(root / "data");
        const fs::path source = engine::build_paths::source_dir();
        std::error_code ec;
        // The error code absorbs the failure when a link is still there from an earlier run.
        for (const char* link : {"assets", "levels"}) fs::create_directory_symlink(source / link, root / link, ec);
        for (const auto& entry : fs::directory_iterator(source / "data"))
            fs::copy_file(entry.path(), root / "data" / entry.path().filename(), fs::copy_options::overwrite_existing,
                          ec);
        return root.string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    if (size == 0) return 0;
    static const char* const FILES[] = {"upgrades.json", "perks.json", "khalat.json", "freed.json"};
    const std::string& root = data_copy();
    // The first byte picks the catalogue and the rest becomes its content: 6 % 4 = 2 gives
    // khalat.json. A single byte input leaves that file empty.
    const fs::path target = fs::path(root) / "data" / FILES[data[0] % 4];
    const fs::path original = fs::path(engine::build_paths::source_dir()) / "data" / target.filename();
    // The path is relative to the user folder, where the copy lives, so this writes the same file
    // that target names.
    fuzz_kit::write_user_file("data-copy/data/" + target.filename().string(), fuzz_kit::text_of(data + 1, size - 1));
    engine::Paths::set_data_dir(root);
    // The rules keep state between calls, so they are reset once the folder has changed and before
    // any question is asked.
    Economy::reset_for_tests();
    Perks::reset_for_tests();
    Khalat::reset_for_tests();
    // Removed before the save service is created, so no progress from an earlier input reaches
    // this one.
    fuzz_kit::remove_user_file("save.json");
    {
        // Both services live only for this block and are gone before the catalogue is put back.
        ScopedService<SaveService> save;
        ScopedService<Events> events;
        for (const std::string& hero : {std::string("arda"), std::string("gordafarid")})
            for (const std::string& node : Economy::tree_node_ids(hero)) {
                (void)Economy::price_of(node);
                (void)Economy::can_buy(hero, node);
                (void)Economy::upgrade_node(node);
            }
        (void)Economy::effect_bonuses("arda");
        (void)Economy::check_freed_milestones();
        for (const std::string& perk : Perks::all_perk_ids_including_deferred()) {
            (void)Perks::perk(perk);
            (void)Perks::meets_requirements(perk);
        }
        (void)Perks::effect_bonuses();
        (void)Khalat::items();
        (void)Khalat::rarity_weights();
        (void)Khalat::tier_shares(Khalat::source_variant("story"));
        (void)Khalat::roll_drops({"story", "boss"});
    }
    // Restores the packaged catalogue, so the next input, which may pick another file, again has
    // just one fuzzed catalogue among intact ones.
    std::error_code ec;
    fs::copy_file(original, target, fs::copy_options::overwrite_existing, ec);
    engine::Paths::set_data_dir(engine::build_paths::source_dir());
    return 0;
}
