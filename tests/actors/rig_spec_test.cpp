/*
 * Checks the lookup of a rig's measurements by key, then the values read from a row and those
 * derived from it. Keys without a row of their own fall back to the hero's, so a lookup always
 * gives a usable row.
 */
#include <gtest/gtest.h>

#include "src/actors/rig_spec.hpp"

using engine::Vector2;

TEST(RigSpec, RigKeysReadTheirRows) {
    // clang-format off
    struct Row { const char* rig; const RigSpec::Row* row; };
    // The last three keys are an unlisted name, an empty one and one in the wrong case: matching
    // is exact, and all three get the hero's row.
    const Row rows[] = {
        {"hero", &RigSpec::HERO}, {"gordafarid", &RigSpec::HERO}, {"arda", &RigSpec::HERO},
        {"acolyte", &RigSpec::ACOLYTE}, {"caster", &RigSpec::CASTER}, {"sealbearer", &RigSpec::SEALBEARER},
        {"warden", &RigSpec::WARDEN}, {"hollowed", &RigSpec::HOLLOWED}, {"civilian", &RigSpec::CIVILIAN},
        {"shepherd", &RigSpec::SHEPHERD}, {"zhiyan", &RigSpec::ZHIYAN},
        {"assassin", &RigSpec::HERO}, {"", &RigSpec::HERO}, {"Arda", &RigSpec::HERO},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rig);
        // Addresses are compared, so a copy with equal values would not pass.
        EXPECT_EQ(&RigSpec::of(r.rig), r.row);
    }
    EXPECT_EQ(RigSpec::body("lion"), Vector2(16, 38));
}

TEST(RigSpec, ReadsScaleTheRow) {
    EXPECT_EQ(RigSpec::art_scale(), 1.0f);
    EXPECT_EQ(RigSpec::frame("warden"), Vector2(58, 76));
    EXPECT_EQ(RigSpec::hurt("warden"), Vector2(53, 90));
    EXPECT_EQ(RigSpec::baseline("civilian"), -18.0f);
    EXPECT_EQ(RigSpec::muzzle("hero"), Vector2(16, -4));
    EXPECT_EQ(RigSpec::hand("sealbearer"), Vector2(10, -18));
    EXPECT_EQ(RigSpec::reach("zhiyan"), 44.0f);
    EXPECT_EQ(RigSpec::hover("caster"), 28.0f);
}

TEST(RigSpec, DerivedValuesOfEveryRow) {
    struct Row {
        const char* rig;
        float feet;
        float spawn_lift;
        float clearance;
    };
    // Spawn lift is feet + 3 and clearance is twice the feet + 2. The acolyte's 16.5 gives 19.5
    // and 35.
    const Row rows[] = {
        {"hero", 19, 22, 40},         {"hollowed", 19, 22, 40},   {"acolyte", 16.5f, 19.5f, 35},
        {"caster", 21.5f, 24.5f, 45}, {"sealbearer", 22, 25, 46}, {"warden", 35, 38, 72},
        {"civilian", 15, 18, 32},     {"zhiyan", 15, 18, 32},     {"shepherd", 13, 16, 28},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rig);
        EXPECT_FLOAT_EQ(RigSpec::feet(r.rig), r.feet);
        EXPECT_FLOAT_EQ(RigSpec::spawn_lift(r.rig), r.spawn_lift);
        EXPECT_FLOAT_EQ(RigSpec::clearance(r.rig), r.clearance);
    }
}
