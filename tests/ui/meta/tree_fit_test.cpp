// The upgrade tree laid out at every window shape and in both languages, with the game's own
// fonts, texts and catalogue over the QA seed's purchases: its plates stay on screen and apart,
// a wide window widens the detail plate rather than the gap beside the graph, and no
// prerequisite line runs through a slot's number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_injector.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/meta/tree_screen.hpp"
#include "support/mission_play.hpp"
#include "support/screen_rects.hpp"

using test_support::canvas_rect;
using test_support::NamedRect;

namespace {

struct Shape {
    const char* name;
    engine::Vector2i pixels;
};

// clang-format off
const Shape SHAPES[] = {
    {"16:9", {960, 540}},    {"4:3", {1024, 768}},   {"16:10", {1280, 800}},
    {"20:9", {2400, 1080}},  {"21:9", {1920, 822}},  {"32:9", {3840, 1080}},
};
// clang-format on

// The widest gap the graph plate and the detail plate leave between them: at the design
// canvas's 16:9 the graph stands centred in its half, 38 px from the plate beside it.
constexpr float WIDEST_GAP = 40.0f;

std::vector<std::string> numbers_struck(TreeScreen* screen) {
    std::vector<std::string> out;
    const engine::Image& lines = screen->lines()->texture()->image();
    for (int slot = 1; slot <= TreeScreen::SLOTS; ++slot) {
        const engine::Label* number = screen->slot_number(slot);
        const engine::Vector2 at = number->position();
        const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
        const int x1 = static_cast<int>(at.x + UiText::width(number)), y1 = static_cast<int>(at.y + number->size().y);
        for (int y = std::max(y0, 0); y < std::min(y1, lines.height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, lines.width()); ++x)
                if ((lines.get_rgba8(x, y) & 0xFFu) != 0u) {
                    out.push_back("slot " + std::to_string(slot) + " at " + std::to_string(x) + "," +
                                  std::to_string(y));
                    x = x1, y = y1;  // one line a number
                }
    }
    return out;
}

}  // namespace

TEST(TreeFit, PlatesApartNumbersClearAndNoWideBandAtEveryShape) {
    test_support::MissionPlay play("mission1", {"--qa-tree"});
    engine::SceneTree& tree = play.tree();
    for (const char* locale : {"en", "fa"})
        for (const Shape& shape : SHAPES) {
            SCOPED_TRACE(std::string(locale) + " " + shape.name);
            tree.ext<engine::Viewport>().set_window_size(shape.pixels);
            UiI18n::set_locale(locale);
            ASSERT_TRUE(tree.change_scene(TreeScreen::SCENE));
            play.steps(2);
            for (int hero = 0; hero < 2; ++hero) {
                SCOPED_TRACE(hero == 0 ? "gordafarid" : "arda");
                auto* screen = dynamic_cast<TreeScreen*>(tree.current_scene());
                ASSERT_NE(screen, nullptr);
                const engine::Vector2 visible = tree.ext<engine::Viewport>().visible_size();
                const std::vector<NamedRect> rects = {
                    {"title", canvas_rect(screen->title())},       {"purse", canvas_rect(screen->purse())},
                    {"tab 1", canvas_rect(screen->tab(0))},        {"tab 2", canvas_rect(screen->tab(1))},
                    {"graph", canvas_rect(screen->graph_frame())}, {"detail", canvas_rect(screen->detail())},
                    {"back", canvas_rect(screen->back_button())},
                };
                EXPECT_EQ(test_support::outside(rects, visible), std::vector<std::string>{});
                EXPECT_EQ(test_support::overlapping(rects), std::vector<std::string>{});
                const engine::Rect2 graph = rects[4].rect, detail = rects[5].rect;
                const float gap =
                    locale == std::string("fa") ? graph.position.x - detail.end().x : detail.position.x - graph.end().x;
                EXPECT_GT(gap, 0.0f);
                EXPECT_LE(gap, WIDEST_GAP) << "an empty band between the graph and its detail";
                EXPECT_EQ(numbers_struck(screen), std::vector<std::string>{});

                engine::InputInjector inject(tree);  // Up shows the other hero's tree
                inject.key(engine::Scancode::UP, true);
                play.step();
                inject.key(engine::Scancode::UP, false);
                play.step();
            }
        }
    UiI18n::set_locale("en");
}
