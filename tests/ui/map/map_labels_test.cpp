// The campaign map's city labels, with the game's own graph, fonts and texts, at every window
// shape and in both languages, before and after zooming in: none leaves the screen, none
// overlaps another, a mark or the chrome (purse, legend, ribbon, buttons).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/build_paths.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/map/campaign_map.hpp"
#include "src/ui/map/map_qa.hpp"
#include "support/screen_rects.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using test_support::NamedRect;

namespace {

constexpr double FRAME = 1.0 / 60.0;

class MapLabelsTest : public CampaignFixture {
protected:
    // The data directory is swapped before the campaign is forgotten, so that the next read of the
    // graph comes from the new directory. The old path is kept because the setting is global and
    // later tests need it back.
    void SetUp() override {
        CampaignFixture::SetUp();
        ui_kit_test::forget_kit();
        engine::TranslationServer::install(&translations);
        _data_dir = engine::Paths::data_dir();
        engine::Paths::set_data_dir(engine::build_paths::source_dir());  // the game's graph, fonts and texts
        test_support::forget_campaign();
        CampaignMap::register_scenes();
    }
    void TearDown() override {
        // The tree goes first, while the translations and data directory its scene was built with
        // are still in place.
        tree.reset();
        engine::Paths::set_data_dir(_data_dir);
        test_support::forget_campaign();
        // The server was given a pointer to a member of this fixture, so it must be cleared before
        // the fixture dies.
        engine::TranslationServer::install(nullptr);
        ui_kit_test::forget_kit();
        CampaignFixture::TearDown();
    }

    engine::TranslationServer translations;
    std::unique_ptr<engine::SceneTree> tree;
    std::string _data_dir;
};

// A label's box on the canvas, the world's zoom included.
engine::Rect2 drawn(const engine::Control* item) {
    // Mapping both corners and subtracting them picks up position, pan and zoom at once: a 40 by
    // 10 label at zoom 2 measures 80 by 20. This holds for scaling and moving, not for rotation.
    const engine::Vector2 a = item->global_transform().xform(engine::Vector2{});
    const engine::Vector2 b = item->global_transform().xform(item->size());
    return {a, b - a};
}

TEST_F(MapLabelsTest, EveryCityLabelStaysOnScreenAndClearOfLabelsMarksAndChrome) {
    MapQa::seed_save();  // the demo's progress: cleared nodes with pennants, the rest open or sealed
    struct Window {
        engine::Vector2i pixels;
        const char* shape;
    };
    // Four windows, two languages and two zooms make 16 runs, each with a tree of its own.
    const Window windows[] = {
        {{960, 540}, "16:9"}, {{1920, 1080}, "16:9 at 4x"}, {{1200, 400}, "wide"}, {{600, 700}, "tall"}};
    for (const Window& w : windows)
        for (const char* locale : {"en", "fa"})
            for (int zoom_steps : {0, 2}) {
                SCOPED_TRACE(std::string(w.shape) + " " + locale + " zoomed " + std::to_string(zoom_steps));
                tree = std::make_unique<engine::SceneTree>();
                tree->ext<engine::Viewport>().set_window_size(w.pixels);
                tree->change_scene(CampaignMap::SCENE);
                // The map is built and stepped before the locale changes, so the run also covers a
                // language switch on a live map; the step after it lets the labels settle in the
                // new language.
                tree->step(FRAME);
                UiI18n::set_locale(locale);
                tree->step(FRAME);
                auto* map = dynamic_cast<CampaignMap*>(tree->current_scene());
                // The cast gives null if another scene is current, and everything below
                // dereferences the map.
                ASSERT_NE(map, nullptr);
                // Without a font the label sizes would mean nothing. The skip returns from the
                // whole test, not just from this window.
                if (!UiI18n::font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
                for (int i = 0; i < zoom_steps; ++i) map->zoom_by_step(1);
                tree->step(FRAME);
                const engine::Vector2 visible = tree->ext<engine::Viewport>().visible_size();
                const engine::Rect2 screen{{0, 0}, visible};
                std::vector<NamedRect> labels, chrome;
                for (const std::string& id : CampaignData::node_ids()) {
                    // At zoom 0 every label is kept, so one that leaves the screen is reported;
                    // after zooming, a label that is even partly outside is left out.
                    const engine::Rect2 r = drawn(map->city_label(id));
                    // Zoomed in, the map pans: a city off the screen takes its label with it.
                    if (zoom_steps == 0 || screen.encloses(r)) labels.push_back({"label " + id, r});
                }
                for (const engine::Panel* plate :
                     {map->legend(), map->ribbon(), map->purse(), map->gear_button(), map->language_button(),
                      map->zoom_in_button(), map->zoom_out_button()})
                    chrome.push_back({std::string("chrome ") + plate->name(), test_support::canvas_rect(plate)});
                // Labels and chrome go into one list so that a single overlap check covers label
                // against label as well as label against chrome.
                std::vector<NamedRect> all = labels;
                all.insert(all.end(), chrome.begin(), chrome.end());
                // ADD_FAILURE does not end the test, so one run lists the faults of all windows.
                for (const std::string& line : test_support::outside(all, visible))
                    ADD_FAILURE() << line << " leaves the screen";
                for (const std::string& line : test_support::overlapping(all)) ADD_FAILURE() << line;
                for (const std::string& id : CampaignData::node_ids()) {
                    const engine::Rect2 label = drawn(map->city_label(id));
                    for (const std::string& other : CampaignData::node_ids()) {
                        // A label belongs beside its own mark, so only the other nodes' marks
                        // count. Off-screen labels are compared too, since labels and marks pan
                        // together.
                        if (other == id) continue;
                        EXPECT_FALSE(label.intersects(map->mark_box(other))) << id << " over the mark of " << other;
                    }
                }
                // The locale outlives the tree, so it is put back for the next run, which starts
                // in English again.
                UiI18n::set_locale("en");
            }
}

}  // namespace
