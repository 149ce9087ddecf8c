#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "src/actors/player/pot_preview.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace {

using engine::Vector2;
using Op = PotPreview::DrawOp;

struct PreviewFixture {
    engine::SceneTree tree;
    engine::StaticBody2D* terrain = tree.root()->make_child<engine::StaticBody2D>("Terrain");
    PotPreview* preview = tree.root()->make_child<PotPreview>();
    void solid(engine::Rect2 r) {
        terrain->add_shape(engine::Shape2D::rectangle(r.size), r.center());
        tree.physics_step(1.0 / 60.0);  // the world sees the new shape
    }
};

size_t count(const std::vector<Op>& ops, Op::Kind kind) {
    size_t n = 0;
    for (const Op& op : ops) n += op.kind == kind ? 1 : 0;
    return n;
}

}  // namespace

TEST(PotPreview, ArcIntoANearWallLandsOnTheWall) {
    PreviewFixture f;
    f.solid({100, 0, 16, 100});               // a wall whose face is at x 100
    f.preview->show_arc({90, 50}, {240, 0});  // 4 px per step: the third step crosses the face
    ASSERT_TRUE(f.preview->is_active());
    EXPECT_TRUE(f.preview->is_visible());
    EXPECT_EQ(f.preview->points().size(), 2u);
    ASSERT_TRUE(f.preview->impact_point());
    EXPECT_FLOAT_EQ(f.preview->impact_point()->x, 100.0f);
    EXPECT_GT(f.preview->impact_point()->y, 50.0f);
    EXPECT_TRUE(f.preview->is_grounded());
    const auto ops = f.preview->draw_ops();
    // One dot (a shadow and a disc), then the marker: shadow, centre, ring, and the ground line.
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_EQ(ops[0].colour, UiInk::INK.with_alpha(0.7f));
    EXPECT_EQ(ops[1].colour, UiInk::PARCHMENT);
    EXPECT_EQ(ops[4].kind, Op::Kind::RING);
    EXPECT_EQ(ops[4].segments, 14);
    EXPECT_EQ(ops[5].kind, Op::Kind::LINE);
    EXPECT_FLOAT_EQ(ops[5].to.x - ops[5].at.x, 14.0f);
}

TEST(PotPreview, HighLobEndsInTheAirAtTheFuse) {
    PreviewFixture f;
    f.solid({-500, 400, 1000, 16});  // a floor too far below to reach in 1.6 s
    f.preview->show_arc({0, 0}, {40, -600});
    EXPECT_EQ(f.preview->points().size(), static_cast<size_t>(PotPreview::STEPS));
    EXPECT_FALSE(f.preview->is_grounded());
    EXPECT_EQ(*f.preview->impact_point(), f.preview->points().back());
    const auto ops = f.preview->draw_ops();
    EXPECT_EQ(count(ops, Op::Kind::LINE), 0u);
    EXPECT_EQ(count(ops, Op::Kind::DISC), 2u * 32u + 2u);  // every third of 96 points, then the marker
    // The dots fade along the arc.
    EXPECT_LT(ops[2 * 31 + 1].colour.a, ops[1].colour.a);
}

TEST(PotPreview, HideClearsAndShowsNothing) {
    PreviewFixture f;
    f.preview->show_arc({0, 0}, {100, -100});
    f.preview->hide_arc();
    EXPECT_FALSE(f.preview->is_active());
    EXPECT_FALSE(f.preview->is_visible());
    EXPECT_FALSE(f.preview->impact_point());
    EXPECT_TRUE(f.preview->points().empty());
    EXPECT_TRUE(f.preview->draw_ops().empty());
}
