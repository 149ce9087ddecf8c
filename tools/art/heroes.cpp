// The two playable Immortals. Gordafarid: lapis robe, the fluted tiara, a braid, a quiver and
// the bow, a dagger for close work. Arda: crimson robe, tiara and beard, the sagaris axe in
// hand and a bow for the volleys. Every strip comes from the one rig per hero.
#include <cmath>

#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/heroes.hpp"
#include "tools/art/registry.hpp"

namespace art {

namespace {

constexpr float GROUND = 46.0f;  // first frame row below the soles: the hero's feet line
constexpr float PI = engine::PI;

Pose base(HeroRig rig) {
    Pose p;
    // Left of the frame's centre, so the drawn bow has room ahead and the head sits where the
    // portraits cut it (x 13 to 25, y 1 to 14 of the first idle frame).
    p.hip.x = 18.5f;
    p.thigh = {-0.10f, 0.12f};
    p.shin = {-0.06f, 0.04f};
    p.upper = {0.15f, 0.12f};
    p.fore = {0.45f, 0.35f};
    if (rig == HeroRig::GORDAFARID) {
        p.held[1] = Held::BOW;
        p.upper[1] = 0.35f;
        p.fore[1] = 0.9f;
        p.held_angle[1] = 0.15f;
    } else {
        p.held[1] = Held::SAGARIS;
        p.upper[1] = 0.25f;
        p.fore[1] = 1.0f;
        p.held_angle[1] = -1.25f;
    }
    return p;
}

Pose idle(HeroRig rig, int i) {
    Pose p = base(rig);
    const float breath[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    p.breath = breath[i % 4];
    p.upper[0] += 0.03f * p.breath;
    p.braid_swing = 0.3f * p.breath;
    stand_on(look_of(rig), p, GROUND);
    return p;
}

Pose run(HeroRig rig, int i, int frames) {
    Pose p = base(rig);
    float ph = 2.0f * PI * float(i) / float(frames);
    run_legs(p, ph, 0.62f, 1.15f);
    p.torso = 0.16f;
    p.upper[0] = -0.7f * std::sin(ph);
    p.fore[0] = p.upper[0] + 1.1f;
    if (rig == HeroRig::GORDAFARID) {
        p.upper[1] = 0.55f + 0.12f * std::sin(ph);
        p.fore[1] = 1.25f;
        p.held_angle[1] = 0.25f;
    } else {
        p.upper[1] = 0.45f + 0.5f * std::sin(ph);
        p.fore[1] = p.upper[1] + 0.9f;
        p.held_angle[1] = -1.6f + 0.3f * std::sin(ph);
    }
    p.braid_swing = 1.6f + 0.5f * std::cos(2.0f * ph);
    p.hem_swing = 1.5f;
    stand_on(look_of(rig), p, GROUND);
    // The body dips as the feet land and rises as the legs pass.
    p.hip.y += std::round(std::abs(std::cos(ph))) - 1.0f;
    return p;
}

Pose jump(HeroRig rig, int i) {
    Pose p = base(rig);
    if (i == 0) {  // rising: knees tucked, arms up
        p.thigh = {0.25f, 1.05f};
        p.shin = {-0.9f, -0.15f};
        p.upper[0] = -0.9f;
        p.fore[0] = -0.2f;
        p.torso = 0.1f;
        p.braid_swing = 2.4f;
        p.hem_swing = 2.0f;
    } else {  // falling: legs reaching for the ground
        p.thigh = {-0.25f, 0.45f};
        p.shin = {-0.55f, 0.1f};
        p.upper[0] = 1.9f;
        p.fore[0] = 2.1f;
        p.torso = 0.05f;
        p.braid_swing = -0.6f;
        p.hem_swing = -1.0f;
    }
    stand_on(look_of(rig), p, GROUND - 3.0f);
    return p;
}

// Both heroes loose their arrows the same way: draw, full draw, release.
Pose fire(HeroRig rig, int i) {
    Pose p = base(rig);
    p.thigh = {-0.22f, 0.24f};
    p.shin = {-0.15f, 0.1f};
    p.held[1] = Held::BOW_DRAWN;
    p.held_angle[1] = 0.0f;
    p.upper[1] = 1.5f;
    p.fore[1] = 1.56f;
    p.held[0] = Held::NONE;
    const float draw[3] = {0.55f, 1.0f, 0.0f};
    p.draw = draw[i];
    p.arrow_nocked = i < 2;
    if (i == 0) {
        p.upper[0] = 1.25f;
        p.fore[0] = 2.4f;
    } else if (i == 1) {
        p.upper[0] = 1.15f;
        p.fore[0] = 4.0f;
        p.torso = -0.05f;
    } else {  // the string snaps forward, the drawing hand flies back
        p.upper[0] = 0.9f;
        p.fore[0] = -0.6f;
        p.upper[1] = 1.45f;
        p.torso = -0.08f;
    }
    stand_on(look_of(rig), p, GROUND);
    return p;
}

Pose hurt(HeroRig rig, int i) {
    Pose p = base(rig);
    p.torso = i == 0 ? -0.32f : -0.16f;
    p.head = i == 0 ? -0.25f : -0.1f;
    p.thigh = {-0.35f, 0.3f};
    p.shin = {-0.2f, 0.35f};
    p.upper[0] = i == 0 ? 2.0f : 1.4f;
    p.fore[0] = p.upper[0] + 0.6f;
    p.upper[1] = i == 0 ? 1.2f : 0.7f;
    p.fore[1] = p.upper[1] + 0.6f;
    p.eyes_closed = i == 0;
    p.braid_swing = 2.0f;
    stand_on(look_of(rig), p, GROUND);
    p.hip.x -= float(2 - i);
    return p;
}

// The fall: struck, knees buckle, toppling back, lying still.
Pose death(HeroRig rig, int i) {
    Pose p = base(rig);
    p.held[1] = i < 2 ? p.held[1] : Held::NONE;
    p.eyes_closed = i > 0;
    switch (i) {
        case 0:
            p.torso = -0.35f;
            p.head = -0.3f;
            p.thigh = {-0.2f, 0.35f};
            p.shin = {-0.3f, 0.05f};
            p.upper = {1.7f, 0.9f};
            p.fore = {2.2f, 1.3f};
            stand_on(look_of(rig), p, GROUND);
            p.hip.x -= 1.0f;
            break;
        case 1:
            p.torso = -0.25f;
            p.head = 0.35f;
            p.thigh = {0.55f, 0.75f};
            p.shin = {-1.35f, -1.2f};
            p.upper = {0.2f, 0.3f};
            p.fore = {0.1f, 0.2f};
            p.held_angle[1] = 1.2f;
            stand_on(look_of(rig), p, GROUND);
            break;
        case 2:
            p.torso = -1.0f;
            p.head = 0.2f;
            p.thigh = {1.0f, 1.2f};
            p.shin = {-0.9f, -0.5f};
            p.upper = {-0.6f, 0.4f};
            p.fore = {-0.8f, 0.2f};
            p.hip = {24.0f, 37.0f};
            break;
        default:
            p.torso = -1.57f;
            p.head = 0.0f;
            p.thigh = {1.45f, 1.25f};
            p.shin = {0.9f, 1.35f};
            p.upper = {-1.2f, 0.2f};
            p.fore = {-1.5f, 1.2f};
            p.hip = {27.0f, 41.5f};
            p.braid_swing = -3.0f;
            break;
    }
    return p;
}

// The melee chain: three swings, each a wind-up and a follow-through (frames 0-1, 2-3, 4-5).
Pose combo(HeroRig rig, int i) {
    Pose p = base(rig);
    bool axe = rig == HeroRig::ARDA;
    p.held[1] = axe ? Held::SAGARIS : Held::DAGGER;
    if (!axe) {
        p.held[0] = Held::BOW;
        p.held_angle[0] = 0.3f;
    }
    p.thigh = {-0.35f, 0.4f};
    p.shin = {-0.25f, 0.15f};
    p.hem_swing = 1.0f;
    switch (i) {
        case 0:  // raised overhead
            p.torso = -0.1f;
            p.upper[1] = 2.5f;
            p.fore[1] = 2.9f;
            p.held_angle[1] = axe ? -2.7f : -1.5f;
            break;
        case 1:  // cut down and forward
            p.torso = 0.22f;
            p.upper[1] = 1.35f;
            p.fore[1] = 1.1f;
            p.held_angle[1] = axe ? 0.75f : 0.2f;
            break;
        case 2:  // drawn back low
            p.torso = 0.05f;
            p.upper[1] = -0.5f;
            p.fore[1] = -0.2f;
            p.held_angle[1] = axe ? 2.6f : 2.9f;
            break;
        case 3:  // the level sweep
            p.torso = 0.25f;
            p.upper[1] = 1.55f;
            p.fore[1] = 1.6f;
            p.held_angle[1] = axe ? -0.15f : 0.0f;
            p.thigh = {-0.5f, 0.55f};
            break;
        case 4:  // the finisher's high wind-up
            p.torso = -0.15f;
            p.upper[1] = 2.6f;
            p.fore[1] = 3.1f;
            p.held_angle[1] = axe ? -2.45f : -1.7f;
            p.thigh = {-0.2f, 0.6f};
            p.shin = {-0.5f, 0.1f};
            break;
        default:  // the blow lands
            p.torso = 0.35f;
            p.upper[1] = 1.0f;
            p.fore[1] = 0.7f;
            p.held_angle[1] = axe ? 1.25f : 0.5f;
            p.thigh = {-0.6f, 0.7f};
            p.shin = {-0.4f, 0.2f};
            break;
    }
    p.upper[0] = -0.4f;
    p.fore[0] = 0.3f;
    stand_on(look_of(rig), p, GROUND);
    return p;
}

// Feet (their outline included) end on the last row above the hero's feet line.
constexpr int SOLE_ROW = int(GROUND) - 1;

void paint(Image& frame, HeroRig rig, const Pose& pose, bool grounded = true) {
    Sketch s(frame);
    draw_figure(s, look_of(rig), pose);
    if (grounded) settle(frame, SOLE_ROW);
}

void add_rig(Registry& r, HeroRig rig, const char* name) {
    std::string stem = std::string("assets/sprites/heroes/") + name + "_";
    r.add(stem + "idle_4.png", [rig](Image& f, int i) { paint(f, rig, idle(rig, i)); });
    r.add(stem + "run_8.png", [rig](Image& f, int i) { paint(f, rig, run(rig, i, 8)); });
    r.add(stem + "jump_2.png", [rig](Image& f, int i) { paint(f, rig, jump(rig, i), false); });
    r.add(stem + "fire_3.png", [rig](Image& f, int i) { paint(f, rig, fire(rig, i)); });
    r.add(stem + "hurt_2.png", [rig](Image& f, int i) { paint(f, rig, hurt(rig, i)); });
    r.add(stem + "death_4.png", [rig](Image& f, int i) { paint(f, rig, death(rig, i)); });
    r.add(stem + "combo_6.png", [rig](Image& f, int i) { paint(f, rig, combo(rig, i)); });
    // The short strips of captives, hollowed and portraits: picks from the long ones.
    r.add(stem + "idle_2.png", [rig](Image& f, int i) { paint(f, rig, idle(rig, i * 2)); });
    r.add(stem + "run_4.png", [rig](Image& f, int i) { paint(f, rig, run(rig, i * 2, 8)); });
    r.add(stem + "death_2.png", [rig](Image& f, int i) { paint(f, rig, death(rig, i * 2 + 1)); });
}

}  // namespace

Look look_of(HeroRig rig) {
    Look l;
    l.skin = ramps::SKIN;
    l.boots = ramps::LEATHER;
    l.trim = ramps::GOLDWORK;
    l.hair = ramps::HAIR;
    l.headgear = Headgear::TIARA;
    l.quiver = true;
    if (rig == HeroRig::GORDAFARID) {
        l.robe = ramps::LAPIS;
        l.trousers = {UiInk::INK, UiInk::OXBLOOD, UiInk::CRIMSON, UiInk::CRIMSON};
        l.braid = true;
        l.robe_length = 11.0f;
        l.shoulders = 4.2f;
    } else {
        l.robe = ramps::CRIMSON;
        l.trousers = {UiInk::INK, UiInk::LAPIS_DEEP, UiInk::LAPIS, UiInk::LAPIS};
        l.beard = true;
        l.robe_length = 9.5f;
        l.shoulders = 5.0f;
    }
    return l;
}

Pose hero_pose(HeroRig rig, std::string_view animation, int frame) {
    if (animation == "run") return run(rig, frame * 2, 8);
    if (animation == "death") return death(rig, frame * 2 + 1);
    return idle(rig, frame * 2);
}

void register_heroes(Registry& r) {
    add_rig(r, HeroRig::GORDAFARID, "gordafarid");
    add_rig(r, HeroRig::ARDA, "arda");
}

}  // namespace art
