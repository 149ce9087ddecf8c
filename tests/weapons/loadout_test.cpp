/*
 * Checks the static lookups of Loadout and its random drops. The first three tests compare fixed
 * tables with the answers for a weapon name or a drawn number, with the bow's values for a name
 * that has no entry. The last one feeds two equally seeded generators through draw_drop to show
 * that drops are reproducible and reach the whole pool.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/random.hpp"
#include "src/weapons/loadout.hpp"

TEST(Loadout, IntervalsWithTheBowsAsFallback) {
    struct Row {
        const char* kind;
        float seconds;
    };
    const Row rows[] = {
        {"bow", 0.22f},   {"naphtha", 0.06f}, {"rain", 0.07f}, {"waterhammer", 0.5f}, {"glandes", 0.16f},
        {"spara", 0.22f}, {"whistle", 0.22f}, {"pots", 0.22f}, {"lance", 0.22f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_FLOAT_EQ(Loadout::interval_for(r.kind), r.seconds);
    }
}

TEST(Loadout, DisplayKeysWithTheBowsAsFallback) {
    // clang-format off
    struct Row { const char* kind; const char* key; };
    // "NAPHTHA" in capitals gets the bow's key, so names match by exact case, and an empty name
    // falls back too.
    const Row rows[] = {
        {"bow", "GAMEPLAY_WEAPON_BOW"}, {"naphtha", "GAMEPLAY_WEAPON_NAPHTHA"}, {"rain", "GAMEPLAY_WEAPON_RAIN"},
        {"spara", "GAMEPLAY_WEAPON_SPARA"}, {"pots", "GAMEPLAY_WEAPON_POTS"},
        {"waterhammer", "GAMEPLAY_WEAPON_WATERHAMMER"}, {"glandes", "GAMEPLAY_WEAPON_GLANDES"},
        {"whistle", "GAMEPLAY_WEAPON_WHISTLE"}, {"lance", "GAMEPLAY_WEAPON_BOW"}, {"NAPHTHA", "GAMEPLAY_WEAPON_BOW"},
        {"", "GAMEPLAY_WEAPON_BOW"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(Loadout::display_key(r.kind), r.key);
    }
}

TEST(Loadout, DrawnNumberPicksFromThePoolInOrder) {
    struct Row {
        uint32_t drawn;
        std::string_view kind;
    };
    // The rows fit a remainder by four: 6 leaves 2, the index of SPARA, and 0xFFFFFFFF leaves 3,
    // POTS.
    const Row rows[] = {
        {0, Loadout::NAPHTHA},           {1, Loadout::RAIN}, {6, Loadout::SPARA}, {3, Loadout::POTS},
        {0xFFFFFFFFu, Loadout::POTS},  // the top of the generator's range still lands in the pool
        {0x80000000u, Loadout::NAPHTHA},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drawn);
        EXPECT_EQ(Loadout::drop_for(r.drawn), r.kind);
    }
    EXPECT_EQ(Loadout::drop_index(Loadout::SPARA), 2);
    EXPECT_EQ(Loadout::drop_index(Loadout::WHISTLE), -1);
}

TEST(Loadout, SeededDropsRepeatAndCoverThePool) {
    // Both generators must be drawn from equally often, or their sequences drift apart.
    engine::Random a(42), b(42);
    std::map<std::string_view, int> seen;
    for (int i = 0; i < 400; ++i) {
        std::string_view drop = Loadout::draw_drop(a);
        EXPECT_EQ(drop, Loadout::draw_drop(b));
        ++seen[drop];
    }
    EXPECT_EQ(seen.size(), Loadout::DROPS.size());
}
