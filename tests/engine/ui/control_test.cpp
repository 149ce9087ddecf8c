// Pointer presses on screens built in code: who hears a press, who consumes it, and what
// passes through.
#include "engine/ui/control.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_events.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"

using namespace engine;

namespace {

// Records the presses it hears into a shared log.
class Probe : public Control {
public:
    // The log is held by reference and shared by a test's probes, so the order of its names is the
    // order in which the controls heard a press.
    Probe(std::string name, std::vector<std::string>& log, Rect2 rect, MouseFilter filter) : Control(name), _log(log) {
        set_rect(rect);
        set_mouse_filter(filter);
    }
    Vector2 last;

protected:
    void _pointer_pressed(const PointerPress& press) override {
        _log.push_back(name());
        // Each press overwrites this, so it holds only the latest position.
        last = press.position;
    }

private:
    std::vector<std::string>& _log;
};

// A node that hears what controls left unhandled.
class Catcher : public Node {
public:
    int heard = 0;

protected:
    // Counts whatever event arrives here, not just presses, and leaves it unhandled.
    void _unhandled_input(InputEvent& event) override { ++heard; }
};

// Callers keep the result in a variable because dispatch marks the event itself as handled, and
// the tests read that mark afterwards.
InputEventMouseButton click(Vector2 at, MouseButton button = MouseButton::LEFT, bool pressed = true) {
    InputEventMouseButton e;
    e.button = button;
    e.pressed = pressed;
    e.position = at;
    return e;
}

}  // namespace

TEST(Control, TopmostControlTakesThePressAndStopConsumesIt) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* catcher = tree.root()->make_child<Catcher>();
    auto* back = tree.root()->make_child<Probe>("back", log, Rect2(0, 0, 200, 200), MouseFilter::STOP);
    // The child's rectangle is relative to its parent. With the parent at the origin, a click at
    // (60, 70) minus (50, 50) gives the local (10, 20) checked below.
    auto* front = back->make_child<Probe>("front", log, Rect2(50, 50, 40, 40), MouseFilter::STOP);

    auto e = click({60, 70});
    tree.dispatch_input(e);
    EXPECT_EQ(log, std::vector<std::string>{"front"});
    EXPECT_EQ(front->last, Vector2(10, 20));  // in its own coordinates
    EXPECT_TRUE(e.is_handled());
    EXPECT_EQ(catcher->heard, 0);

    log.clear();
    // Outside the child, which ends at 90 on both axes, but inside the parent, which ends at 200.
    auto outside = click({150, 150});
    tree.dispatch_input(outside);
    EXPECT_EQ(log, std::vector<std::string>{"back"});

    log.clear();
    auto release = click({60, 70}, MouseButton::LEFT, false);
    auto wheel = click({60, 70}, MouseButton::WHEEL_UP);
    tree.dispatch_input(release);
    tree.dispatch_input(wheel);
    EXPECT_TRUE(log.empty()) << "releases and wheel notches are no presses";
}

TEST(Control, PassHandsThePressToParentsIgnoreIsSkipped) {
    struct Row {
        const char* name;
        MouseFilter child, parent;
        std::vector<std::string> heard;
        bool handled;
    };
    // The names are in hearing order: a press climbs from child to parent. It counts as handled
    // only when a STOP control hears it; two PASS controls both hear it and it still goes on to
    // unhandled input.
    const Row rows[] = {
        {"pass then stop", MouseFilter::PASS, MouseFilter::STOP, {"child", "parent"}, true},
        {"pass then pass", MouseFilter::PASS, MouseFilter::PASS, {"child", "parent"}, false},
        {"ignored child", MouseFilter::IGNORE, MouseFilter::STOP, {"parent"}, true},
        {"all ignored", MouseFilter::IGNORE, MouseFilter::IGNORE, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SceneTree tree;
        std::vector<std::string> log;
        auto* catcher = tree.root()->make_child<Catcher>();
        // A sibling underneath never hears a press that landed on the parent's chain.
        tree.root()->make_child<Probe>("under", log, Rect2(0, 0, 300, 300), MouseFilter::PASS);
        // Added after "under", so it lies on top. It spans 10 to 110 and its child 10 to 60 on
        // screen, so the click at (20, 20) is over all three probes.
        auto* parent = tree.root()->make_child<Probe>("parent", log, Rect2(10, 10, 100, 100), r.parent);
        parent->make_child<Probe>("child", log, Rect2(0, 0, 50, 50), r.child);
        auto e = click({20, 20});
        tree.dispatch_input(e);
        // With the whole chain ignoring the pointer, the press falls to the sibling beneath. That
        // one is PASS, so it logs its name but leaves the event unhandled, and the catcher still
        // counts it.
        if (r.heard.empty())
            EXPECT_EQ(log, std::vector<std::string>{"under"});
        else
            EXPECT_EQ(log, r.heard);
        EXPECT_EQ(e.is_handled(), r.handled);
        EXPECT_EQ(catcher->heard, r.handled ? 0 : 1);
    }
}

TEST(Control, TouchesPressToo) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* button = tree.root()->make_child<Probe>("button", log, Rect2(0, 0, 50, 50), MouseFilter::STOP);
    PointerPress seen;
    // The handler copies the press out, so its fields can be checked after dispatch has returned.
    button->pressed.connect([&](const PointerPress& p) { seen = p; });
    InputEventTouch t;
    t.pressed = true;
    // A nonzero index, so the check on the finger below cannot pass on a default of zero.
    t.index = 2;
    t.position = {5, 5};
    tree.dispatch_input(t);
    EXPECT_TRUE(t.is_handled());
    EXPECT_TRUE(seen.touch);
    EXPECT_EQ(seen.finger, 2);
}

TEST(Control, HigherCanvasLayerAndHiddenControls) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* hud = tree.root()->make_child<CanvasLayer>();
    // The layer number outranks tree order: this layer comes first in the tree but wins with 5
    // against 1.
    hud->set_layer(5);
    hud->make_child<Probe>("hud", log, Rect2(0, 0, 100, 100), MouseFilter::STOP);
    auto* low = tree.root()->make_child<CanvasLayer>();
    low->set_layer(1);
    low->make_child<Probe>("low", log, Rect2(0, 0, 100, 100), MouseFilter::STOP);  // later in the tree, beneath
    // Last in the tree and covering the same area, yet hiding it takes it out of the search, as
    // hiding a whole layer does below.
    auto* hidden = tree.root()->make_child<Probe>("hidden", log, Rect2(0, 0, 100, 100), MouseFilter::STOP);
    hidden->hide();
    EXPECT_EQ(Control::control_at(tree.root(), {10, 10})->name(), "hud");
    hud->set_visible(false);
    EXPECT_EQ(Control::control_at(tree.root(), {10, 10})->name(), "low");
}

TEST(Control, FullScreenColourLetsPressesThrough) {
    SceneTree tree;
    std::vector<std::string> log;
    tree.root()->make_child<Probe>("plate", log, Rect2(100, 100, 50, 50), MouseFilter::STOP);
    // Added after the plate, so it lies over it. No mouse filter is set here: the test relies on
    // the one a ColorRect starts with.
    auto* shade = tree.root()->make_child<ColorRect>(Color(0, 0, 0, 0.78f));
    shade->set_fill_screen(true);
    // The size is already that of the visible area, without a tree step in between.
    EXPECT_EQ(shade->size(), Vector2(480, 270));
    auto e = click({110, 110});
    tree.dispatch_input(e);
    EXPECT_EQ(log, std::vector<std::string>{"plate"});
}

TEST(TextureRect, PlacesTheTextureByStretchMode) {
    struct Row {
        const char* name;
        StretchMode mode;
        Rect2 rect, source;
    };
    const Vector2 texture{40, 20}, box{30, 30};
    // KEEP leaves the texture at 40x20 even though the box is only 30 wide, and SCALE gives up the
    // proportions. COVER takes the larger of 30/40 and 30/20, so 30/1.5 = 20 source pixels show
    // each way, starting at (40 - 20) / 2 = 10.
    const Row rows[] = {
        {"keep", StretchMode::KEEP, Rect2(0, 0, 40, 20), Rect2(0, 0, 40, 20)},
        {"scale", StretchMode::SCALE, Rect2(0, 0, 30, 30), Rect2(0, 0, 40, 20)},
        {"cover", StretchMode::COVER, Rect2(0, 0, 30, 30), Rect2(10, 0, 20, 20)},  // 1.5x: the middle 20 of 40
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TexturePlacement p = TextureRect::place(r.mode, texture, box);
        EXPECT_EQ(p.rect, r.rect);
        EXPECT_EQ(p.source, r.source);
    }
}

TEST(StyleBoxFlat, UnevenBordersAndRoundedCornersWithoutAntialiasing) {
    StyleBoxFlat s;
    s.bg_color = Color::hex(0x202020);
    s.border_color = Color::hex(0xD0A040);
    // The order is left, top, right, bottom, as the pixel checks below show.
    s.border = {1, 3, 2, 0};
    // The first radius is the top left corner; the other three stay square.
    s.radius = {6, 0, 0, 0};
    const Image image = s.rasterize({20, 12}, 1.0f);
    ASSERT_EQ(image.width(), 20);
    // Red is the highest byte and alpha the lowest, so the trailing FF means opaque.
    const uint32_t border = 0xD0A040FF, fill = 0x202020FF;
    EXPECT_EQ(image.get_rgba8(0, 0), 0u) << "rounded corner is empty";
    EXPECT_EQ(image.get_rgba8(19, 0), border) << "square corner";
    EXPECT_EQ(image.get_rgba8(10, 2), border);  // top border 3 px
    EXPECT_EQ(image.get_rgba8(10, 3), fill);
    EXPECT_EQ(image.get_rgba8(0, 8), border);  // left 1 px
    EXPECT_EQ(image.get_rgba8(1, 8), fill);
    EXPECT_EQ(image.get_rgba8(18, 8), border);  // right 2 px
    EXPECT_EQ(image.get_rgba8(17, 8), fill);
    EXPECT_EQ(image.get_rgba8(10, 11), fill);  // no bottom border
    // Each pixel must be empty, border or fill, which rules out partly transparent pixels along
    // the curve.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            uint32_t p = image.get_rgba8(x, y);
            EXPECT_TRUE(p == 0 || p == border || p == fill) << "blended pixel at " << x << "," << y;
        }
    // At window scale 3 every length triples.
    const Image big = s.rasterize({20, 12}, 3.0f);
    EXPECT_EQ(big.width(), 60);
    // The 3 px top border becomes 9 rows, 0 to 8, so row 8 is its last and row 9 the first of the
    // fill.
    EXPECT_EQ(big.get_rgba8(30, 8), border);
    EXPECT_EQ(big.get_rgba8(30, 9), fill);
}

TEST(StyleBoxFlat, ShadowSpreadsAroundAndBelow) {
    StyleBoxFlat s;
    s.shadow_color = Color(0, 0, 0, 0.55f);
    s.shadow_size = 3;
    s.shadow_offset = {0, 1};
    Vector2i origin;
    const Image image = s.rasterize({10, 10}, 1.0f, &origin);
    // The origin is where the panel's own top left corner lies in the larger image: the spread
    // minus the offset, (3 - 0, 3 - 1).
    EXPECT_EQ(origin, (Vector2i{3, 2}));
    // 10 + 2 * 3 = 16 each way. The offset moves the shadow within the image without enlarging it.
    EXPECT_EQ(image.width(), 16);
    EXPECT_EQ(image.height(), 16);
    // The panel covers rows 2 to 11, so row 12 is the first below it and can only hold shadow.
    EXPECT_GT(image.get_pixel(origin.x + 5, origin.y + 10).a, 0.1f);  // under the panel's bottom edge
    EXPECT_EQ(image.get_pixel(0, 0).a, 0.0f);
    StyleBoxFlat copy = s;
    copy.shadow_size = 0;
    EXPECT_FALSE(copy == s);  // an independent value
}

TEST(Control, DrawsAgainWhenTheWindowScaleChanges) {
    SceneTree tree;
    auto* panel = tree.root()->make_child<Panel>();
    panel->set_size({20, 20});
    tree.step(1.0 / 60.0);
    // Clears the request left from creating and sizing the panel, so the final check can only see
    // one raised by the new scale.
    panel->clear_redraw();
    // Twice 480x270 on both axes, so no control changes size and a redraw cannot be put down to a
    // resize.
    tree.ext<Viewport>().set_window_size({960, 540});  // same shape, scale 2: the visible area stays
    tree.step(1.0 / 60.0);
    EXPECT_TRUE(panel->needs_redraw());
}
