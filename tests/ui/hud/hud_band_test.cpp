// During the warden fight the HUD's plates, the banner, the boss card and the combo meter all
// stand on the screen without covering each other, and the banner and the boss card keep to
// the top band, clear of the middle where the hero and the warden stand: with the game's own
// fonts and texts, at every window shape and in both languages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "hud_scene.hpp"
#include "src/levels/level_data.hpp"
#include "src/levels/level_loader.hpp"
#include "src/ui/hud/banner_plate.hpp"
#include "src/ui/hud/boss_card.hpp"
#include "src/ui/hud/column_plate.hpp"
#include "src/ui/hud/combo_meter.hpp"
#include "src/ui/hud/loadout_plate.hpp"
#include "src/ui/hud/promo_card.hpp"
#include "src/ui/hud/score_plate.hpp"
#include "src/ui/hud/warden_plate.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "support/screen_rects.hpp"

using test_support::NamedRect;

namespace {

// The checkout's data (fonts, catalogues) for as long as it lives.
struct GameData {
    GameData() : previous(engine::Paths::data_dir()) { engine::Paths::set_data_dir(engine::build_paths::source_dir()); }
    ~GameData() { engine::Paths::set_data_dir(previous); }
    std::string previous;
};

std::string tr(const char* key) { return engine::TranslationServer::instance().translate(key); }

TEST(HudBand, TheWardenFightKeepsEveryPlateApartAndTheMiddleClear) {
    struct Window {
        engine::Vector2i pixels;
        const char* shape;
    };
    const Window windows[] = {
        {{960, 540}, "16:9"}, {{1920, 1080}, "16:9 at 4x"}, {{1200, 400}, "wide"}, {{600, 700}, "tall"}};
    for (const Window& w : windows)
        for (const char* locale : {"en", "fa"}) {
            SCOPED_TRACE(std::string(w.shape) + " " + locale);
            GameData data;
            hud_test::HudScene s;
            if (!UiI18n::font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
            s.tree.ext<engine::Viewport>().set_window_size(w.pixels);
            UiI18n::set_locale(locale);
            s.frames(2);
            // A long boss name on the plate.
            auto level = std::make_shared<LevelData>();
            level->boss = {{"name", "GAMEPLAY_BOSS_N02_NAME"}};
            LevelLoader::set_current(level);
            s.bus().boss_spawned.emit("warden", engine::Vector2{});
            s.bus().warden_spawned.emit(engine::Vector2{});
            s.bus().warden_damaged.emit(20, 26);
            s.bus().warden_phase.emit(2, engine::Vector2{});
            const GameState::Member& next = GameState::COLUMN[3];
            s.bus().promoted.emit(GameState::name_key(next), std::string(next.passive), GameState::passive_key(next));
            s.bus().combo_changed.emit(12, 4);
            s.frames(1);
            // The warden's card finds its own place in the band at the entrance.
            ASSERT_TRUE(s.hud->boss_card()->is_visible()) << "the card bowed out before any banner came";
            s.bus().score_changed.emit(41907);
            s.banner->set_text(
                engine::fill_template(tr("GAMEPLAY_BANNER_ERASED_BY"), {tr("GAMEPLAY_KILLER_GREEN_MORTAR")}));
            s.banner->show();
            s.seconds(0.4);  // the card has slid in, the banner faded in, the combo settled
            Hud& hud = *s.hud;
            ASSERT_TRUE(hud.banner()->is_shown());
            std::vector<NamedRect> parts = {
                {"column", test_support::canvas_rect(hud.column())},
                {"loadout", test_support::canvas_rect(hud.loadout())},
                {"score", test_support::canvas_rect(hud.score())},
                {"warden", test_support::canvas_rect(hud.warden())},
                {"promotion", test_support::canvas_rect(hud.promo())},
                {"combo x", test_support::canvas_rect(hud.combo()->mult())},
                {"combo chain", test_support::canvas_rect(hud.combo()->chain())},
                {"banner", test_support::canvas_rect(hud.banner())},
            };
            // The card stands in the band, or bows out when a long banner leaves it no room.
            if (hud.boss_card()->is_visible())
                parts.push_back({"boss card", test_support::canvas_rect(hud.boss_card())});
            const engine::Vector2 visible = s.tree.ext<engine::Viewport>().visible_size();
            for (const std::string& line : test_support::outside(parts, visible))
                ADD_FAILURE() << line << " leaves the screen";
            for (const std::string& line : test_support::overlapping(parts)) ADD_FAILURE() << line;
            const engine::Rect2 banner = test_support::canvas_rect(hud.banner());
            EXPECT_LE(banner.end().y, visible.y * Hud::BANNER_BAND) << "the banner stays in the top band";
            if (hud.boss_card()->is_visible()) {
                EXPECT_LE(test_support::canvas_rect(hud.boss_card()).end().y, visible.y * Hud::CARD_BAND);
            }

            LevelLoader::set_current(nullptr);
            UiI18n::set_locale("en");
        }
}

}  // namespace
