// The allies (the shepherd's dog and the lion Zhiyan), the scythed chariot and the six
// civilians freed from the jails.
#include <cmath>

#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/registry.hpp"

namespace art {

namespace {

constexpr float PI = engine::PI;
// Feet lines (the first row below the soles) of the allies' frames.
constexpr int SHEPHERD_FEET = 24, ZHIYAN_FEET = 28;

// A four-legged runner. Legs swing in a gallop: the fore pair and the hind pair half a cycle
// apart, each pair slightly split so four legs read.
struct Beast {
    V body;        // centre of the barrel
    float rx, ry;  // barrel half-size
    V head;        // centre of the head
    float head_r;
    float leg;     // leg length (hip to sole)
    float ground;  // first row below the soles
    // The darker ramp colours one leg of each pair and the ear, which sets them apart from the
    // body.
    Ramp coat, dark_coat, mane;
    // Besides the ruff around the head, this adds a tuft to the tip of the tail.
    bool has_mane = false;
    float snout = 2.5f;      // muzzle length past the head
    bool neck_mane = false;  // a horse's crest of mane
};

// Paints from back to front: legs, tail, barrel, neck, mane, then head, each covering the joint of
// the part before. The single outline at the end runs round the joined shape, so the parts read as
// one animal.
void draw_beast(Sketch& s, const Beast& b, float phase, float open_mouth, float tail_lift) {
    V shoulder = b.body + V{b.rx * 0.6f, 1.0f};
    V hip = b.body + V{-b.rx * 0.65f, 0.0f};
    auto legs = [&](V at, float ph, bool far) {
        for (int k = 0; k < 2; ++k) {
            float q = ph + (k == 0 ? 0.0f : 0.5f);
            float swing = 0.75f * std::sin(q);
            V knee = limb_end(at, swing, b.leg * 0.5f);
            // The lower leg folds back only while the cosine is positive, by at most 0.5 radians;
            // for the rest of the cycle the leg is straight.
            float lower = swing - 0.5f * std::max(0.0f, std::cos(q)) * (far ? 1.0f : 0.8f);
            V foot = limb_end(knee, lower, b.leg * 0.5f);
            // Both calls below pass far as true, so the first leg of each pair gets the dark coat
            // and the second, drawn over it, the normal one.
            Ramp r = (k == 0) == far ? b.dark_coat : b.coat;
            s.shade(s.capsule(at + V{0, -1.0f}, knee, 2.0f, 1.5f) | s.capsule(knee, foot, 1.4f, 1.2f), r, 9);
            s.fill(s.capsule(foot, foot + V{1.5f, 0}, 1.0f), r.dark);
        }
    };
    legs(hip, phase + PI, true);
    legs(shoulder, phase, true);
    // Tail.
    V root = hip + V{-2.0f, -2.0f};
    // Negative y points up, so a larger tail_lift raises the tail. With a lift of 1 the tip ends
    // 6.5 above the root.
    V mid = root + V{-4.0f, -2.0f - tail_lift};
    V tip = mid + V{-3.0f, -2.0f - tail_lift * 1.5f};
    s.shade(s.capsule(root, mid, 1.3f, 1.0f) | s.capsule(mid, tip, 1.0f, 0.8f), b.coat, 9);
    if (b.has_mane) s.shade(s.ellipse(tip, 1.8f, 1.8f), b.mane, 9);
    Mask barrel = s.ellipse(b.body, b.rx, b.ry);
    s.shade(barrel, b.coat, 5);
    // Neck and head.
    V neck_top = b.head + V{-b.head_r * 0.4f, 1.0f};
    s.shade(s.capsule(shoulder + V{1, -2}, neck_top, b.ry * 0.8f, b.head_r * 0.7f), b.coat, 9);
    if (b.has_mane) s.shade(s.ellipse(b.head + V{-2.0f, 1.0f}, b.head_r + 2.5f, b.head_r + 3.0f), b.mane, 9);
    Mask head = s.ellipse(b.head, b.head_r, b.head_r * 0.9f);
    // The last term lowers a muzzle longer than the default 2.5: at 5.0 its end drops by 1.5. The
    // nostril pixel below uses the same term, and the two must be changed together.
    Mask snout =
        s.capsule(b.head + V{1, 1}, b.head + V{b.head_r + b.snout, 1.5f + open_mouth * 0.5f + (b.snout - 2.5f) * 0.6f},
                  b.head_r * 0.5f);
    // The jaw drops by 2 per unit of open_mouth and the snout by 0.5, so the gap widens as the
    // value grows.
    Mask jaw = s.capsule(b.head + V{0, 2.0f}, b.head + V{b.head_r + 1.5f, 2.5f + open_mouth * 2.0f}, b.head_r * 0.3f);
    s.shade(head | snout | jaw, b.coat, 9);
    // The test is strict: the chariot horse passes exactly 0.2 and shows no red, while the dog at
    // 0.3 does.
    if (open_mouth > 0.2f)
        s.line(b.head + V{1.5f, 2.2f}, b.head + V{b.head_r + 2.0f, 2.4f + open_mouth}, UiInk::OXBLOOD);
    Mask ear = s.poly({b.head + V{-2.5f, -1.5f}, b.head + V{-1.0f, -b.head_r - 2.5f}, b.head + V{0.8f, -1.5f}});
    s.shade(ear, b.dark_coat, 9);
    s.px(int(b.head.x + b.head_r * 0.3f), int(b.head.y - 0.5f), UiInk::INK);
    s.px(int(b.head.x + b.head_r + b.snout), int(b.head.y + 1.0f + (b.snout - 2.5f) * 0.6f), UiInk::INK);
    if (b.neck_mane) s.shade(s.capsule(shoulder + V{-1, -4}, b.head + V{-2.5f, -1.5f}, 1.2f, 0.9f), b.mane, 9);
    s.outline(UiInk::INK);
    (void)b.ground;
}

// The values fill Beast in the order its fields are declared, so reordering the struct would
// silently change the animal. The snout and the neck mane keep their defaults.
Beast dog() {
    // clang-format off
    return {{17, 13}, 9.5f, 4.2f, {29, 8}, 3.4f, 10.0f, 24.0f,
            {UiInk::LEATHER, UiInk::MUDBRICK, UiInk::ENV_DAWN, UiInk::GOLD_LIGHT},
            {UiInk::OXBLOOD, UiInk::LEATHER, UiInk::MUDBRICK, UiInk::ENV_DAWN},
            ramps::LEATHER, false};
    // clang-format on
}

Beast lion() {
    // clang-format off
    return {{19, 15}, 12.0f, 5.5f, {33, 10}, 4.0f, 12.0f, 28.0f,
            {UiInk::LEATHER, UiInk::SAFFRON, UiInk::GOLD, UiInk::GOLD_LIGHT},
            {UiInk::OXBLOOD, UiInk::LEATHER, UiInk::SAFFRON, UiInk::GOLD},
            {UiInk::INK, UiInk::OXBLOOD, UiInk::LEATHER, UiInk::SAFFRON}, true};
    // clang-format on
}

void paint_dog(Image& f, int i) {
    Sketch s(f);
    Beast b = dog();
    // Odd frames lift the body and head one pixel. The row given to settle at the end rises by the
    // same pixel, which keeps the bob in the finished strip.
    float bob = (i % 2 == 0) ? 0.0f : -1.0f;
    b.body.y += bob;
    b.head.y += bob;
    draw_beast(s, b, 2.0f * PI * float(i) / 4.0f, 0.3f, 1.0f);
    // A crimson collar.
    s.line(b.head + V{-3.5f, 2.0f}, b.head + V{-2.0f, 4.0f}, UiInk::CRIMSON);
    settle(f, SHEPHERD_FEET - 1 - (i % 2));
}

// The branches only adjust the lion's shape and the numbers handed to draw_beast. Any name other
// than "run" or "attack" gives the roar.
void paint_lion(Image& f, const char* anim, int i) {
    Sketch s(f);
    Beast b = lion();
    std::string_view a(anim);
    float mouth = 0.0f, tail = 0.5f, phase = 2.0f * PI * float(i) / 4.0f;
    if (a == "run") {
        float bob = (i % 2 == 0) ? 0.0f : -1.0f;
        b.body.y += bob;
        b.head.y += bob;
    } else if (a == "attack") {
        // The pounce: body stretched, jaws wide, forepaws reaching.
        b.head += V{2.0f + float(i) * 2.0f, -1.0f - float(i)};
        // The head moves further than the body, by 2 and then 4 pixels against 1, so the neck
        // stretches as the pounce goes on.
        b.body += V{1.0f, -1.0f};
        mouth = 1.2f + float(i) * 0.5f;
        phase = i == 0 ? 0.3f : 1.4f;
        tail = 2.0f;
    } else {  // the roar that calls the hero
        b.head += V{0.0f, -2.0f - float(i)};
        mouth = 1.0f + float(i);
        phase = 0.0f;
        tail = 1.0f + float(i);
    }
    draw_beast(s, b, phase, mouth, tail);
    // The pounce is left where it was drawn, since settling it would pull the leap back to the
    // ground line.
    if (a != "attack") settle(f, ZHIYAN_FEET - 1 - (a == "run" ? i % 2 : 0));
}

// The scythed chariot: a lapis car on a spoked wheel with a blade at the hub, drawn by a
// white horse in gold harness.
void paint_chariot(Image& f, bool wreck, int i) {
    Sketch s(f);
    V hub{38.0f, 33.0f};
    // Each frame turns the wheel by 22.5 degrees. The four lines through the hub stand 45 degrees
    // apart, so the wheel alternates between two layouts and the four-frame loop closes.
    float spin = float(i) * PI / 8.0f;
    if (!wreck) {
        // The horse first: it stands in front, drawn under the pole.
        // clang-format off
        Beast h{{75, 21}, 11.0f, 5.0f, {90, 9}, 3.2f, 14.0f, 44.0f,
                {UiInk::ASH, UiInk::ASH_LIGHT, UiInk::BONE, UiInk::PARCHMENT},
                {UiInk::ASH_DEEP, UiInk::ASH, UiInk::ASH_LIGHT, UiInk::BONE},
                {UiInk::INK, UiInk::INK, UiInk::ASH_DEEP, UiInk::ASH}, false, 5.0f, true};
        // clang-format on
        float bob = (i % 2 == 0) ? 0.0f : -1.0f;
        // The horse bobs but the car does not; the pole ends at the horse's body, so it follows
        // the movement.
        h.body.y += bob;
        h.head.y += bob;
        draw_beast(s, h, 2.0f * PI * float(i) / 4.0f, 0.2f, 1.0f);
        s.fill(s.capsule(h.head + V{-2.5f, -3.5f}, h.head + V{-5.5f, -7.0f}, 1.2f), UiInk::CRIMSON);  // plume
        s.line(h.body + V{-8.0f, -2.0f}, h.body + V{6.0f, -3.0f}, UiInk::GOLD);                       // harness
        s.line({54.0f, 28.0f}, h.body + V{-9.0f, 2.0f}, UiInk::LEATHER);                              // pole
    }
    // The car gets an image of its own, so its outline ignores the horse and the wreck frames can
    // cut pieces out of it.
    Image car_img(f.width(), f.height());
    Sketch c(car_img);
    Mask car = c.poly({{24, 14}, {52, 14}, {56, 20}, {54, 30}, {26, 30}});
    Mask rim = c.box(23, 12, 31, 3);
    c.shade(car, ramps::LAPIS, 5);
    c.shade(rim, ramps::GOLDWORK, 9);
    for (int x = 28; x < 52; x += 6) c.px(x, 22, UiInk::GOLD);
    // Wheel with its spokes, and the scythe blade turning at the hub.
    UiInk::ring(car_img, hub.x, hub.y, 10.5f, 2.0f, UiInk::LEATHER);
    UiInk::ring(car_img, hub.x, hub.y, 10.5f, 0.8f, UiInk::SKIN_SHADE);
    for (int k = 0; k < 4; ++k) {
        float a = spin + float(k) * PI / 4.0f;
        V d{std::cos(a) * 9.0f, std::sin(a) * 9.0f};
        c.line(hub - d, hub + d, UiInk::LEATHER);
    }
    c.fill(c.ellipse(hub, 2.0f, 2.0f), UiInk::GOLD);
    // The blade's points are measured from the hub without using spin, so it holds its place while
    // the spokes turn.
    Mask blade = c.poly({hub + V{-1, -1}, hub + V{-22, 1}, hub + V{-24, 4}, hub + V{-1, 2}});
    c.shade(blade, ramps::STEEL, 9);
    c.outline(UiInk::INK);
    if (!wreck) {
        f.blend(car_img, 0, 0);
        return;
    }
    // The wreck: the car cracks and tips, then flies apart, then lies in pieces.
    if (i == 0) {
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                uint32_t v = car_img.get_rgba8(x, y);
                // Shears the car so that its right side drops: column 24 stays, column 56 falls 4
                // rows. Integer division rounds towards zero, so columns 17 to 31 do not move at
                // all. The clamp below stops pixels at row 43.
                int ny = y + (x - 24) / 8;
                if (v & 0xFF) f.set_rgba8(x, std::min(ny, 43), v);
            }
        s.line({36, 14}, {42, 30}, UiInk::INK);
        return;
    }
    // Adding the frame index to the seed gives the two later frames different scraps.
    Rng g(uint32_t(200 + i));
    float spread = i == 1 ? 10.0f : 0.0f;
    for (int k = 0; k < 9; ++k) {
        int sx = g.irange(22, 56), sy = g.irange(12, 40);
        int w = g.irange(4, 9), h = g.irange(3, 6);
        // In frame 1 the scraps fly up to 16 pixels sideways and 2 to 10 upwards. In frame 2 the
        // spread is zero and they are only dropped.
        float dx = g.range(-1, 1) * spread * 1.6f, dy = (i == 1 ? -g.range(2, 10) : 0.0f);
        // Subtracting the scrap's height puts its bottom row at 42 or slightly above, so tall and
        // short pieces lie on the same ground.
        int ty = i == 2 ? 43 - h - g.irange(0, 2) : sy + int(dy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t v = car_img.get_rgba8(sx + x, sy + y);
                if (v & 0xFF) f.set_rgba8(sx + x + int(dx), ty + y, v);
            }
    }
    // Smoke over the wreck.
    for (int k = 0; k < 5; ++k) {
        V at{40.0f + g.range(-16, 16), (i == 1 ? 18.0f : 30.0f) + g.range(-6, 6)};
        s.fill(s.ellipse(at, g.range(3, 6), g.range(2, 4)), k % 2 ? UiInk::ASH : UiInk::ASH_LIGHT);
    }
}

// The civilians: townsfolk of six crafts, each in the colour its token uses.
struct Craft {
    const char* name;
    Ramp robe;
    Headgear headgear;
    Held held;
    bool braid;
};
const Craft CRAFTS[] = {
    {"dancer", ramps::CRIMSON, Headgear::FILLET, Held::SCARF, true},
    {"musician", ramps::LEATHER, Headgear::TURBAN, Held::LUTE, false},
    {"poet",
     {UiInk::MUDBRICK, UiInk::ENV_DAWN, UiInk::GOLD_LIGHT, UiInk::PARCHMENT},
     Headgear::TURBAN,
     Held::SCROLL,
     false},
    {"painter", ramps::TURQ, Headgear::CAP, Held::BRUSH, false},
    {"singer", ramps::LAPIS, Headgear::FILLET, Held::NONE, true},
    {"acrobat", ramps::GOLDWORK, Headgear::NONE, Held::HOOP, false},
};

Look civilian_look(const Craft& c) {
    Look l;
    l.scale = 0.68f;
    l.skin = ramps::SKIN;
    l.robe = c.robe;
    l.trousers = ramps::LEATHER;
    l.boots = ramps::LEATHER;
    l.trim = ramps::GOLDWORK;
    l.hair = ramps::HAIR;
    // The prop decides the gear colour: gold for the scarf, crimson for the brush, parchment
    // otherwise. The lute then replaces that default with leather on the next line.
    l.gear = c.held == Held::SCARF ? ramps::GOLDWORK : (c.held == Held::BRUSH ? ramps::CRIMSON : ramps::PARCH);
    if (c.held == Held::LUTE) l.gear = ramps::LEATHER;
    l.headgear = c.headgear;
    l.braid = c.braid;
    l.robe_length = 12.0f;
    l.shoulders = 4.0f;
    return l;
}

// The prop always sits in the second hand, so the run swings only the first arm and the prop keeps
// its angle.
void paint_civilian(Image& f, const Craft& c, bool running, int i) {
    Sketch s(f);
    Look l = civilian_look(c);
    Pose p;
    p.hip.x = 11.0f;
    p.thigh = {-0.08f, 0.1f};
    p.upper = {0.2f, 0.5f};
    p.fore = {0.5f, 1.2f};
    p.held[1] = c.held;
    p.held_angle[1] = c.held == Held::SCARF ? -0.6f : -0.9f;
    if (running) {
        float ph = 2.0f * PI * float(i) / 4.0f;
        run_legs(p, ph, 0.6f, 1.1f);
        p.torso = 0.18f;
        p.upper[0] = -0.7f * std::sin(ph);
        // The forearm is set from the upper arm, which keeps the elbow at a constant bend through
        // the swing.
        p.fore[0] = p.upper[0] + 1.0f;
        p.hem_swing = 1.0f;
        p.braid_swing = 1.5f;
    } else {
        p.breath = float(i);
        // This tests for empty hands and not for the singer by name, so another craft added
        // without a prop would raise its hand as well.
        if (c.held == Held::NONE) {  // the singer lifts a hand to the song
            p.upper[1] = 1.6f + 0.3f * float(i);
            p.fore[1] = 2.4f;
        }
    }
    stand_on(l, p, 32.0f);
    draw_figure(s, l, p);
    settle(f, CIVILIAN_H - 1);
}

}  // namespace

void register_creatures(Registry& r) {
    r.add("assets/sprites/allies/shepherd_run_4.png", paint_dog);
    r.add("assets/sprites/allies/lion_run_4.png", [](Image& f, int i) { paint_lion(f, "run", i); });
    r.add("assets/sprites/allies/lion_attack_2.png", [](Image& f, int i) { paint_lion(f, "attack", i); });
    r.add("assets/sprites/allies/lion_bark_2.png", [](Image& f, int i) { paint_lion(f, "bark", i); });
    r.add("assets/sprites/vehicles/chariot_ride_4.png", [](Image& f, int i) { paint_chariot(f, false, i); });
    r.add("assets/sprites/vehicles/chariot_wreck_3.png", [](Image& f, int i) { paint_chariot(f, true, i); });
    // The lambdas hold a reference to the craft. That works because CRAFTS has static lifetime; a
    // copied loop variable captured this way would be gone by the time they run.
    for (const Craft& c : CRAFTS) {
        std::string stem = std::string("assets/sprites/civilians/") + c.name + "_";
        r.add(stem + "idle_2.png", [&c](Image& f, int i) { paint_civilian(f, c, false, i); });
        r.add(stem + "run_4.png", [&c](Image& f, int i) { paint_civilian(f, c, true, i); });
    }
}

}  // namespace art
