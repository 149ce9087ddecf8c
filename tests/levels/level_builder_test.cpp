/*
 * Checks how rows of level text become tile layers, solid rectangles, water and spawn points. Most
 * tests scan a tiny grid with a chosen seam column and look up single cells or whole lists in the
 * result. One builds real nodes under a scene tree, and the last cuts a tile image out of an
 * atlas. Cells are 16 pixels square, so expected positions are column and row times 16, plus an
 * anchor offset for spawns.
 */
#include <gtest/gtest.h>

#include "src/levels/level_builder.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tile_layer.hpp"

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;

namespace {
// An empty cell reads as (-1, -1), which is also what `cell` gives for an unknown name. Names
// compared against it must therefore be spelt exactly.
Vector2i at(const std::map<std::pair<int, int>, Vector2i>& layer, int x, int y) {
    auto it = layer.find({x, y});
    return it == layer.end() ? Vector2i{-1, -1} : it->second;
}
Vector2i C(const char* name) { return LevelBuilder::cell(name); }
}  // namespace

TEST(LevelBuilder, LegendHas53CharactersAnd32Cells) {
    int legal = 0;
    // Tries every byte value, so a character added to or dropped from the legend changes the sum.
    for (int c = 0; c < 256; ++c) legal += LevelBuilder::is_legal(static_cast<char>(c));
    EXPECT_EQ(legal, 53);
    EXPECT_EQ(LevelBuilder::MARKER_CHARS.size(), 33u);
    EXPECT_EQ(LevelBuilder::DECORATIVE_CHARS.size(), 13u);
    EXPECT_EQ(C("altar"), (Vector2i{1, 2}));
    EXPECT_EQ(C("mud_fill"), (Vector2i{3, 0}));
    EXPECT_EQ(C("water_edge"), (Vector2i{7, 3}));
    EXPECT_EQ(C("nope"), (Vector2i{-1, -1}));
}

TEST(LevelBuilder, RunsBecomeRectanglesAndPlatformEnds) {
    auto s = LevelBuilder::scan({"", "  ###  ==  "}, 100);
    // The "#" run covers columns 2 to 4 of row 1, giving x 32, y 16, width 48; the "=" run covers
    // 7 and 8, giving x 112, width 32.
    EXPECT_EQ(s.solids, (std::vector<Rect2>{{32, 16, 48, 16}, {112, 16, 32, 16}}));
    EXPECT_EQ(at(s.gold, 2, 1), C("marsh_top"));
    EXPECT_EQ(at(s.gold, 4, 1), C("marsh_top"));
    EXPECT_EQ(at(s.gold, 7, 1), C("plat_l"));
    EXPECT_EQ(at(s.gold, 8, 1), C("plat_r"));

    auto mixed = LevelBuilder::scan({"=-"}, 100);
    // The two characters join into one solid, but each is drawn as a single platform piece, since
    // neither has a neighbour of its own kind.
    EXPECT_EQ(mixed.solids, (std::vector<Rect2>{{0, 0, 32, 16}}));
    EXPECT_EQ(at(mixed.gold, 0, 0), C("plat_1"));
    EXPECT_EQ(at(mixed.gold, 1, 0), C("plat_1"));

    auto to_end = LevelBuilder::scan({" ##"}, 100);
    // A run that reaches the end of the row must still be closed and recorded.
    EXPECT_EQ(to_end.solids, (std::vector<Rect2>{{16, 0, 32, 16}}));
    // Runs are never merged across rows.
    auto block = LevelBuilder::scan({"##", "##", "##"}, 100);
    EXPECT_EQ(block.solids.size(), 3u);
    EXPECT_EQ(at(block.gold, 0, 0), C("marsh_top"));
    // Ground with ground above it is drawn as fill; only the uppermost row gets the marsh top.
    EXPECT_EQ(at(block.gold, 0, 1), C("ground_fill"));
}

TEST(LevelBuilder, SeamSplitsLayers) {
    // Columns from the seam onward are cold, so a seam at 0 leaves the gold layer empty and a seam
    // at the row's width leaves the cold one empty.
    auto all_cold = LevelBuilder::scan({"##"}, 0);
    EXPECT_TRUE(all_cold.gold.empty());
    EXPECT_EQ(all_cold.cold.size(), 2u);
    auto all_gold = LevelBuilder::scan({"##"}, 2);
    EXPECT_TRUE(all_gold.cold.empty());
    // A two-cell decoration just left of the seam draws both halves in the gold layer.
    auto v = LevelBuilder::scan({" V  "}, 2);
    EXPECT_EQ(at(v.gold, 1, 0), C("farav_l"));
    // Column 2 lies on the cold side, yet the right half follows the left one, so the decoration
    // is not split between layers.
    EXPECT_EQ(at(v.gold, 2, 0), C("farav_r"));
    EXPECT_TRUE(v.cold.empty());
}

TEST(LevelBuilder, WallsBehindMarkersFlamesWaterAndExtraCells) {
    auto q = LevelBuilder::scan({"wQQ"}, 100);
    // The marker itself draws no wall; it takes one from the "w" beside it. The second marker has
    // another marker on its left and stays empty, though both are recorded as captives.
    EXPECT_EQ(at(q.gold, 1, 0), C("wall"));
    EXPECT_EQ(at(q.gold, 2, 0), (Vector2i{-1, -1}));  // only the immediate left neighbour counts
    EXPECT_EQ(q.spawns.list("captives").size(), 2u);

    auto water = LevelBuilder::scan({"~~ #", "~~~~", "~~  "}, 100);
    EXPECT_EQ(at(water.gold, 0, 0), C("water_edge"));
    EXPECT_EQ(at(water.gold, 0, 1), C("water_edge"));  // under water
    EXPECT_EQ(at(water.gold, 3, 1), C("water"));       // under ground
    // Water is gathered per row like solids: the middle row's four cells give a width of 64, and
    // equal runs in neighbouring rows stay separate.
    EXPECT_EQ(water.spawns.water, (std::vector<Rect2>{{0, 0, 32, 16}, {0, 16, 64, 16}, {0, 32, 32, 16}}));

    auto altar = LevelBuilder::scan({"f"}, 100);
    EXPECT_EQ(at(altar.gold, 0, 0), C("altar"));
    EXPECT_EQ(at(altar.gold, 0, -1), C("flame_a"));  // above the grid

    // A wall right after "U" replaces its right half; a blank leaves it.
    auto u = LevelBuilder::scan({"Uw", "U "}, 100);
    EXPECT_EQ(at(u.gold, 1, 0), C("wall"));
    EXPECT_EQ(at(u.gold, 1, 1), C("lam_r"));
}

TEST(LevelBuilder, SpawnsInReadingOrderWithAnchors) {
    auto s = LevelBuilder::scan({" a P", "a 3P", "J   "}, 100);
    // Spawns are centred on the column: column 1 gives 16 + 8 = 24. The y is the top of the cell
    // for acolytes and its bottom for jails, so row 2 gives 48.
    EXPECT_EQ(s.spawns.list("acolytes"), (std::vector<Vector2>{{24, 0}, {8, 16}}));
    EXPECT_EQ(s.spawns.point("player"), (Vector2{56, 16}));              // the last "P" counts
    EXPECT_EQ(s.spawns.list("jails"), (std::vector<Vector2>{{8, 48}}));  // bottom anchor
    ASSERT_EQ(s.spawns.pickups.size(), 1u);
    // Pickups sit 4 pixels below the cell's top: row 1 gives 16 + 4 = 20.
    EXPECT_EQ(s.spawns.pickups[0].pos, (Vector2{40, 20}));
    EXPECT_EQ(s.spawns.pickups[0].kind, "spara");
    // Without a "P" the player point falls back to the origin.
    EXPECT_EQ(LevelBuilder::scan({" "}, 0).spawns.point("player"), (Vector2{0, 0}));
}

TEST(LevelBuilder, BuildAddsLayersThenTerrainInOrder) {
    engine::SceneTree tree;
    auto* root = tree.root()->make_child<engine::Node>("mission");
    // With the seam at 2, the wall in column 4 must land in the cold layer and the ground in
    // column 0 in the gold one. The child order checked below is part of what the builder
    // promises.
    auto spawns = LevelBuilder::build(root, {" P  w", "#####"}, nullptr, nullptr, 2);
    ASSERT_EQ(root->child_count(), 3);
    EXPECT_EQ(root->child(0)->name(), "GoldTiles");
    EXPECT_EQ(root->child(1)->name(), "ColdTiles");
    EXPECT_EQ(root->child(2)->name(), "Terrain");
    auto* gold = dynamic_cast<engine::TileLayer*>(root->child(0));
    auto* cold = dynamic_cast<engine::TileLayer*>(root->child(1));
    EXPECT_EQ(gold->cell_atlas_coords({0, 1}), LevelBuilder::cell("marsh_top"));
    EXPECT_EQ(cold->cell_atlas_coords({4, 0}), LevelBuilder::cell("wall"));
    EXPECT_FALSE(gold->has_cell({4, 0}));
    auto* terrain = dynamic_cast<engine::StaticBody2D*>(root->child(2));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->collision_layer(), 1u);
    EXPECT_EQ(spawns.point("player"), (Vector2{24, 0}));
}

TEST(LevelBuilder, TileTextureCutsTheNamedCell) {
    engine::Image atlas(128, 64);
    // Altar is cell (1, 2), so the pixel goes to (19, 37) in the atlas and must come back at (3,
    // 5) in the cut tile.
    atlas.set_pixel(16 * 1 + 3, 16 * 2 + 5, engine::Color(1, 0, 0, 1));  // inside `altar` (1, 2)
    engine::Texture tex(std::move(atlas));
    engine::Image altar = LevelBuilder::tile_texture(tex, "altar");
    EXPECT_EQ(altar.width(), 16);
    EXPECT_EQ(altar.get_pixel(3, 5), engine::Color(1, 0, 0, 1));
    // The same spot in another cell stays transparent, which shows that the cut follows the name.
    EXPECT_EQ(LevelBuilder::tile_texture(tex, "rosette").get_pixel(3, 5).a, 0.0f);
}
