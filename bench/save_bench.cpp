// The cost of one save write: serialise the envelope, checksum the data tree and replace
// "save.json" through the write stage (with its fsync), for a late-campaign save holding
// 12 cleared nodes, 20 upgrades, 16 perks, 30 robes and 40 freed civilians (target: under 2 ms).
// The save goes to a temporary folder, which is removed afterwards.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/paths.hpp"
#include "services/save_service.hpp"

namespace {

std::string id(const char* stem, int i) { return std::string(stem) + std::to_string(i); }

void fill_late_campaign(SaveService& save) {
    for (int n = 0; n < 12; ++n) {
        SaveService::NodeClear clear;
        clear.rank = "A";
        clear.score = 12000 + 137 * n;
        clear.deathless = n % 2 == 0;
        for (int r = 0; r < 3; ++r) clear.rescues.push_back(id("n", n) + ":baker:" + std::to_string(r));
        clear.secrets = {id("secret_", n)};
        clear.stones = {id("stone_a", n), id("stone_b", n)};
        save.record_node_clear(id("n", n), clear);
        save.set_route_choice(id("n", n), id("leg_", n));
    }
    save.set_current_node("n11");
    save.earn_darics(48000);
    save.spend_darics(21000);
    save.earn_pages(35);
    for (int u = 0; u < 20; ++u)
        save.unlock_tree_node(u < 10 ? "gordafarid" : "arda", id(u < 10 ? "G" : "A", u % 10 + 1));
    for (int p = 0; p < 16; ++p) {
        save.unlock_perk(id("perk_", p));
        save.bump_feat(id("feat_", p), 10 + p);
    }
    save.set_perk_slots(3);
    save.set_equipped_perks({"perk_0", "perk_3", "perk_7"});
    for (int r = 0; r < 30; ++r) save.grant_cosmetic(id("robe_", r), r % 3 == 0 ? "royal" : "camp");
    save.set_equipped_cosmetics({"robe_0", "robe_4", "robe_9"});
    for (int c = 0; c < 40; ++c) {
        save.register_rescue(id("n", c % 12) + ":civ:" + std::to_string(c), id("n", c % 12));
        if (c % 2) save.mark_viewed(id("n", c % 12) + ":civ:" + std::to_string(c));
    }
    for (int m = 0; m < 4; ++m) save.mark_milestone_paid(id("freed_", 5 * (m + 1)));
    save.set_hero_selected("arda");
    save.set_stat("khalat_pity_streak", 2);
}

// Runs `body` with a late-campaign save whose per-user folder is a fresh temporary one.
template <typename Body>
void with_late_campaign(benchmark::State& state, Body body) {
    std::string folder = (std::filesystem::temp_directory_path() / "immortals-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Paths::set_user_dir(folder);
    {
        SaveService save;
        fill_late_campaign(save);
        body(save);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void SaveWrite(benchmark::State& state) {
    with_late_campaign(state, [&](SaveService& save) {
        for (auto _ : state) {
            save.earn_darics(1);  // a change, so there is something to write
            save.save_game(SaveService::WriteWhen::NOW);
        }
        state.counters["bytes"] = static_cast<double>(save.export_json().size());
    });
}
BENCHMARK(SaveWrite)->Unit(benchmark::kMillisecond);

// The same without the disk: serialising and hashing alone.
void SaveSerialiseAndChecksum(benchmark::State& state) {
    with_late_campaign(state, [&](SaveService& save) {
        for (auto _ : state) {
            std::string sum = SaveService::checksum_of(save.envelope()["data"]);
            std::string text = save.export_json();
            benchmark::DoNotOptimize(sum);
            benchmark::DoNotOptimize(text);
        }
    });
}
BENCHMARK(SaveSerialiseAndChecksum)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
