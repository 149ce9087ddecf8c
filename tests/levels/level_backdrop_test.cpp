// What a level of the campaign looks and sounds like from its first frames, through the real
// mission scene: its biome's plates, band by band replaced by its own where the art has some (so
// that levels sharing a biome do not look alike), kept once the effects director has dressed the
// level; and its own track.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "services/audio_director.hpp"
#include "src/levels/mission_runner.hpp"
#include "support/mission_play.hpp"

namespace {

// The smallest level: a floor and a start, under any id.
std::string floor_level(const std::string& id) {
    std::string rows;
    for (int r = 0; r < 17; ++r) {
        std::string row = r >= 14 ? std::string(24, '#') : std::string(24, ' ');
        if (r == 13) row[3] = 'P';
        rows += std::string(r ? ",\n" : "") + "\"" + row + "\"";
    }
    return "{\"id\": \"" + id + "\", \"width\": 24, \"height\": 17, \"ground_row\": 14, \"seam_col\": 23, \"rows\": [" +
        rows + "]}";
}

// The texture a band's plate shows, or null.
const engine::Texture* plate_of(MissionRunner& runner, const char* band) {
    engine::Node* parallax = runner.find_child("Parallax", false);
    engine::Node* layer = parallax ? parallax->find_child(band, false) : nullptr;
    auto* plate = layer ? dynamic_cast<engine::Sprite2D*>(layer->find_child("Plate", false)) : nullptr;
    return plate ? plate->texture().get() : nullptr;
}

}  // namespace

TEST(LevelBackdrop, EachLevelShowsItsOwnPlatesAndPlaysItsOwnTrack) {
    struct Row {
        const char *id, *sky, *far, *mid, *music;
    };
    // clang-format off
    const Row rows[] = {
        {"n02", "sistan_desert",    "sistan_desert",    "sistan_desert",    "level_n02"},
        {"n03", "lut_desert",       "lut_desert",       "lut_desert",       "level_n03"},
        {"n04", "n04",              "lut_desert",       "lut_desert",       "level_n04"},
        {"n05", "makran_coast",     "makran_coast",     "makran_coast",     "level_n05"},
        {"n06", "yazd_plateau",     "yazd_plateau",     "yazd_plateau",     "level_n06"},
        {"n07", "n07",              "n07",              "achaemenid_stone", "level_n07"},
        {"n08", "n08",              "n08",              "achaemenid_stone", "level_n08"},
        {"n09", "achaemenid_stone", "achaemenid_stone", "achaemenid_stone", "level_n09"},
        {"n10", "n10",              "n10",              "makran_coast",     "level_n10"},
        {"n11", "n11",              "n11",              "zagros_highland",  "level_n11"},
        {"n12", "n12",              "n12",              "zagros_highland",  "level_n12"},
        {"my_level", "m1",          "m1",               "m1",               "theme"},
    };
    // clang-format on
    std::set<std::tuple<std::string, std::string, std::string>> looks;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        test_support::MissionPlay play(r.id, {}, {{std::string("levels/") + r.id + ".json", floor_level(r.id)}});
        MissionRunner* runner = play.runner();
        ASSERT_NE(runner, nullptr);
        ASSERT_TRUE(runner->is_built()) << runner->load_failure();
        // Long enough for the director to dress the level and finish any cross-fade it starts.
        play.steps(90);
        const std::string bands[3][2] = {{"sky", r.sky}, {"far", r.far}, {"mid", r.mid}};
        for (const auto& [band, prefix] : bands)
            EXPECT_EQ(plate_of(*runner, band.c_str()),
                      engine::Texture::load("assets/backgrounds/" + prefix + "_" + band + ".png").get())
                << band << " should be " << prefix << "'s";
        if (std::string(r.music) != "theme") looks.emplace(r.sky, r.far, r.mid);
        AudioDirector* audio = AudioDirector::instance();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->get_music_key(), r.music);
        EXPECT_TRUE(audio->is_music_playing());
    }
    EXPECT_EQ(looks.size(), std::size(rows) - 1) << "two levels of the campaign look alike";
}
