// The hostile clergy: dark robes, wax masks and green fire. Acolytes drift (the rusher in
// oxblood, the lobber with a pot of fire), casters and scribes stand tall, the sealbearer walks
// behind its seal, the warden towers with its staff, the assassin runs low; the hollowed are
// heroes drained to ash. The gate boss is carved stone.
#include <cmath>

#include "tools/art/art_paths.hpp"
#include "tools/art/heroes.hpp"
#include "tools/art/registry.hpp"
#include "tools/art/robed.hpp"

namespace art {

namespace {

constexpr float PI = engine::PI;
// The assassin stands on the acolyte rig's feet line (row 51).
constexpr int ASSASSIN_SOLE_ROW = 50;

// Scatters green sparks over a frame (death strips), seeded by the frame.
void sparks(Sketch& s, V around, float radius, int count, uint32_t seed) {
    // Seeding a fresh generator here makes a frame's sparks depend on the seed alone, so repeated
    // runs paint the same picture. Callers add the frame index to the seed so that the pattern
    // changes from frame to frame.
    Rng g(seed);
    for (int i = 0; i < count; ++i) {
        // Drawing the distance evenly, and not by area, crowds the sparks towards the middle. The
        // 0.8 below flattens the disc: at distance 10 a spark strays up to 10 pixels sideways but
        // 8 up or down.
        float a = g.range(0, 2 * PI), d = g.range(0, radius);
        int x = int(around.x + std::cos(a) * d), y = int(around.y + std::sin(a) * d * 0.8f);
        s.px(x, y, g.unit() < 0.3f ? UiInk::BONE : UiInk::GREEN);
    }
}

// Thins a frame for the last steps of a death: pixels drop out by a hash threshold.
void dissolve(Image& f, float amount, uint32_t seed) {
    // The low byte is alpha, so clear pixels are skipped, and writing 0 removes both colour and
    // cover. The callers run this after the figure is drawn and before the sparks, or the sparks
    // would be thinned too.
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if ((f.get_rgba8(x, y) & 0xFF) && hash01(x, y, seed) < amount) f.set_rgba8(x, y, 0);
}

// Each value picks both a look and a pose. STANDARD has no branch of its own in either function;
// it is what remains when neither of the others applies.
enum class Breed { STANDARD, RUSHER, LOBBER };

// Fills in the STANDARD look first, then lets the other breeds override parts of it. A field left
// alone here, such as the standard width, keeps the RobedLook default.
RobedLook acolyte_look(Breed b) {
    RobedLook l;
    l.robe = ramps::ROBE_DARK;
    l.hood = ramps::ROBE_DARK;
    l.stole = ramps::VIOLET;
    if (b == Breed::RUSHER) {
        l.robe = ramps::OXBLOOD;
        l.hood = ramps::OXBLOOD;
        l.stole = ramps::ROBE_DARK;
        l.hat = Hat::COWL;
        l.width = 7.0f;
    } else if (b == Breed::LOBBER) {
        l.robe = ramps::ROBE_ASH;
        l.hood = ramps::ROBE_DARK;
        l.stole = ramps::LEATHER;
        l.lantern = true;
        l.width = 9.0f;
    }
    return l;
}

// Builds the pose for one frame; a name other than "drift" or "cast" falls through to the death
// pose. In "cast" the index must be 0 to 2, because it reads a three-entry table.
RobedPose acolyte_pose(Breed b, const char* anim, int i) {
    RobedPose p;
    p.head = {17.0f, 20.0f};
    p.hem = 50.0f;
    float lean = b == Breed::RUSHER ? 3.0f : 0.0f;
    p.lean = lean;
    std::string_view a(anim);
    if (a == "drift") {
        // Head and hem move by the same amount, so the whole robe bobs without stretching: frame 0
        // spans rows 20 to 50, frame 1 rows 21 to 51.
        p.head.y += float(i);
        p.hem += float(i);
        p.hem_phase = float(i);
        // The lobber drifts with this hand unlit, since its look already carries the lantern.
        p.fire[1] = b == Breed::LOBBER ? 0.0f : 1.0f;
        p.upper = {0.2f, 0.7f};
        p.fore = {0.5f, 1.5f};
        if (b == Breed::RUSHER) {
            p.upper = {-0.4f, 1.1f};
            p.fore = {-0.2f, 1.5f};
        }
    } else if (a == "cast") {
        // The tell: hands rise and the fire swells, then the lunge or the throw.
        const float up[3] = {1.4f, 2.4f, 1.5f};
        // Both arms follow one table, the second a little higher. In frame 1 the entry is 2.4,
        // which gives upper arms of 2.1 and 2.4 and forearms of 2.6 and 2.8.
        p.upper = {up[i] - 0.3f, up[i]};
        p.fore = {up[i] + 0.2f, up[i] + 0.4f};
        // The flames peak in the middle frame: the first hand runs 0.4, 0.9, 0.4 and the second
        // 0.8, 1.3, 0.6.
        p.fire = {i == 1 ? 0.9f : 0.4f, i == 0 ? 0.8f : (i == 1 ? 1.3f : 0.6f)};
        // The body leans back by 1 for two frames and then forward by 4, on top of the breed's own
        // lean. The rusher therefore goes 2, 2, 7 and the others -1, -1, 4.
        p.lean = lean + (i == 2 ? 4.0f : -1.0f);
        p.hem_phase = float(i);
    } else {  // death
        p.upper = {2.4f, 2.2f};
        p.fore = {2.8f, 2.6f};
        p.collapse = i == 0 ? 0.0f : (i == 1 ? 0.5f : 1.0f);
        p.mask_tilt = 0.4f * float(i);
        p.hem_phase = float(i);
    }
    return p;
}

// Look and pose are worked out separately and meet in draw_robed. Death then edits the finished
// pixels, so its steps must stay after the drawing.
void paint_acolyte(Image& f, Breed b, const char* anim, int i) {
    Sketch s(f);
    RobedPose p = acolyte_pose(b, anim, i);
    draw_robed(s, acolyte_look(b), p);
    if (std::string_view(anim) == "death") {
        // Frame 0 stays whole; frames 1 and 2 use thresholds of 0.25 and 0.5. The sparks grow
        // against that loss, with counts of 6, 12 and 18 over radii of 12, 16 and 20.
        if (i > 0) dissolve(f, 0.25f * float(i), 77u + uint32_t(i));
        sparks(s, {16, 36}, 12.0f + 4.0f * float(i), 6 + 6 * i, 5u + uint32_t(i));
    }
}

// Casters and scribes: tall, mitred; the caster bears a staff of fire, the scribe a ledger.
void paint_caster(Image& f, bool scribe, const char* anim, int i) {
    Sketch s(f);
    RobedLook l;
    l.robe = scribe ? ramps::ROBE_ASH : ramps::ROBE_DARK;
    l.hood = ramps::ROBE_DARK;
    l.stole = scribe ? ramps::PARCH : ramps::VIOLET;
    l.hat = Hat::MITRE;
    l.scale = 1.15f;
    l.width = 9.0f;
    RobedPose p;
    p.head = {21.0f, 26.0f};
    p.hem = 62.0f;
    std::string_view a(anim);
    // One lift value drives the arms, the staff and the ledger together, so the props stay with
    // the hands. It is 1.6, 2.6, 1.6 over the cast and zero in the idle and death frames.
    float lift = a == "cast" ? (i == 1 ? 2.6f : 1.6f) : 0.0f;
    if (a == "idle") {
        p.head.y += float(i);
        p.hem_phase = float(i);
    }
    p.upper = {0.3f, 0.8f + lift * 0.5f};
    p.fore = {0.6f, 1.4f + lift * 0.4f};
    if (a == "death") {
        // Three frames give a collapse of 0, 0.5 and 1, so a longer strip would need a new
        // divisor.
        p.collapse = i * 0.5f;
        p.mask_tilt = 0.4f * float(i);
        p.upper = {2.0f, 2.2f};
    }
    // Behind the near hand: the staff (caster) or the ledger (scribe).
    if (!scribe && a != "death") {
        // The staff top sinks with the head in the idle and rises by twice the lift in the cast:
        // in cast frame 1 it is 10 - 5.2 = 4.8. The same sum appears again below for the flame,
        // and the two must change together.
        float top = 10.0f + float(a == "idle" ? i : 0) - lift * 2.0f;
        s.shade(s.capsule({32.0f, top}, {31.0f, 61.0f}, 1.0f), ramps::LEATHER, 9);
        s.shade(s.ellipse({32.0f, top}, 2.0f, 2.0f), ramps::GOLDWORK, 9);
    }
    // The robe goes over the staff, which is already on the frame, while the flame and the ledger
    // are painted afterwards and so lie in front of it.
    draw_robed(s, l, p);
    if (!scribe && a != "death") {
        float top = 10.0f + float(a == "idle" ? i : 0) - lift * 2.0f;
        // The cast flame grows through 1.1, 1.45 and 1.8, while the idle one only flickers between
        // 0.9 and 1.02. The last argument changes sign from frame to frame.
        green_flame(s, {32.0f, top - 1.0f}, a == "cast" ? 1.1f + 0.35f * float(i) : 0.9f + 0.12f * float(i),
                    i % 2 ? 0.8f : -0.8f);
    }
    if (scribe && a != "death") {
        // The ledger held open, its page unrolling as the scribe writes a curse.
        float unroll = a == "cast" ? 3.0f + 3.0f * float(i) : 2.0f;
        Mask book = s.box(24.0f, 38.0f - lift * 2.0f, 9.0f, 6.0f);
        // The page starts at row 44, where the six-row book that begins at row 38 ends. Both
        // subtract the same lift, so they stay joined as the arms rise.
        Mask page = s.box(26.0f, 44.0f - lift * 2.0f, 6.0f, unroll);
        s.shade(book, ramps::LEATHER, 9);
        s.shade(page, ramps::PARCH, 9);
        // Written lines stand two rows apart and stop short of the page's lower edge. Unrolled
        // lengths of 3, 6 and 9 hold one, three and four lines.
        for (int r = 0; r < int(unroll) - 1; r += 2)
            s.line({27.0f, 45.0f + float(r) - lift * 2}, {30.0f, 45.0f + float(r) - lift * 2}, UiInk::INK);
        if (a == "cast") s.px(31, int(44.0f + unroll - lift * 2), UiInk::GREEN);
        // The ledger was added after draw_robed, so the outline is run again to take it in.
        s.outline(UiInk::INK);
    }
    if (a == "death") {
        if (i > 0) dissolve(f, 0.25f * float(i), 91u + uint32_t(i));
        sparks(s, {21, 44}, 14.0f + 5.0f * float(i), 8 + 6 * i, 9u + uint32_t(i));
    }
}

// The sealbearer walks in dark robes behind a great clay seal marked with the green sigil.
Look sealbearer_look() {
    // Unlike the acolytes, this figure uses the Look and Pose rig with separate legs, which the
    // walk and the stagger need.
    Look l;
    l.scale = 1.05f;
    l.skin = ramps::BONE;
    l.robe = ramps::ROBE_DARK;
    l.trousers = ramps::ROBE_DARK;
    l.boots = ramps::LEATHER;
    l.trim = ramps::VIOLET;
    l.hair = ramps::ROBE_DARK;
    l.gear = ramps::STEEL;
    l.headgear = Headgear::CAP;
    l.robe_length = 14.0f;
    l.robe_flare = 4.0f;
    l.shoulders = 5.5f;
    return l;
}

// Paints the seal around its centre c. A flash changes the clay and the ring but not the centre
// pixels, and the crack comes last so that it cuts across the sigil.
void seal(Sketch& s, V c, float tilt, bool flash, bool cracked) {
    Mask disc = s.ellipse(c, 5.5f, 10.0f);
    s.shade(disc, flash ? ramps::PARCH : ramps::MUD, 9);
    s.seam(disc, UiInk::LEATHER);
    // The sigil: an eye in a ring.
    UiInk::ring(s.image(), c.x + 0.5f, c.y, 4.0f, 1.0f, flash ? UiInk::FLASH : UiInk::LEATHER);
    s.px(int(c.x), int(c.y), UiInk::GREEN);
    s.px(int(c.x) + 1, int(c.y), UiInk::GREEN);
    s.px(int(c.x), int(c.y - 1), UiInk::BONE);
    if (cracked) {
        int x = int(c.x) - 1;
        // The crack steps right after rows divisible by 3, and left after rows divisible by 4 but
        // not by 3. It uses the row in the frame, not the row in the seal, so moving the seal also
        // changes the crack's shape.
        for (int y = int(c.y) - 9; y < int(c.y) + 9; ++y) {
            s.px(x, y, UiInk::INK);
            x += (y % 3 == 0) ? 1 : ((y % 4 == 0) ? -1 : 0);
        }
    }
    (void)tilt;
}

// The branches set the pose and the state of the seal, and the shared code below draws the figure,
// then the mask, then the seal. A name that matches no earlier branch is painted as death.
void paint_sealbearer(Image& f, const char* anim, int i) {
    Sketch s(f);
    Look l = sealbearer_look();
    Pose p;
    p.hip.x = 18.0f;
    p.thigh = {-0.1f, 0.1f};
    p.upper = {0.4f, 1.1f};
    p.fore = {0.9f, 1.5f};
    std::string_view a(anim);
    bool shield = true, flash = false, cracked = false;
    V seal_at{31.0f, 24.0f};
    if (a == "walk") {
        const float leg[3] = {0.35f, 0.0f, -0.35f};
        // The two legs take opposite angles, and the middle frame brings the thighs together. The
        // seal dips one pixel in that same frame.
        p.thigh = {-leg[i], leg[i]};
        p.shin = {-leg[i] - 0.2f, leg[i] - 0.1f};
        p.torso = 0.08f;
        seal_at.y += float(i == 1);
    } else if (a == "block") {
        p.thigh = {-0.35f, 0.35f};
        p.shin = {-0.3f, 0.1f};
        p.torso = -0.05f;
        // Only the first block frame flashes, so the second shows the plain clay again.
        flash = i == 0;
        seal_at.x += 1.0f;
    } else if (a == "stun") {
        p.torso = -0.25f;
        p.head = i == 0 ? -0.35f : 0.25f;
        p.thigh = {-0.3f, 0.25f};
        p.shin = {-0.1f, 0.2f};
        p.upper = {0.2f, 0.3f};
        p.fore = {0.2f, 0.5f};
        cracked = true;
        seal_at = {30.0f, 36.0f};
        p.eyes_closed = true;
    } else {  // death
        // The whole seal is drawn in the first death frame only; from frame 1 on, the two broken
        // pieces replace it.
        shield = i == 0;
        cracked = true;
        p.torso = i == 0 ? -0.3f : (i == 1 ? -0.9f : -1.5f);
        p.thigh = i == 0 ? std::array<float, 2>{-0.2f, 0.3f} : std::array<float, 2>{1.0f, 1.3f};
        p.shin = i == 0 ? std::array<float, 2>{-0.3f, 0.0f} : std::array<float, 2>{-0.6f, 0.6f};
        p.upper = {2.0f, 1.8f};
        p.fore = {2.4f, 2.2f};
        p.eyes_closed = true;
        if (i > 0) p.hip = {22.0f, i == 1 ? 40.0f : 45.0f};
    }
    // The fallen frames skip stand_on and so keep the hip set by hand above. Standing them on the
    // feet line would work against the drop to rows 40 and 45.
    if (a != "death" || i == 0) stand_on(l, p, 49.0f);
    draw_figure(s, l, p);
    // The mask over the figure's face.
    float tilt = p.torso + p.head;
    // Rebuilds the face position from the pose: up the torso to the neck, up the tilted head, then
    // slightly forward. Upright, at scale 1.05, the neck is 12.6 above the hip and the face a
    // further 4.41 up and 1.47 ahead. It reads p.hip, so it has to follow the stand_on call.
    V up{std::sin(tilt), -std::cos(tilt)};
    V neck = p.hip + V{std::sin(p.torso), -std::cos(p.torso)} * (12.0f * l.scale);
    V face = neck + up * (4.2f * l.scale) + V{std::cos(tilt), std::sin(tilt)} * (1.4f * l.scale);
    wax_mask(s, face, l.scale * 0.9f, tilt);
    if (shield) {
        seal(s, seal_at, 0.0f, flash, cracked);
        s.outline(UiInk::INK);
    }
    if (a == "death" && i > 0) {
        // The seal lies broken in two on the ground.
        Mask left = s.poly({{2, 49}, {8, 44}, {10, 49}});
        Mask right = s.poly({{33, 49}, {37, 43}, {41, 49}});
        s.shade(left | right, ramps::MUD, 9);
        s.outline(UiInk::INK);
        sparks(s, {22, 40}, 12.0f, 6 * i, 31u + uint32_t(i));
    }
}

// The warden: the shrine's towering cleric; its staff's orb burns at the top right.
void paint_warden(Image& f, const char* anim, int i) {
    Sketch s(f);
    RobedLook l;
    l.robe = ramps::ROBE_DARK;
    l.hood = ramps::VIOLET;
    l.stole = ramps::GOLDWORK;
    l.hat = Hat::MITRE;
    l.scale = 1.6f;
    l.width = 13.0f;
    RobedPose p;
    p.head = {27.0f, 20.0f};
    p.hem = 74.0f;
    p.upper = {0.4f, 1.3f};
    p.fore = {0.8f, 2.2f};
    std::string_view a(anim);
    // The orb's place is the anchor for the staff: the shaft, the crosspiece and the glowing ball
    // are all measured from it. Moving it in a branch moves the staff's head without further work.
    V orb{45.0f, 7.0f};
    float staff_lean = 0.0f;
    if (a == "idle") {
        p.head.y += float(i);
        p.hem_phase = float(i);
        orb.y += float(i);
    } else if (a == "cast") {
        p.upper = {1.2f + 0.4f * float(i), 1.6f};
        p.fore = {1.6f + 0.3f * float(i), 2.4f};
        p.fire[0] = 0.6f + 0.4f * float(i);
        orb.y -= float(i);
        p.hem_phase = float(i);
    } else if (a == "summon") {
        p.upper = {2.6f, 2.0f};
        p.fore = {3.0f, 2.6f};
        p.fire = {1.2f + 0.3f * float(i), 0.0f};
        p.head.y -= 1.0f;
        orb.y -= 2.0f;
        p.hem_phase = float(i);
    } else if (a == "sweep") {
        // The staff swings low across the floor.
        staff_lean = 0.5f * float(i + 1);
        p.lean = 2.0f + 2.0f * float(i);
        p.upper = {0.6f, 1.4f + 0.3f * float(i)};
        p.fore = {1.0f, 1.8f + 0.3f * float(i)};
        // The orb drops through (45, 7), (50, 21) and (55, 35) while the foot slides back to x =
        // 37, 32 and 27, so the staff tips further over with each frame.
        orb = V{45.0f + 5.0f * float(i), 7.0f + 14.0f * float(i)};
        p.hem_phase = float(i);
    } else {  // death
        // Dividing by 3 spreads the collapse over four frames, from 0 to 1.
        p.collapse = float(i) / 3.0f;
        p.upper = {2.4f, 2.6f};
        p.fore = {2.8f, 3.0f};
        p.mask_tilt = 0.3f * float(i);
        p.hem_phase = float(i);
    }
    // In death the staff shows in frames 0 and 1 and is then gone. The same flag guards the shaft
    // before the robe and the orb after it, so neither is left without the other.
    bool staff = a != "death" || i < 2;
    if (staff) {
        V foot{42.0f - staff_lean * 10.0f, 72.0f};
        if (a == "death") foot.x -= 6.0f * float(i);
        s.shade(s.capsule(orb + V{0, 2}, foot, 1.2f, 1.4f), ramps::LEATHER, 9);
        s.shade(s.capsule(orb + V{-3, 3}, orb + V{3, 3}, 0.9f), ramps::GOLDWORK, 9);
    }
    draw_robed(s, l, p);
    if (staff) {
        Mask o = s.ellipse(orb, 3.0f, 3.0f);
        s.fill(o, UiInk::GREEN);
        s.fill(s.ellipse(orb + V{-0.8f, -0.8f}, 1.2f, 1.2f), UiInk::BONE);
        s.seam(o, UiInk::TURQUOISE);
    }
    if (a == "death") {
        // The threshold rises by 0.18 a frame to 0.54 in frame 3, a slower loss than the acolyte's
        // over a longer strip.
        if (i > 0) dissolve(f, 0.18f * float(i), 123u + uint32_t(i));
        sparks(s, {29, 50}, 16.0f + 6.0f * float(i), 10 + 8 * i, 41u + uint32_t(i));
    }
}

// The assassin runs low in black, a curved knife in each hand.
void paint_assassin(Image& f, const char* anim, int i) {
    Sketch s(f);
    Look l;
    l.scale = 0.92f;
    l.skin = ramps::BONE;
    l.robe = ramps::ROBE_DARK;
    l.trousers = {UiInk::VOID, UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH_DEEP};
    l.boots = ramps::ROBE_DARK;
    l.trim = {UiInk::VOID, UiInk::TURQUOISE, UiInk::GREEN, UiInk::GREEN};
    l.hair = ramps::ROBE_DARK;
    l.gear = ramps::STEEL;
    l.robe_length = 7.0f;
    l.robe_flare = 2.0f;
    Pose p;
    p.hip.x = 15.0f;
    std::string_view a(anim);
    if (a == "run") {
        // Four frames split one stride into quarter turns. A fifth would repeat frame 0, which is
        // what closes the loop.
        float ph = 2.0f * PI * float(i) / 4.0f;
        run_legs(p, ph, 0.75f, 1.3f);
        p.torso = 0.5f;
        p.head = -0.3f;
        p.upper = {-1.0f, 0.9f};
        p.fore = {-0.4f, 1.6f};
        p.held = {Held::DAGGER, Held::DAGGER};
        p.held_angle = {2.6f, 0.6f};
        p.hem_swing = 3.0f;
        stand_on(l, p, 52.0f);
    } else {
        // The torso tips back from -0.3 to -1.5 over the four death frames.
        p.torso = -0.3f - 0.4f * float(i);
        p.thigh = {0.3f * float(i), 0.5f * float(i)};
        p.shin = {-0.4f * float(i), -0.2f * float(i)};
        p.upper = {2.2f, 1.8f};
        p.fore = {2.6f, 2.0f};
        p.eyes_closed = true;
        stand_on(l, p, 52.0f);
        // This sinks the body by 0, 2, 4 and 6 pixels and is applied after stand_on, as an offset
        // from the standing position.
        p.hip.y += 2.0f * float(i);
    }
    draw_figure(s, l, p);
    float tilt = p.torso + p.head;
    V up{std::sin(tilt), -std::cos(tilt)};
    V neck = p.hip + V{std::sin(p.torso), -std::cos(p.torso)} * (12.0f * l.scale);
    V face = neck + up * (4.2f * l.scale) + V{std::cos(tilt), std::sin(tilt)} * (1.2f * l.scale);
    // The mask stays on the face until the last death frame, where it is drawn on the ground
    // instead.
    if (a == "run" || i < 3) wax_mask(s, face, 0.85f, tilt);
    // Only the run is settled on the sole row; the death frames keep the sink added above.
    if (a == "run") settle(f, ASSASSIN_SOLE_ROW);
    if (a == "death") {
        if (i > 0) dissolve(f, 0.22f * float(i), 55u + uint32_t(i));
        sparks(s, {16, 38}, 10.0f + 4.0f * float(i), 4 + 6 * i, 61u + uint32_t(i));
        // Painted after dissolve and the sparks, the fallen mask stays whole while the body thins
        // out.
        if (i == 3) wax_mask(s, {20.0f, 49.0f}, 0.85f, 1.4f);
    }
}

// A hero drained by the clergy: the same rig in ash, eyes lit green.
void paint_hollowed(Image& f, HeroRig rig, const char* anim, int i) {
    // Pose and look come from the hero's own functions, so a change to a hero's rig shows up here
    // too. The animation names passed in must be ones that hero_pose handles.
    Sketch s(f);
    Pose p = hero_pose(rig, anim, i);
    draw_figure(s, look_of(rig), p);
    UiInk::to_ash(f);
    // Runs after to_ash, so it also turns any VOID left by that step into INK.
    recolour(f, {{UiInk::VOID, UiInk::INK}});
}

// The jamb of the Ledger-Gate: a pillar of cold stone carved with the clergy's ledger.
void paint_jamb(Image& f, bool fall, int i) {
    // The pillar is finished on its own image first. The idle copies it whole, while the fall
    // moves its pixels one by one and needs a source that the writes to f do not disturb.
    Image pillar(48, 150);
    Sketch s(pillar);
    Ramp stone = ramps::ROBE_ASH;
    Mask shaft = s.box(10, 14, 28, 130);
    Mask capital = s.box(5, 2, 38, 12);
    Mask base = s.box(4, 140, 40, 10);
    s.shade(shaft, stone, 5);
    s.shade(capital | base, ramps::STEEL, 5);
    // Twelve ruled rows with up to five marks each. The hash depends on position and a fixed seed,
    // so the carving is the same in each frame and does not shimmer.
    for (int y = 20; y < 136; y += 10) {
        s.line({12, float(y)}, {35, float(y)}, UiInk::ASH_DEEP);
        for (int x = 14; x < 34; x += 4)
            if (hash01(x, y, 7) < 0.6f) s.px(x, y + 4, UiInk::VOID);
    }
    // The eye of the gate, lit on alternate frames of the idle.
    bool lit = !fall && i == 1;
    s.shade(s.ellipse({24, 60}, 6, 4), ramps::BONE, 9);
    s.fill(s.ellipse({24, 60}, 2, 2.5f), lit ? UiInk::FLASH : UiInk::GREEN);
    for (int y = 70; y < 130; y += 12) s.px(24, y, lit ? UiInk::GREEN : UiInk::TURQUOISE);
    s.outline(UiInk::INK);
    if (!fall) {
        f.blit(pillar, 0, 0);
        return;
    }
    // Falling: it cracks, tilts and breaks into a heap of blocks.
    Sketch out(f);
    if (i == 0) {
        f.blit(pillar, 0, 0);
        int x = 20;
        // The crack wanders by at most one pixel a row, so it stays connected. One hash decides
        // whether it moves and another decides which way.
        for (int y = 16; y < 140; ++y) {
            out.px(x, y, UiInk::VOID);
            if (hash01(0, y, 3) < 0.4f) x += hash01(1, y, 3) < 0.5f ? -1 : 1;
        }
        return;
    }
    float t = i == 1 ? 0.35f : 1.0f;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 48; ++x) {
            uint32_t v = pillar.get_rgba8(x, y);
            // Clear pixels are skipped so that they cannot erase pillar pixels already moved to
            // the same spot.
            if (!(v & 0xFF)) continue;
            // In the last frame only the rows from 120 down survive as a stump; the heap of blocks
            // is painted over it.
            if (i == 2 && y < 120) continue;
            // The displacement grows with height, which makes the pillar lean while its foot stays
            // put. In frame 1 the top row moves 9 right and 5 down, and row 149 does not move.
            float shift = t * float(150 - y) * 0.18f;
            int nx = x + int(shift), ny = y + int(t * float(150 - y) * 0.1f);
            // Dividing the coordinates by 6 gives a 6 by 6 patch one shared hash, so the stone
            // loses whole chunks and not single pixels.
            if (i == 1 && (hash01(x / 6, y / 6, 9) < 0.15f)) continue;
            // The clamp keeps shifted pixels within 48 by 150; those pushed past the edge gather
            // in the last column or row.
            f.set_rgba8(std::min(nx, 47), std::min(ny, 149), v);
        }
    if (i == 2) {
        Rng g(17);
        for (int k = 0; k < 12; ++k) {
            float bx = g.range(2, 38), by = g.range(118, 142);
            Mask block = out.box(bx, by, g.range(5, 10), g.range(4, 8));
            out.shade(block, stone, 9);
        }
        out.outline(UiInk::INK);
    }
}

// The lintel: a long beam of carved stone over the doorway, its eye pulsing.
void paint_lintel(Image& f, int i) {
    Sketch s(f);
    // The beam spans 464 pixels, and the eye further down sits at x = 232, its middle. A change of
    // width has to move the eye as well.
    Mask beam = s.box(0, 6, 464, 20);
    Mask lip = s.box(0, 2, 464, 5) | s.box(0, 25, 464, 4);
    s.shade(beam, ramps::ROBE_ASH, 5);
    s.shade(lip, ramps::STEEL, 5);
    for (int x = 8; x < 456; x += 12) {
        s.line({float(x), 10}, {float(x), 21}, UiInk::ASH_DEEP);
        if (hash01(x, 1, 4) < 0.7f) s.px(x + 5, 13 + int(hash01(x, 2, 4) * 6), UiInk::VOID);
    }
    s.shade(s.ellipse({232, 16}, 12, 7), ramps::BONE, 9);
    // The iris widens from radius 4 to 5 in the second frame while the pupil keeps its size, which
    // makes the pulse.
    s.fill(s.ellipse({232, 16}, 4.0f + float(i), 4.0f + float(i)), i ? UiInk::FLASH : UiInk::GREEN);
    s.fill(s.ellipse({232, 16}, 1.5f, 1.5f), UiInk::VOID);
    for (int x = 40; x < 464; x += 48) s.px(x, 16, i ? UiInk::GREEN : UiInk::TURQUOISE);
    s.outline(UiInk::INK);
}

// Frame 0 shows the mask still whole but cracked, and the later frames replace it with shards
// flying outwards.
void paint_mask_break(Image& f, int i) {
    Sketch s(f);
    if (i == 0) {
        wax_mask(s, {8, 8}, 1.5f, 0.0f);
        s.line({8, 2}, {7, 8}, UiInk::INK);
        s.line({7, 8}, {9, 13}, UiInk::INK);
        s.outline(UiInk::INK);
        return;
    }
    float spread = float(i) * 2.2f;
    // The seed is the same for each frame, so the first shards keep their angle and relative
    // distance and travel along straight lines. Frames 1 to 3 hold 5, 7 and 9 shards at radii of
    // 2.0, 1.4 and 0.8.
    Rng g(71);
    for (int k = 0; k < 3 + i * 2; ++k) {
        float a = g.range(0, 2 * PI);
        V c = V{8, 8} + V{std::cos(a), std::sin(a)} * spread * g.range(0.6f, 1.2f);
        float r = std::max(0.6f, 2.6f - 0.6f * float(i));
        s.shade(s.ellipse(c, r, r), ramps::BONE, 9);
    }
    // The last frame goes without an outline, which would be heavy around shards this small.
    if (i < 3) s.outline(UiInk::INK);
    sparks(s, {8, 8}, 6.0f + spread, 3 + i, 80u + uint32_t(i));
}

void add_strip(Registry& r, const std::string& path, std::function<void(Image&, int)> fn) {
    r.add(path, std::move(fn));
}

}  // namespace

// The number that ends each file name is its frame count and has to agree with the painter. The
// acolyte's cast, for instance, reads a three-entry table, so its strip must not run past frame 2.
void register_clergy(Registry& r) {
    const std::string d = "assets/sprites/clergy/";
    const struct {
        Breed breed;
        const char* prefix;
    } breeds[] = {{Breed::STANDARD, ""}, {Breed::RUSHER, "rusher_"}, {Breed::LOBBER, "lobber_"}};
    for (auto b : breeds) {
        // The painters are stored and called later, so they capture the breed by value; a
        // reference to the loop variable would dangle.
        Breed br = b.breed;
        std::string stem = d + "acolyte_" + b.prefix;
        add_strip(r, stem + "drift_2.png", [br](Image& f, int i) { paint_acolyte(f, br, "drift", i); });
        add_strip(r, stem + "cast_3.png", [br](Image& f, int i) { paint_acolyte(f, br, "cast", i); });
        add_strip(r, stem + "death_3.png", [br](Image& f, int i) { paint_acolyte(f, br, "death", i); });
    }
    add_strip(r, d + "assassin_run_4.png", [](Image& f, int i) { paint_assassin(f, "run", i); });
    add_strip(r, d + "assassin_death_4.png", [](Image& f, int i) { paint_assassin(f, "death", i); });
    for (bool scribe : {false, true}) {
        std::string stem = d + (scribe ? "scribe_" : "caster_");
        add_strip(r, stem + "idle_2.png", [scribe](Image& f, int i) { paint_caster(f, scribe, "idle", i); });
        add_strip(r, stem + "cast_3.png", [scribe](Image& f, int i) { paint_caster(f, scribe, "cast", i); });
        add_strip(r, stem + "death_3.png", [scribe](Image& f, int i) { paint_caster(f, scribe, "death", i); });
    }
    // Capturing the bare pointer is sound because the names are string literals, which last as
    // long as the program.
    for (const char* a : {"walk", "block", "stun", "death"}) {
        int n = std::string_view(a) == "walk" || std::string_view(a) == "death" ? 3 : 2;
        add_strip(r, d + "sealbearer_" + a + "_" + std::to_string(n) + ".png",
                  [a](Image& f, int i) { paint_sealbearer(f, a, i); });
    }
    const struct {
        const char* anim;
        int frames;
    } warden[] = {{"idle", 2}, {"cast", 3}, {"summon", 2}, {"sweep", 3}, {"death", 4}};
    for (auto w : warden) {
        const char* a = w.anim;
        add_strip(r, d + "warden_" + a + "_" + std::to_string(w.frames) + ".png",
                  [a](Image& f, int i) { paint_warden(f, a, i); });
    }
    const struct {
        HeroRig rig;
        const char* name;
    } rigs[] = {{HeroRig::GORDAFARID, "gordafarid"}, {HeroRig::ARDA, "arda"}};
    for (auto h : rigs) {
        HeroRig rig = h.rig;
        std::string stem = d + "hollowed_" + h.name + "_";
        add_strip(r, stem + "idle_2.png", [rig](Image& f, int i) { paint_hollowed(f, rig, "idle", i); });
        add_strip(r, stem + "run_4.png", [rig](Image& f, int i) { paint_hollowed(f, rig, "run", i); });
        add_strip(r, stem + "death_2.png", [rig](Image& f, int i) { paint_hollowed(f, rig, "death", i); });
    }
    add_strip(r, d + "hollowed_mask_1.png", [](Image& f, int) {
        Sketch s(f);
        wax_mask(s, {5.0f, 5.0f}, 1.25f, 0.0f);
        s.outline(UiInk::INK);
    });
    // This painter already has the (Image&, int) shape and is passed directly; the jamb needs a
    // lambda to fix its fall flag.
    add_strip(r, d + "hollowed_mask_break_4.png", paint_mask_break);
    add_strip(r, d + "nista_jamb_idle_2.png", [](Image& f, int i) { paint_jamb(f, false, i); });
    add_strip(r, d + "nista_jamb_fall_3.png", [](Image& f, int i) { paint_jamb(f, true, i); });
    add_strip(r, d + "nista_lintel_idle_2.png", paint_lintel);
}

}  // namespace art
