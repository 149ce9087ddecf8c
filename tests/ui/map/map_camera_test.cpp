#include "src/ui/map/map_camera.hpp"

#include <gtest/gtest.h>

using engine::Vector2;

namespace {

// A view smaller than the world at every zoom, so that no clamp moves what the tests look at.
constexpr Vector2 VIEW{300.0f, 150.0f};
constexpr Vector2 MIDDLE{210.0f, 105.0f};  // world px, the middle of the world
constexpr double FRAME = 1.0 / 60.0;

}  // namespace

TEST(MapCamera, ZoomKeepsTheWorldPointUnderItsAnchor) {
    struct Row {
        const char* name;
        Vector2 anchor;  // screen px
        float step;
        float zoom;  // after three steps
    };
    const Row rows[] = {
        {"in about the middle", {150.0f, 75.0f}, MapCamera::ZOOM_STEP, 1.6f},
        {"in about a corner", {20.0f, 20.0f}, MapCamera::ZOOM_STEP, 1.6f},
        {"out, stopping at the floor", {150.0f, 75.0f}, -MapCamera::ZOOM_STEP, MapCamera::ZOOM_MIN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MapCamera camera;
        camera.look_at(MIDDLE, VIEW);
        const Vector2 under = (r.anchor - camera.pan()) / camera.zoom();
        for (int i = 0; i < 3; ++i) {
            camera.zoom_by(r.step, r.anchor, VIEW);
            EXPECT_NEAR(camera.screen_of(under).x, r.anchor.x, 1e-3f);
            EXPECT_NEAR(camera.screen_of(under).y, r.anchor.y, 1e-3f);
        }
        EXPECT_FLOAT_EQ(camera.zoom(), r.zoom);
    }
}

TEST(MapCamera, AGlideBringsANodeInsideTheMarginsAndADragStopsIt) {
    MapCamera camera;
    camera.look_at(MIDDLE, VIEW);
    const Vector2 start = camera.pan();
    // Already inside the margins: no glide.
    camera.glide_into_view(MIDDLE, VIEW);
    EXPECT_FALSE(camera.step(FRAME, VIEW));
    // 20 px from the left edge: glides until it stands 34 px in, then rests.
    const Vector2 near_edge{80.0f, 100.0f};
    ASSERT_FLOAT_EQ(camera.screen_of(near_edge).x, 20.0f);
    camera.glide_into_view(near_edge, VIEW);
    int frames = 0;
    while (camera.step(FRAME, VIEW)) ++frames;
    EXPECT_EQ(frames, int(MapCamera::PAN_TIME / FRAME) + 1);
    EXPECT_FLOAT_EQ(camera.screen_of(near_edge).x, 34.0f);
    EXPECT_FLOAT_EQ(camera.pan().y, start.y);
    // A drag takes the pan from a glide under way.
    camera.look_at(MIDDLE, VIEW);
    camera.glide_into_view(near_edge, VIEW);
    ASSERT_TRUE(camera.step(FRAME, VIEW));
    camera.drag_to(start, VIEW);
    EXPECT_FALSE(camera.step(FRAME, VIEW));
    EXPECT_EQ(camera.pan(), start);
}
