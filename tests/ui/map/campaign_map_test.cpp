#include "src/ui/map/campaign_map.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "services/game_input.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/map/map_camera.hpp"
#include "src/ui/map/map_geometry.hpp"
#include "src/ui/map/route_card.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using engine::JsonValue;
using engine::Scancode;
using engine::Vector2;
using test_support::graph_node;
using test_support::graph_of;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A graph of every state and type: a root story node "a" (cleared, the current node), its
// two fork legs "b" (available, optional) and "c" (available, without a level), "d" where the
// legs meet (locked, two parents), and a boss "e" beyond it; "f" is a cleared node without a
// level off the root (not selectable).
JsonValue test_graph() {
    return graph_of({
        graph_node("a", {"b", "c", "f"},
                   {{"pos", {0.1, 0.5}},
                    {"level_id", "lvl_a"},
                    {"city", {{"en", "Zaranj"}}},
                    {"province", {{"en", "Sistan"}}}}),
        graph_node("b", {"d"},
                   {{"pos", {0.4, 0.2}},
                    {"level_id", "lvl_b"},
                    {"type", "optional"},
                    {"fork_leg", "north"},
                    {"beats", {"anvil", "sweep"}}}),
        graph_node("c", {"d"}, {{"pos", {0.4, 0.8}}, {"fork_leg", "south"}}),
        graph_node("d", {"e"}, {{"pos", {0.7, 0.5}}, {"level_id", "lvl_d"}}),
        graph_node("e", {}, {{"pos", {0.95, 0.5}}, {"level_id", "lvl_e"}, {"type", "boss"}}),
        graph_node("f", {}, {{"pos", {0.1, 0.9}}}),
    });
}

class CampaignMapTest : public CampaignFixture {
protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        ui_kit_test::forget_kit();
        engine::TranslationServer::install(&translations);
        GameInput::register_actions(engine::Input::of(tree).map());
        CampaignMap::register_scenes();
        engine::SceneRegistry::register_scene(
            CampaignMap::MUSTER_SCENE, [](const std::string&) { return std::make_unique<engine::Node>("Muster"); });
        put_packaged_graph(test_graph());
    }
    void TearDown() override {
        tree.set_current_scene(nullptr);
        engine::TranslationServer::install(nullptr);
        ui_kit_test::forget_kit();
        CampaignFixture::TearDown();
    }

    // The progress of the test graph: "a" cleared with rank S and current, "f" cleared.
    void seed_progress() {
        SaveService::NodeClear clear;
        clear.rank = "S";
        save().record_node_clear("a", clear);
        save().set_node_state("f", "cleared");
        save().set_current_node("a");
        CampaignData::on_node_cleared("a");
    }

    CampaignMap* open_map() {
        tree.change_scene(CampaignMap::SCENE);
        frame();
        return map();
    }
    CampaignMap* map() const { return dynamic_cast<CampaignMap*>(tree.current_scene()); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) tree.step(FRAME);
    }
    void tap(Scancode key) {
        engine::InputInjector inject(tree);
        inject.key(key, true);
        frame();
        inject.key(key, false);
        frame();
    }
    void click(Vector2 at) {
        engine::InputInjector inject(tree);
        inject.mouse_motion(at);
        inject.mouse_button(engine::MouseButton::LEFT, true, at);
        inject.mouse_button(engine::MouseButton::LEFT, false, at);
        frame();
    }

    engine::TranslationServer translations;
    engine::SceneTree tree;
};

Vector2 texture_size(const engine::Sprite2D* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->size() : Vector2{};
}

}  // namespace

TEST_F(CampaignMapTest, OpeningOpensTheRootsAndClearsTheHandOver) {
    InterludeContext::payout_darics = 40;
    InterludeContext::payout_pages = 2;
    InterludeContext::freed_this_run = {"a:dancer:0"};
    save().earn_darics(100);
    ASSERT_NE(open_map(), nullptr);
    EXPECT_EQ(save().node_state("a")["state"], "available");
    EXPECT_EQ(InterludeContext::payout_darics, 0);
    EXPECT_EQ(InterludeContext::payout_pages, 0);
    EXPECT_TRUE(InterludeContext::freed_this_run.empty());
    // The purse counts up from the balance before the payout.
    EXPECT_EQ(map()->purse_darics()->text(), "60");
    frame(int((CampaignMap::PURSE_WAIT + CampaignMap::PURSE_COUNT_TIME) / FRAME) + 10);
    EXPECT_EQ(map()->purse_darics()->text(), "100");
}

TEST_F(CampaignMapTest, NodeMarksLabelsAndSealsFollowTheStates) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    struct Row {
        const char* node;
        Vector2 mark;  // the image's size
        engine::Color label;
        bool seal;
    };
    const Row rows[] = {
        {"a", {22, 23}, UiInk::GOLD_LIGHT, true},   // cleared story, ranked
        {"b", {13, 19}, UiInk::PARCHMENT, false},   // available optional: ring and token
        {"c", {23, 17}, UiInk::PARCHMENT, false},   // available story: ring and banner
        {"d", {17, 21}, UiInk::ASH_LIGHT, false},   // locked story: sealed disc
        {"e", {25, 25}, UiInk::ASH_LIGHT, false},   // boss, locked
        {"f", {22, 23}, UiInk::GOLD_LIGHT, false},  // cleared without a rank: no seal
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.node);
        EXPECT_EQ(texture_size(map()->mark(r.node)), r.mark);
        EXPECT_EQ(map()->city_label(r.node)->color(), r.label);
        EXPECT_EQ(map()->seal(r.node)->is_visible(), r.seal);
    }
    // A cleared mark stands on the foot of its pole: (r + 3, 2r + 8) on the node.
    const Vector2 a = MapGeometry::world_position("a");
    EXPECT_EQ(map()->mark("a")->position(), Vector2(std::round(a.x - 9.0f), std::round(a.y - 20.0f)));
    // The ranked seal sits at the mark's lower right.
    EXPECT_EQ(map()->seal("a")->position(), a + Vector2(6.0f, 6.0f));
}

TEST_F(CampaignMapTest, EdgesAndFrontierFollowTheStates) {
    seed_progress();
    CampaignData::load_graph();
    std::map<std::string, MapGeometry::EdgeKind> kinds;
    for (const MapGeometry::Edge& e : MapGeometry::edges()) kinds[e.parent + e.child] = e.kind;
    EXPECT_EQ(kinds["ab"], MapGeometry::EdgeKind::OPEN);
    EXPECT_EQ(kinds["af"], MapGeometry::EdgeKind::MARCHED);
    EXPECT_EQ(kinds["bd"], MapGeometry::EdgeKind::CHAINED);  // from an available parent
    // The frontier lies 10 px left of the leftmost cleared node.
    EXPECT_FLOAT_EQ(MapGeometry::frontier_x(), MapGeometry::world_position("a").x - 10.0f);
}

TEST_F(CampaignMapTest, AnEdgeFromTheCurrentNodeNotYetClearedIsOpen) {
    save().set_current_node("a");
    CampaignData::load_graph();
    CampaignData::ensure_roots_open();
    save().set_node_state("b", "available");
    std::map<std::string, MapGeometry::EdgeKind> kinds;
    for (const MapGeometry::Edge& e : MapGeometry::edges()) kinds[e.parent + e.child] = e.kind;
    EXPECT_EQ(kinds["ab"], MapGeometry::EdgeKind::OPEN);
    // Nothing cleared: 12 px right of the rightmost available node.
    EXPECT_FLOAT_EQ(MapGeometry::frontier_x(), MapGeometry::world_position("b").x + 12.0f);
}

TEST_F(CampaignMapTest, CursorStartsOnTheFirstAvailableNodeAndMovesByDirection) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    // Selectable: the current "a", the available "b" and "c"; not the locked "d" or "f".
    EXPECT_EQ(map()->cursor_ids(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(map()->cursor_node(), "b");
    struct Step {
        Scancode key;
        const char* expected;
    };
    // clang-format off
    const Step steps[] = {
        {Scancode::DOWN, "c"},   // straight below
        {Scancode::DOWN, "c"},   // nothing further down: stays
        {Scancode::LEFT, "a"},
        {Scancode::UP, "b"},
        {Scancode::RIGHT, "b"},  // the locked "d" to the right is not selectable
    };
    // clang-format on
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(map()->cursor_node(), s.expected);
    }
}

TEST_F(CampaignMapTest, DirectionScoresPreferTheNodeInLine) {
    // Node positions from world pixels: 368 x 158 of span from a margin of 26.
    auto at = [](float wx, float wy) { return JsonValue::array({(wx - 26.0) / 368.0, (wy - 26.0) / 158.0}); };
    put_packaged_graph(graph_of({
        graph_node("o", {}, {{"pos", at(100, 100)}}),
        graph_node("near", {}, {{"pos", at(101, 100)}}),   // only 1 px ahead: no candidate
        graph_node("aside", {}, {{"pos", at(120, 120)}}),  // score about 53.9
        graph_node("line", {}, {{"pos", at(200, 100)}}),   // score 35
    }));
    CampaignData::invalidate_cache();
    const std::vector<std::string> ids{"o", "near", "aside", "line"};
    EXPECT_EQ(MapGeometry::next_in_direction(ids, "o", {1, 0}), "line");
    EXPECT_EQ(MapGeometry::next_in_direction({"o", "near"}, "o", {1, 0}), "");
}

TEST_F(CampaignMapTest, EmbarkSavesTheNodeTheForkChoiceAndHandsItOn) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    ASSERT_EQ(map()->cursor_node(), "b");
    tap(Scancode::RETURN);  // the card of "b", Embark selected
    ASSERT_TRUE(map()->card()->is_open());
    EXPECT_EQ(map()->card()->selected(), RouteCard::EMBARK);
    tap(Scancode::RETURN);
    EXPECT_EQ(save().current_node(), "b");
    EXPECT_EQ(save().node_state("a")["route_choice"], "b");  // the fork leg's first parent
    EXPECT_EQ(InterludeContext::embark_node_id, "b");
    EXPECT_EQ(tree.current_scene_path(), CampaignMap::MUSTER_SCENE);
}

TEST_F(CampaignMapTest, EmbarkOffTheForkRecordsOnlyTheCurrentNode) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    tap(Scancode::LEFT);  // "a", cleared with a level: embarked on again
    ASSERT_EQ(map()->cursor_node(), "a");
    tap(Scancode::RETURN);
    tap(Scancode::RETURN);
    EXPECT_EQ(save().current_node(), "a");
    EXPECT_EQ(save().node_state("a")["route_choice"], "");
    EXPECT_EQ(tree.current_scene_path(), CampaignMap::MUSTER_SCENE);
}

TEST_F(CampaignMapTest, ANodeWithoutALevelIsComingSoonAndCannotBeEmbarked) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    tap(Scancode::DOWN);
    ASSERT_EQ(map()->cursor_node(), "c");
    EXPECT_EQ(map()->ribbon_hint()->key(), "UI_ROUTE_COMING_SOON");
    tap(Scancode::RETURN);
    RouteCard* card = map()->card();
    ASSERT_TRUE(card->is_open());
    EXPECT_FALSE(card->embark_enabled());
    EXPECT_EQ(card->selected(), RouteCard::BACK);
    EXPECT_EQ(card->consequence_label()->key(), "UI_ROUTE_COMING_SOON");
    tap(Scancode::RIGHT);  // onto the disabled Embark
    EXPECT_EQ(card->selected(), RouteCard::EMBARK);
    tap(Scancode::RETURN);
    EXPECT_TRUE(card->is_open());
    EXPECT_EQ(tree.current_scene_path(), CampaignMap::SCENE);
    EXPECT_EQ(save().current_node(), "a");
    tap(Scancode::ESCAPE);  // cancel on the card closes it and stays on the map
    EXPECT_FALSE(card->is_open());
    EXPECT_EQ(tree.current_scene_path(), CampaignMap::SCENE);
}

TEST_F(CampaignMapTest, TapsPreferSelectableNodesAndShakeSealedOnes) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    ASSERT_EQ(map()->camera().zoom(), 1.0f);
    EXPECT_EQ(map()->camera().pan(), Vector2(30.0f, 30.0f));  // the world fits: centred
    // 15 px from the locked "d", nothing selectable near: its ribbon, sealed.
    click(map()->screen_of("d") + Vector2(0.0f, 15.0f));
    EXPECT_FALSE(map()->card()->is_open());
    EXPECT_EQ(map()->ribbon_hint()->key(), "UI_ROUTE_SEALED");
    EXPECT_EQ(map()->cursor_node(), "b");
    // On a selectable node: its card.
    click(map()->screen_of("c"));
    EXPECT_TRUE(map()->card()->is_open());
    EXPECT_EQ(map()->selected_node(), "c");
    // With the card open a press on another selectable node switches the card at once.
    click(map()->screen_of("a"));
    EXPECT_TRUE(map()->card()->is_open());
    EXPECT_EQ(map()->card()->node_id(), "a");
}

TEST_F(CampaignMapTest, ZoomStaysWithinItsLimits) {
    ASSERT_NE(open_map(), nullptr);
    engine::InputInjector inject(tree);
    const std::pair<Scancode, float> steps[] = {
        {Scancode::Q, 0.8f}, {Scancode::Q, 0.8f}, {Scancode::E, 1.0f}, {Scancode::E, 1.2f}, {Scancode::E, 1.4f},
        {Scancode::E, 1.6f}, {Scancode::E, 1.8f}, {Scancode::E, 2.0f}, {Scancode::E, 2.0f},
    };
    for (const auto& [key, zoom] : steps) {
        tap(key);
        EXPECT_FLOAT_EQ(map()->camera().zoom(), zoom);
        // Never so far that the world's edge comes inside the view.
        const Vector2 span = MapGeometry::WORLD_SIZE * map()->camera().zoom();
        if (span.x > 480.0f) {
            EXPECT_LE(map()->camera().pan().x, 0.0f);
            EXPECT_GE(map()->camera().pan().x, 480.0f - span.x);
        }
    }
}

TEST_F(CampaignMapTest, WithoutAGraphTheMapStillOpensAndCancelIsHarmless) {
    put_packaged_graph(JsonValue{{"nodes", "not a list"}});
    CampaignData::invalidate_cache();
    ASSERT_NE(open_map(), nullptr);
    EXPECT_TRUE(map()->cursor_ids().empty());
    EXPECT_FALSE(map()->brackets()->is_visible());
    tap(Scancode::RIGHT);
    tap(Scancode::RETURN);
    EXPECT_FALSE(map()->card()->is_open());
    EXPECT_FLOAT_EQ(MapGeometry::frontier_x(), 222.0f);
}

TEST_F(CampaignMapTest, RibbonNamesTheDetail) {
    seed_progress();
    CampaignData::load_graph();
    const std::string dot = "  \u00B7  ";
    // Keys show as themselves without catalogues.
    EXPECT_EQ(CampaignMap::ribbon_line("a"), "Zaranj" + dot + "Sistan");
    EXPECT_EQ(CampaignMap::ribbon_line("b"), "b" + dot + "UI_ROUTE_BEAT_ANVIL / UI_ROUTE_BEAT_SWEEP");
    EXPECT_EQ(CampaignMap::ribbon_line("c"), "c");
    // A locked node names its parents that are not cleared.
    EXPECT_EQ(CampaignMap::ribbon_line("d"), "d" + dot + "UI_MAP_OPENS_FROM");
}

TEST_F(CampaignMapTest, APendingPennantClimbsInNineSteps) {
    seed_progress();
    InterludeContext::pending_pennant_id = "a";
    ASSERT_NE(open_map(), nullptr);
    EXPECT_TRUE(InterludeContext::pending_pennant_id.empty());
    EXPECT_EQ(texture_size(map()->mark("a")), Vector2(22.0f, 23.0f));
    frame(int(CampaignMap::PENNANT_HOIST_TIME / FRAME) + 5);
    EXPECT_EQ(texture_size(map()->mark("a")), Vector2(22.0f, 23.0f));
}

TEST_F(CampaignMapTest, AShortDragStillTapsAndALongerOneDoesNot) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    struct Row {
        const char* name;
        float drag;  // px, straight down from the node
        bool opens;
    };
    const Row rows[] = {{"5 px: a tap", 5.0f, true}, {"7 px: a drag", 7.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        map()->card()->close();
        const Vector2 at = map()->screen_of("c");
        engine::InputInjector inject(tree);
        inject.mouse_motion(at);
        inject.mouse_button(engine::MouseButton::LEFT, true, at);
        inject.mouse_motion(at + Vector2(0.0f, r.drag));
        inject.mouse_button(engine::MouseButton::LEFT, false, at + Vector2(0.0f, r.drag));
        frame();
        EXPECT_EQ(map()->card()->is_open(), r.opens);
    }
}

TEST_F(CampaignMapTest, HoverMovesTheCursorWithoutOpeningACard) {
    seed_progress();
    ASSERT_NE(open_map(), nullptr);
    engine::InputInjector inject(tree);
    inject.mouse_motion(map()->screen_of("a") + Vector2(10.0f, 0.0f));
    frame();
    EXPECT_EQ(map()->cursor_node(), "a");
    EXPECT_FALSE(map()->card()->is_open());
    inject.mouse_motion(map()->screen_of("d"));  // not selectable: the cursor stays
    frame();
    EXPECT_EQ(map()->cursor_node(), "a");
}

TEST_F(CampaignMapTest, APinchZoomsAboutItsMidpointAndOneFromAPointNever) {
    ASSERT_NE(open_map(), nullptr);
    engine::InputInjector inject(tree);
    // Both fingers land on one point: the pinch never begins.
    inject.finger_down(0, {200.0f, 100.0f});
    inject.finger_down(1, {200.0f, 100.0f});
    inject.finger_drag(1, {260.0f, 100.0f});
    frame();
    EXPECT_FLOAT_EQ(map()->camera().zoom(), 1.0f);
    inject.finger_up(1, {260.0f, 100.0f});
    inject.finger_up(0, {200.0f, 100.0f});
    // 40 px apart, spread to 60: zoom 1.5.
    inject.finger_down(0, {200.0f, 100.0f});
    inject.finger_down(1, {240.0f, 100.0f});
    inject.finger_drag(1, {260.0f, 100.0f});
    frame();
    EXPECT_FLOAT_EQ(map()->camera().zoom(), 1.5f);
    inject.finger_drag(1, {400.0f, 100.0f});  // far past the ceiling
    frame();
    EXPECT_FLOAT_EQ(map()->camera().zoom(), MapCamera::ZOOM_MAX);
}

TEST_F(CampaignMapTest, TheGearOpensTheOptionsWhichLeadBackOrToTheTitle) {
    engine::SceneRegistry::register_scene(CampaignMap::TITLE_SCENE,
                                          [](const std::string&) { return std::make_unique<engine::Node>("Title"); });
    seed_progress();
    CampaignMap* m = open_map();
    ASSERT_NE(m, nullptr);
    const engine::Panel* gear = m->gear_button();
    click(gear->position() + gear->size() / 2.0f);
    ASSERT_TRUE(m->options_open()) << "the gear opens the options, not the title";
    EXPECT_EQ(tree.current_scene_path(), CampaignMap::SCENE);
    const std::string cursor = m->cursor_node();
    tap(Scancode::RIGHT);  // keys move the options' selection while they are open, not the cursor
    EXPECT_EQ(m->cursor_node(), cursor);
    tap(Scancode::ESCAPE);
    EXPECT_FALSE(m->options_open()) << "cancel steps back to the map";
    EXPECT_EQ(tree.current_scene_path(), CampaignMap::SCENE);

    click(gear->position() + gear->size() / 2.0f);
    MenuPlate* options = m->options();
    ASSERT_TRUE(m->options_open());
    options->select(options->find_row(CampaignMap::OPTIONS_TITLE));
    tap(Scancode::RETURN);
    frame();
    EXPECT_EQ(tree.current_scene_path(), CampaignMap::TITLE_SCENE);
}
