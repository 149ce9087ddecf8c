/*
 * Builds tiny levels by hand and checks how the effects director in FxScene dresses them and
 * lights their zones. A Level adds tile layers, a seam, a goal stone or mud runs to the scene's
 * root, and one frame then lets the director find and dress them. The results are read from
 * dressing(), zones(), the viewport tint and the nodes added, which are told apart by glow radius
 * and animation name, so a change to those breaks the counts here. Zone tests are driven by
 * ambient_state events and by moving the player. Pieces must be laid before the first frame that
 * sees a tile layer, because dressing happens once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tile_layer.hpp"
#include "engine/render/viewport.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/zone_light.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/props/water_zone.hpp"
#include "engine/render/particles_2d.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "fx/fx_scene.hpp"

using engine::Color;
using engine::TileLayer;
using engine::Vector2;
using engine::Vector2i;
using P = JuicePreset;

namespace {

// The tile that tunnel lids are made of; the altar tests lay {2, 2} and {3, 2} instead.
constexpr Vector2i MUD{3, 0};

// The level's own pieces, as the root builds them after the director is set up.
struct Level {
    FxScene& s;
    TileLayer* gold = nullptr;
    TileLayer* cold = nullptr;

    // The order matters: ColdTiles becomes the last tile layer, and the tunnel test expects the
    // Dressing node right after it. Making a Level is also what lets the director dress at all, as
    // it waits for a tile layer.
    explicit Level(FxScene& scene) : s(scene) {
        gold = s.root->make_child<TileLayer>("GoldTiles");
        cold = s.root->make_child<TileLayer>("ColdTiles");
    }
    void mud_run(TileLayer* layer, int row, int first, int count) {
        for (int c = first; c < first + count; ++c) layer->set_cell({c, row}, MUD);
    }
    // The seam's position is read back from this polygon: edges at 3199 and 3201 give 3200.
    void fissure(float x) {
        auto* holder = s.root->make_child<engine::Node2D>("Fissure");
        auto* seg = holder->make_child<engine::Polygon2D>();
        seg->set_polygon({{x - 1, 0}, {x + 1, 0}, {x + 1, 24}, {x - 1, 24}});  // 2 px about the seam line
    }
    LedgerStone* goal(Vector2 at) {
        auto stone = LedgerStone::create();
        stone->set_position(at);
        return s.root->add_child(std::move(stone));
    }
    // The director dresses during a frame, so nothing is there to check until one has run.
    void dress() { s.run_for(FxScene::FRAME); }
};

// Counts direct children only, so strips nested deeper are not seen.
int strips_named(engine::Node* under, const std::string& animation) {
    int n = 0;
    for (engine::Node* c : under->children())
        if (auto* a = dynamic_cast<engine::AnimatedSprite2D*>(c); a && a->animation() == animation) ++n;
    return n;
}

// The radius serves as the kind of glow and is compared exactly. Tunnel torches and the win's wave
// both use 52, so a test with a tunnel could not pick out the wave this way.
std::vector<GlowLight*> glows_with_radius(FxScene& s, float radius) {
    std::vector<GlowLight*> out;
    for (GlowLight* g : s.bursts_of_type<GlowLight>())
        if (g->radius == radius) out.push_back(g);
    return out;
}

}  // namespace

TEST(FxDressing, FindsTunnelLidsRowByRow) {
    struct Row {
        const char* name;
        int ground_row;
        // The order differs from a Lid, which holds first column, row, count: the run {11, 5, 12}
        // is expected as {5, 11, 12}.
        std::vector<std::array<int, 3>> runs;  // row, first column, count
        std::vector<FxDressing::Lid> lids;
    };
    // A lid needs at least 12 unbroken columns in one row and must lie three or more rows above
    // the ground: with the ground at row 14, row 11 counts and row 12 does not. Rows are judged
    // one by one, so a thick band gives one lid for each row.
    const Row rows[] = {
        {"12 columns in row 11", 14, {{11, 5, 12}}, {{5, 11, 12}}},
        {"11 columns", 14, {{11, 5, 11}}, {}},
        {"a run in row 12", 14, {{12, 5, 12}}, {}},
        {"a band two rows thick", 14, {{10, 0, 12}, {11, 0, 12}}, {{0, 10, 12}, {0, 11, 12}}},
        {"a gap splits a run", 14, {{3, 0, 12}, {3, 13, 12}}, {{0, 3, 12}, {13, 3, 12}}},
        {"row 16 over a ground at row 19", 19, {{16, 5, 12}}, {{5, 16, 12}}},
        {"row 17 over a ground at row 19", 19, {{17, 5, 12}}, {}},
        {"row 11 over a ground at row 12", 12, {{11, 5, 12}}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // No scene is needed here, as the search reads only the layer and the ground row it is
        // given.
        TileLayer layer;
        for (const auto& run : r.runs)
            for (int c = run[1]; c < run[1] + run[2]; ++c) layer.set_cell({c, run[0]}, MUD);
        EXPECT_EQ(FxDressing::find_lids(layer, r.ground_row), r.lids);
    }
}

TEST(FxDressing, TunnelsGetTheirRectangleChannelRootsAndTorches) {
    struct Row {
        const char* name;
        int cols;
        int torches;
        int roots;
    };
    const Row rows[] = {{"12 columns", 12, 2, 4}, {"40 columns", 40, 4, 14}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FxScene s;
        Level level(s);
        level.mud_run(level.gold, 11, 10, r.cols);
        level.dress();
        ASSERT_TRUE(s.fx->dressing().is_dressed());
        ASSERT_EQ(s.fx->zones().tunnels().size(), 1u);
        const engine::Rect2 t = s.fx->zones().tunnels()[0];
        // Column 10 starts at 160 px and the space under row 11 at 12 × 16 = 192 px; two rows of
        // height take it down to 224.
        EXPECT_EQ(t.position, Vector2(160, 192));
        EXPECT_EQ(t.size, Vector2(16.0f * r.cols, 32));
        // The channel has one strip for each column of the lid.
        EXPECT_EQ(strips_named(s.fx->stage().bursts(), "run"), r.cols);
        auto* holder = s.root->find_child("Dressing", false);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->index_in_parent(), level.cold->index_in_parent() + 1) << "right after the last tile layer";
        EXPECT_EQ(strips_named(holder, "hang"), r.roots);
        auto torches = glows_with_radius(s, 52.0f);
        ASSERT_EQ(int(torches.size()), r.torches);
        if (r.cols == 12) {
            // The 192 px tunnel has its torches at a quarter and three quarters of its length, 48
            // and 144 px in, and 10 px below the lid.
            EXPECT_EQ(torches[0]->position(), Vector2(160 + 48, 202));
            EXPECT_EQ(torches[1]->position(), Vector2(160 + 144, 202));
        }
    }
}

TEST(FxDressing, WaitsForATileLayerAndDressesOnce) {
    FxScene s;
    s.run_for(0.05);
    EXPECT_FALSE(s.fx->dressing().is_dressed()) << "a level that failed to load is never dressed";
    Level level(s);
    level.gold->set_cell({4, 6}, {2, 2});
    level.dress();
    EXPECT_TRUE(s.fx->dressing().is_dressed());
    const size_t glows = s.bursts_of_type<GlowLight>().size();
    // An altar tile laid late: a second dressing would give it a glow and raise the count.
    level.cold->set_cell({8, 6}, {2, 2});
    s.run_for(0.05);
    EXPECT_EQ(s.bursts_of_type<GlowLight>().size(), glows) << "never dressed again";
}

TEST(FxDressing, AltarsBurnGoldBeforeTheSeamAndGreenBeyond) {
    FxScene s;
    Level level(s);
    level.gold->set_cell({4, 6}, {2, 2});
    level.cold->set_cell({30, 6}, {3, 2});
    level.dress();
    auto altars = glows_with_radius(s, 46.0f);
    ASSERT_EQ(altars.size(), 2u);
    // The middle of column 4 is 4 × 16 + 8 = 72, and the flame sits 9 px below the top of row 6,
    // at 96 + 9.
    EXPECT_EQ(altars[0]->position(), Vector2(72, 105));
    EXPECT_EQ(altars[0]->tint, UiInk::SAFFRON);
    EXPECT_EQ(altars[1]->tint, UiInk::GREEN);
}

TEST(FxDressing, TheSeamCracklesAndTheGoalGlows) {
    FxScene s;
    Level level(s);
    level.fissure(3200.0f);
    LedgerStone* stone = level.goal({4000, 180});
    level.dress();
    EXPECT_EQ(s.fx->dressing().seam_x(), 3200.0f);
    EXPECT_EQ(s.fx->dressing().stone_at(), Vector2(4000, 180));
    auto* fissure = s.root->find_child("Fissure", false);
    EXPECT_EQ(strips_named(fissure, "crackle"), 12);
    // The plain line is hidden once the strips stand in for it. It is still child 0, since it was
    // added before them, and the cast relies on that.
    EXPECT_FALSE(static_cast<engine::Polygon2D*>(fissure->child(0))->is_visible());
    EXPECT_NE(stone->find_child_of_type<GlowLight>(false), nullptr);

    // The win's wave runs from the goal back to the seam.
    s.bus().mission_won.emit();
    // This level has no tunnel, so the only glow of this radius is the wave. It starts 44 px above
    // the stone and covers the 800 px to the seam within 1.25 s.
    auto waves = glows_with_radius(s, 52.0f);
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0]->position(), Vector2(4000, 136));
    s.run_for(1.25);
    EXPECT_NEAR(waves[0]->position().x, 3200.0f, 1e-2f);
    EXPECT_EQ(s.count(P::GOLD_SPARKLE), 9);
}

TEST(FxZones, TheFirstAmbientKindBuildsWeatherQuietlyAndACrossingBeats) {
    FxScene s;
    s.add_player({100, 200});
    s.bus().ambient_state.emit("gold_wind");
    EXPECT_NE(s.fx->find_child("Weather", false), nullptr);
    // The first kind only sets the scene: no burst, flash or shake, since the player has crossed
    // nothing yet.
    EXPECT_TRUE(s.played.empty());
    EXPECT_EQ(s.juice().flash_left(), 0.0);
    EXPECT_EQ(s.juice().trauma(), 0.0f);
    // Long enough for the light's change to finish, so the colour can be compared exactly.
    s.run_for(0.85);
    EXPECT_EQ(s.fx->zones().zone_light()->color(), FxZones::ZONE_LIGHT_GOLD);

    s.bus().ambient_state.emit("gold_wind");
    EXPECT_TRUE(s.played.empty()) << "a repeat does nothing";

    s.bus().ambient_state.emit("cold_ash");
    EXPECT_EQ(s.presets(), std::vector<P>{P::UNWRITE_BURST});
    EXPECT_EQ(s.juice().flash_color(), UiInk::VIOLET.with_alpha(0.16f));
    EXPECT_GT(s.juice().drain_left(), 0.0);
    EXPECT_FLOAT_EQ(s.juice().trauma(), 0.22f);
    auto rings = glows_with_radius(s, 30.0f);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]->tint, UiInk::GREEN);
    s.run_for(0.9);
    EXPECT_EQ(s.fx->zones().zone_light()->color(), FxZones::ZONE_LIGHT_COLD);

    // The list of bursts keeps growing, so it is emptied to see those of the way back alone.
    s.played.clear();
    s.bus().ambient_state.emit("gold_wind");
    EXPECT_EQ(s.presets(), (std::vector<P>{P::GOLD_SPARKLE, P::SOUL_MOTES}));
}

TEST(FxZones, PlatesCrossFadeByThePlayersColumn) {
    // The current level is shared by the whole process. It is put back at the end, after the inner
    // block has destroyed the scene that used it.
    const auto saved = LevelLoader::current();
    LevelLoader::set_current(nullptr);  // the mission1 zone table
    {
        FxScene s;
        // The middle of column 111, the last one before the zone that begins at column 112.
        engine::Node2D* hero = s.add_player({111 * 16 + 8, 100});
        auto* background = s.root->make_child<engine::ParallaxBackground>();
        std::vector<engine::Sprite2D*> bases;
        for (const char* band : {"sky", "far", "mid"}) {
            auto* layer = background->make_child<engine::ParallaxLayer>();
            auto* plate = layer->make_child<engine::Sprite2D>();
            plate->set_texture(engine::Texture::load(std::string("assets/backgrounds/m1_") + band + ".png"));
            plate->set_centered(false);
            bases.push_back(plate);
        }
        Level level(s);
        level.dress();
        ASSERT_TRUE(s.fx->dressing().is_dressed());
        const auto base_texture = bases[1]->texture();
        EXPECT_EQ(bases[1]->region_rect().size.x, 4.0f * base_texture->size().x) << "plates are widened";
        // Four textures wide and moved one width to the left, the plate covers from one width
        // before its old place to three widths after it.
        EXPECT_EQ(bases[1]->position().x, -base_texture->size().x);
        s.run_for(0.1);
        EXPECT_EQ(s.fx->zones().zone_plates(), "m1");

        hero->set_position({112 * 16, 100});
        s.run_for(FxScene::FRAME);
        EXPECT_EQ(s.fx->zones().zone_plates(), "m1_gold");
        EXPECT_TRUE(s.fx->zones().is_zone_busy());
        hero->set_position({400 * 16, 100});  // crossed during the fade: acted on after it
        // This outlasts the fade to gold, so the base now holds the gold plate. The fade to the
        // shrine has already begun, which is why zone_plates() names the target while the base
        // still shows the zone before it.
        s.run_for(0.75);
        EXPECT_EQ(bases[1]->texture(), engine::Texture::load("assets/backgrounds/m1_gold_far.png"))
            << "the fade ended and handed its plate to the base";
        EXPECT_EQ(s.fx->zones().zone_plates(), "m1_shrine") << "a jump goes straight to the last zone passed";
        s.run_for(0.75);
        EXPECT_FALSE(s.fx->zones().is_zone_busy());
        EXPECT_EQ(bases[1]->texture(), engine::Texture::load("assets/backgrounds/m1_shrine_far.png"));
    }
    LevelLoader::set_current(saved);
}

TEST(FxZones, TunnelsDarkenTheWorldAndStandingStillWritesNothing) {
    FxScene s;
    engine::Node2D* hero = s.add_player({40, 100});
    Level level(s);
    level.mud_run(level.gold, 11, 0, 12);
    level.dress();
    // Inside the tunnel, which spans x 0 to 192 and y 192 to 224 under a lid in row 11.
    hero->set_position({100, 200});
    s.run_for(0.3);
    // After 0.3 of about 0.45 s the mix is two thirds.
    EXPECT_NEAR(s.fx->zones().tunnel_mix(), 0.66f, 0.03f);
    s.run_for(0.2);
    EXPECT_FLOAT_EQ(s.fx->zones().tunnel_mix(), 1.0f) << "about 0.45 s to enter";
    EXPECT_EQ(s.fx->zones().zone_light()->color(), FxZones::TUNNEL_LIGHT);
    engine::Viewport& view = s.tree.ext<engine::Viewport>();
    EXPECT_EQ(view.world_tint(), FxZones::TUNNEL_LIGHT);
    // White serves as a marker: a write by the zones while the player stands still would replace
    // it.
    view.set_world_tint(Color(1, 1, 1, 1));
    s.run_for(0.2);
    EXPECT_EQ(view.world_tint(), Color(1, 1, 1, 1)) << "no rewrite while the mix stands";
    hero->set_position({100, 224});  // the bottom edge is outside
    s.run_for(0.5);
    EXPECT_EQ(s.fx->zones().tunnel_mix(), 0.0f);
}

// A tunnel whose lid crosses the seam: the ambience turns cold while the player stands in it.
// The grade and the tunnel's darkness compose: the tunnel stays dark, and the cold light is
// there when the player comes out.
TEST(FxZones, TheZoneGradeAndTheTunnelDarknessCompose) {
    FxScene s;
    engine::Node2D* hero = s.add_player({40, 100});
    Level level(s);
    level.mud_run(level.gold, 11, 0, 12);
    level.dress();
    s.bus().ambient_state.emit("gold_wind");
    // Lets the change to gold finish outside the tunnel, so that the tint is the plain gold light
    // before the player goes in.
    s.run_for(1.0);
    engine::Viewport& view = s.tree.ext<engine::Viewport>();
    ASSERT_EQ(view.world_tint(), FxZones::ZONE_LIGHT_GOLD);
    hero->set_position({100, 200});
    s.run_for(0.6);
    ASSERT_EQ(view.world_tint(), FxZones::TUNNEL_LIGHT);

    s.bus().ambient_state.emit("cold_ash");
    // The samples cover a full second, longer than the change of light takes, so a single frame of
    // cold light leaking into the tunnel for a tenth of a second would show.
    for (int i = 0; i < 10; ++i) {
        s.run_for(0.1);
        EXPECT_EQ(view.world_tint(), FxZones::TUNNEL_LIGHT) << "during and after the grade, at " << i;
    }
    hero->set_position({100, 224});  // out of the tunnel
    s.run_for(0.25);
    const Color halfway = view.world_tint();
    // After 0.25 of about 0.45 s the tint is some 0.55 of the way from the tunnel's darkness to
    // the light outside. That light is already cold, so the change went on unseen while the player
    // was inside.
    EXPECT_NEAR(halfway.b, FxZones::TUNNEL_LIGHT.lerp(FxZones::ZONE_LIGHT_COLD, 0.55f).b, 0.03f);
    s.run_for(0.5);
    EXPECT_EQ(view.world_tint(), FxZones::ZONE_LIGHT_COLD);

    // Into the tunnel while the grade back to gold runs: the tunnel darkens the grade in progress.
    s.bus().ambient_state.emit("gold_wind");
    s.run_for(0.2);
    // Only 0.2 s into the change to gold, so the darkness must close over a light that is still
    // moving, and that light must have reached gold by the time the player leaves.
    hero->set_position({100, 200});
    s.run_for(1.2);
    EXPECT_EQ(view.world_tint(), FxZones::TUNNEL_LIGHT);
    hero->set_position({100, 224});
    s.run_for(0.6);
    EXPECT_EQ(view.world_tint(), FxZones::ZONE_LIGHT_GOLD);
}

TEST(FxDressing, WaterZonesAreDressedOnceWithSurfaceReedsAndGlints) {
    struct Row {
        const char* name;
        float width;
        int strips;
        int glints;
    };
    // The surface is laid in whole strips, rounded up: 100 px at 16 px each needs 7, and 8 px
    // still gets one. The reeds stay at 4 for both widths.
    const Row rows[] = {{"8 px wide", 8.0f, 1, 4}, {"100 px wide", 100.0f, 7, 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FxScene s;
        Level level(s);
        WaterZone* zone = WaterZone::build(s.root, {{320, 200}, {r.width, 24}});
        zone->add_to_group("water_zones");  // in the group and a child of the root: dressed once
        level.dress();
        int surface = 0, reeds = 0, glints = 0;
        for (engine::Node* c : s.fx->stage().bursts()->children()) {
            if (auto* a = dynamic_cast<engine::AnimatedSprite2D*>(c)) {
                surface += a->animation() == "idle";
                reeds += a->animation() == "sway";
                if (a->animation() == "idle") {
                    EXPECT_EQ(a->position().y, 198.0f) << "2 px above the water";
                }
            }
            // The glints are known by their height, 1 px above the water at y 200; emitters at
            // other heights are passed over.
            if (auto* e = dynamic_cast<engine::Particles2D*>(c); e && e->position().y == 199.0f) glints = e->amount();
        }
        EXPECT_EQ(surface, r.strips);
        EXPECT_EQ(reeds, 4);
        EXPECT_EQ(glints, r.glints);
    }
}
