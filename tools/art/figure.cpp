/*
 * Turns a look and a pose into a painted person. The pose is first solved into joint positions in
 * canvas pixels, and the painting helpers read those joints, so limbs, robe and gear agree on
 * where the body is. Parts go onto one sketch from back to front, later ones covering earlier
 * ones, and the bow string comes last. Most lengths are written for scale 1 and multiplied by the
 * look's scale. The two posing helpers only change the pose, so they run before drawing, and the
 * leg angles must be set before the hip height is worked out from them.
 */
#include "tools/art/figure.hpp"

#include <algorithm>
#include <cmath>

namespace art {

// Moves the shades down one slot: the lightest drops out and the deepest fills the first two.
// STEEL, for example, becomes ash-deep, ash-deep, ash, ash-light.
Ramp darker(const Ramp& r) { return {r.deep, r.deep, r.dark, r.base}; }

namespace {

// solve, along_leg and stand_on all measure with these leg lengths; if one used other numbers, the
// hem would slip off the legs or the feet would miss the ground.
constexpr float THIGH = 9.0f, SHIN = 8.5f, TORSO = 13.0f;  // px at scale 1

// Quadratic curve through three points, as a chain of round brushes.
Mask curve(const Sketch& s, V a, V c, V b, float r) {
    // The curve starts at a and ends at b but is only pulled toward c: at t = 0.5 the point is a
    // quarter a, half c and a quarter b. Each capsule starts where the last one ended, so the
    // stroke has no gaps.
    Mask m = s.none();
    V prev = a;
    for (int i = 1; i <= 12; ++i) {
        float t = float(i) / 12.0f;
        V p = a * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + b * (t * t);
        m |= s.capsule(prev, p, r);
        prev = p;
    }
    return m;
}

// Joint positions in canvas pixels, worked out once per figure by solve and only read after that.
// In the arrays, index 0 is the far limb, as in Pose.
struct Frame {
    V up, fwd;  // the torso's axes
    V neck, shoulder, head;
    std::array<V, 2> hip_at, knee, ankle, elbow, wrist;
};

Frame solve(const Look& look, const Pose& p) {
    const float k = look.scale;
    Frame f;
    // y grows downward, so an upright torso (angle 0) has up = (0, -1) and fwd = (1, 0). A
    // positive angle tips up toward +x.
    f.up = V{std::sin(p.torso), -std::cos(p.torso)};
    f.fwd = V{std::cos(p.torso), std::sin(p.torso)};
    // Breath is subtracted in plain pixels, not scaled. Shoulder, head and arms all hang off the
    // neck, so they sink with it while the hips and legs stay put.
    f.neck = p.hip + f.up * (TORSO * k - p.breath);
    f.shoulder = f.neck - f.up * (2.0f * k);
    float tilt = p.torso + p.head;
    V hup{std::sin(tilt), -std::cos(tilt)};
    V hfwd{std::cos(tilt), std::sin(tilt)};
    f.head = f.neck + hup * (4.2f * k) + hfwd * (0.6f * k);
    for (int i = 0; i < 2; ++i) {
        // The far hip sits a little behind the centre and the near one a little ahead, so the legs
        // don't merge when their angles match.
        f.hip_at[size_t(i)] = p.hip + f.fwd * (i == 0 ? -0.6f * k : 0.6f * k);
        f.knee[size_t(i)] = limb_end(f.hip_at[size_t(i)], p.thigh[size_t(i)], THIGH * k);
        f.ankle[size_t(i)] = limb_end(f.knee[size_t(i)], p.shin[size_t(i)], SHIN * k);
        // draw_arm repeats these shoulder offsets to start the sleeve. Change both together, or
        // the upper arm no longer points from its shoulder to its elbow.
        V sh = f.shoulder + f.fwd * (i == 0 ? -0.8f * k : 0.4f * k);
        f.elbow[size_t(i)] = limb_end(sh, p.upper[size_t(i)], 6.5f * k);
        f.wrist[size_t(i)] = limb_end(f.elbow[size_t(i)], p.fore[size_t(i)], 6.0f * k);
    }
    return f;
}

// The point at distance d from the hip along a leg.
V along_leg(const Frame& f, int i, float d, float k) {
    float thigh = THIGH * k;
    // Up to the thigh's length the point lies between hip and knee; beyond it, the rest is
    // measured down the shin and stops at the ankle. At scale 1, d = 11 is 2 px past the knee, so
    // t = 2 / 8.5, about 0.24.
    if (d <= thigh) return f.hip_at[size_t(i)] + (f.knee[size_t(i)] - f.hip_at[size_t(i)]) * (d / thigh);
    float t = std::min((d - thigh) / (SHIN * k), 1.0f);
    return f.knee[size_t(i)] + (f.ankle[size_t(i)] - f.knee[size_t(i)]) * t;
}

void draw_leg(Sketch& s, const Look& look, const Pose& p, const Frame& f, int i, bool far) {
    const float k = look.scale;
    size_t n = size_t(i);
    Ramp tr = far ? darker(look.trousers) : look.trousers;
    Ramp bt = far ? darker(look.boots) : look.boots;
    Mask thigh = s.capsule(f.hip_at[n], f.knee[n], 2.1f * k, 1.7f * k);
    Mask shin = s.capsule(f.knee[n], f.ankle[n], 1.7f * k, 1.3f * k);
    // The foot is kept square to the shin. A vertical shin gives down = (0, 1) and ahead = (1, 0);
    // a shin swung forward lifts the toe, since ahead then points slightly up.
    V down{std::sin(p.shin[n]), std::cos(p.shin[n])};
    V ahead{std::cos(p.shin[n]), -std::sin(p.shin[n])};
    V heel = f.ankle[n] + down * (0.6f * k) - ahead * (0.6f * k);
    Mask foot = s.capsule(heel, heel + ahead * (3.2f * k), 1.2f * k, 1.0f * k);
    // The boot's shaft starts 55% of the way down the shin and is joined with the foot, so both
    // are shaded as one shape.
    Mask boot = s.capsule(f.knee[n] + (f.ankle[n] - f.knee[n]) * 0.55f, f.ankle[n], 1.7f * k, 1.4f * k) | foot;
    s.shade(thigh | (shin - boot), tr, 4);
    s.shade(boot, bt, 4);
    // Only the near leg gets a seam; the far one is set apart by its darker ramps.
    if (!far) s.seam(thigh | shin | boot, tr.deep);
}

void draw_held(Sketch& s, const Look& look, const Pose& p, const Frame& f, int i, bool far) {
    const float k = look.scale;
    size_t n = size_t(i);
    V hand = f.wrist[n];
    float a = p.held_angle[n];
    // d runs along the held thing and nrm is d turned a quarter: at angle 0, d is (1, 0) and nrm
    // is (0, 1), down the screen. Each case below builds its shape from these two, so it turns
    // with held_angle.
    V d{std::cos(a), std::sin(a)};
    V nrm{-std::sin(a), std::cos(a)};
    Ramp gear = far ? darker(look.gear) : look.gear;
    switch (p.held[n]) {
        case Held::NONE:
            break;
        case Held::BOW:
        // Both bow states paint the same wood here; the string is left to draw_string, which
        // repeats the top and bottom formulas. Keep them equal, or the string comes off the tips.
        case Held::BOW_DRAWN: {
            V top = hand - nrm * (9.5f * k) - d * (2.0f * k);
            V bottom = hand + nrm * (9.5f * k) - d * (2.0f * k);
            // The tips lie 2k behind the hand and the control point 4k ahead, so the middle of the
            // curve passes 1k in front of the hand.
            Mask bow = curve(s, top, hand + d * (4.0f * k), bottom, 0.75f * k);
            s.shade(bow, ramps::LEATHER, 9);
            s.px(int(top.x), int(top.y), UiInk::GOLD);
            s.px(int(bottom.x), int(bottom.y), UiInk::GOLD);
            break;
        }
        case Held::SAGARIS: {
            V butt = hand - d * (3.0f * k), head = hand + d * (8.0f * k);
            s.shade(s.capsule(butt, head, 0.8f * k), ramps::LEATHER, 9);
            // The blade lies on the +nrm side of the haft and the spike on the opposite side. The
            // gold socket is filled last, covering the place where they meet the wood.
            Mask blade = s.poly({head + nrm * (0.5f * k) - d * (1.2f * k), head + nrm * (4.2f * k) - d * (2.2f * k),
                                 head + nrm * (4.8f * k) + d * (1.6f * k), head + nrm * (0.5f * k) + d * (1.6f * k)});
            Mask spike = s.poly({head - nrm * (0.5f * k) - d * (0.8f * k), head - nrm * (3.2f * k),
                                 head - nrm * (0.5f * k) + d * (0.9f * k)});
            s.shade(blade | spike, ramps::STEEL, 9);
            s.fill(s.capsule(head - d * (0.6f * k), head + d * (0.6f * k), 0.9f * k), UiInk::GOLD);
            break;
        }
        case Held::DAGGER: {
            s.shade(s.capsule(hand + d * (1.0f * k), hand + d * (6.5f * k), 1.0f * k, 0.4f * k), ramps::STEEL, 9);
            // The guard's half-length and thickness are fixed pixels, so it stays visible on
            // figures of small scale.
            s.fill(s.capsule(hand + d * (1.0f * k) - nrm * 1.2f, hand + d * (1.0f * k) + nrm * 1.2f, 0.5f),
                   UiInk::GOLD);
            break;
        }
        case Held::SCROLL: {
            s.shade(s.capsule(hand - nrm * (2.5f * k), hand + nrm * (3.0f * k), 1.4f * k), ramps::PARCH, 9);
            break;
        }
        case Held::LUTE: {
            V body = hand + d * (1.0f * k);
            s.shade(s.ellipse(body, 2.6f * k, 2.6f * k), gear, 4);
            s.shade(s.capsule(body, body + d * (7.0f * k) - nrm * (2.0f * k), 0.6f * k), ramps::LEATHER, 9);
            break;
        }
        case Held::BRUSH: {
            V tip = hand + d * (6.0f * k);
            s.shade(s.capsule(hand - d * (1.0f * k), tip, 0.6f * k), ramps::LEATHER, 9);
            s.fill(s.capsule(tip, tip + d * (1.5f * k), 0.9f * k), look.gear.base);
            break;
        }
        case Held::HOOP: {
            // The centre lies 4k from the hand and the radius is 4.2k, so the hand holds the hoop
            // at its rim. It is drawn straight onto the image, without a mask.
            UiInk::ring(s.image(), hand.x + d.x * 4.0f * k, hand.y + d.y * 4.0f * k, 4.2f * k, 1.2f, UiInk::GOLD);
            break;
        }
        case Held::SCARF: {
            Mask scarf =
                curve(s, hand, hand + d * (4.0f * k) + nrm * (3.0f * k), hand + d * (8.0f * k) - nrm * 1.0f, 0.9f * k);
            s.shade(scarf, gear, 9);
            break;
        }
    }
}

// The bow string, drawn after the outline so it stays one pixel thin.
void draw_string(Sketch& s, const Look& look, const Pose& p, const Frame& f) {
    const float k = look.scale;
    for (int i = 0; i < 2; ++i) {
        size_t n = size_t(i);
        if (p.held[n] != Held::BOW && p.held[n] != Held::BOW_DRAWN) continue;
        V hand = f.wrist[n];
        float a = p.held_angle[n];
        V d{std::cos(a), std::sin(a)};
        V nrm{-std::sin(a), std::cos(a)};
        V top = hand - nrm * (9.5f * k) - d * (2.0f * k);
        V bottom = hand + nrm * (9.5f * k) - d * (2.0f * k);
        // A drawn bow takes the other hand's wrist as the full-draw point. An undrawn one takes
        // the point 2k behind the hand, in line with both tips, so its string is straight.
        V nock = p.held[n] == Held::BOW_DRAWN ? f.wrist[1 - n] : hand - d * (2.0f * k);
        // Slides the nock from the slack point toward the other wrist by p.draw: 0 leaves the
        // string straight, 0.55 brings it 55% of the way and 1 puts it at the wrist.
        if (p.held[n] == Held::BOW_DRAWN) nock = hand - d * (2.0f * k) + (nock - (hand - d * (2.0f * k))) * p.draw;
        s.line(top, nock, UiInk::BONE);
        s.line(nock, bottom, UiInk::BONE);
        if (p.arrow_nocked) {
            V tip = hand + d * (5.0f * k);
            s.line(nock, tip, UiInk::PARCHMENT);
            // Flooring before the cast keeps coordinates left of or above the canvas negative:
            // -0.4 becomes -1, where a bare cast would give 0.
            s.px(int(std::floor(tip.x)), int(std::floor(tip.y)), UiInk::ASH_LIGHT);
            V fl = nock + d * 1.0f;
            s.px(int(std::floor(fl.x)), int(std::floor(fl.y)), UiInk::CRIMSON);
        }
    }
}

void draw_arm(Sketch& s, const Look& look, const Pose& p, const Frame& f, int i, bool far) {
    const float k = look.scale;
    size_t n = size_t(i);
    V sh = f.shoulder + f.fwd * (i == 0 ? -0.8f * k : 0.4f * k);
    Ramp sleeve = far ? darker(look.robe) : look.robe;
    Ramp skin = far ? darker(look.skin) : look.skin;
    Mask upper = s.capsule(sh, f.elbow[n], 1.7f * k, 1.4f * k);
    Mask fore = s.capsule(f.elbow[n], f.wrist[n], 1.4f * k, 1.2f * k);
    Mask hand = s.ellipse(f.wrist[n], 1.4f * k, 1.4f * k);
    // The cuff covers the forearm from 72% to 90% of its length; the hand's disc is then cut out
    // of it.
    Mask cuff = s.capsule(f.elbow[n] + (f.wrist[n] - f.elbow[n]) * 0.72f, f.wrist[n] + (f.elbow[n] - f.wrist[n]) * 0.1f,
                          1.5f * k);
    s.shade(upper | fore, sleeve, 9);
    s.fill(cuff - hand, far ? look.trim.dark : look.trim.base);
    s.shade(hand, skin, 9);
    if (!far) s.seam(upper | fore | hand, sleeve.deep);
}

void draw_head(Sketch& s, const Look& look, const Pose& p, const Frame& f) {
    const float k = look.scale;
    // The same sum of torso and head angles as in solve, so the face, hair and headgear turn with
    // the head's position.
    float tilt = p.torso + p.head;
    V up{std::sin(tilt), -std::cos(tilt)};
    V fw{std::cos(tilt), std::sin(tilt)};
    V c = f.head;
    // Neck.
    s.shade(s.capsule(f.neck - f.up * 1.0f, c - up * (2.0f * k), 1.3f * k), darker(look.skin), 9);
    Mask head = s.ellipse(c, 3.3f * k, 3.8f * k);
    s.shade(head, look.skin, 9);
    // Hair over the back and crown of the head.
    Mask hair = s.none();
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x) {
            if (!head.at(x, y)) continue;
            V q = V{x + 0.5f, y + 0.5f} - c;
            // q runs from the head's centre to the pixel's centre. Hair is what lies more than
            // 1.1k behind that centre or more than 2.2k above it, measured along the head's own
            // axes, so the hairline tilts with the head.
            if (q.dot(fw) < -1.1f * k || q.dot(up) > 2.2f * k) hair.set(x, y);
        }
    hair |= s.ellipse(c - fw * (2.4f * k) - up * (0.6f * k), 1.4f * k, 2.2f * k);
    if (look.beard) {
        Mask beard = s.none();
        for (int y = 0; y < s.h(); ++y)
            for (int x = 0; x < s.w(); ++x) {
                if (!head.at(x, y)) continue;
                V q = V{x + 0.5f, y + 0.5f} - c;
                if (q.dot(up) < -1.2f * k && q.dot(fw) > -1.5f * k) beard.set(x, y);
            }
        // Unlike the pixel test above, this ellipse isn't held inside the head: it reaches 5.6k
        // below the centre, past the chin at 3.8k.
        beard |= s.ellipse(c - up * (3.6f * k) + fw * (1.2f * k), 2.0f * k, 2.0f * k);
        // Joined with the hair so that one shade call treats both as a single mass.
        hair |= beard;
    }
    s.shade(hair, look.hair, 9);
    // The eye: one dark pixel on the facing side.
    V eye = c + fw * (1.7f * k) + up * (0.4f * k);
    // Painted after hair and beard, which could otherwise cover it.
    if (p.eyes_closed)
        s.px(int(eye.x), int(eye.y), look.skin.deep);
    else
        s.px(int(eye.x), int(eye.y), UiInk::INK);
    if (look.braid) {
        V p0 = c - fw * (2.6f * k) - up * (1.0f * k);
        // The lower half swings further than the upper: a braid_swing of 1 moves the middle back
        // by 1k and the tip by 2.4k in all. A negative value carries the braid forward.
        V p1 = p0 - fw * ((1.5f + p.braid_swing) * k) - up * (4.5f * k);
        V p2 = p1 - fw * ((1.0f + p.braid_swing * 1.4f) * k) - up * (4.5f * k);
        Mask braid = s.capsule(p0, p1, 1.4f * k, 1.1f * k) | s.capsule(p1, p2, 1.1f * k, 0.8f * k);
        s.shade(braid, look.hair, 9);
        s.px(int(p2.x), int(p2.y), look.trim.base);
    }
    switch (look.headgear) {
        case Headgear::NONE:
            break;
        case Headgear::TIARA: {
            // The fluted crown of the Immortals, rising straight from the brow.
            V b0 = c + up * (2.0f * k) - fw * (3.3f * k), b1 = c + up * (2.0f * k) + fw * (2.9f * k);
            V t0 = c + up * (5.6f * k) - fw * (3.0f * k), t1 = c + up * (5.6f * k) + fw * (2.6f * k);
            Mask crown = s.poly({b0, b1, t1, t0});
            // Shading comes first because the flutes repaint some of its pixels. They skip pixels
            // whose neighbour above, left or right is outside the crown, so those edges keep their
            // shade. The columns are counted on the canvas, not from the crown's side.
            s.shade(crown, look.trim, 9);
            // Flutes: every other column one shade darker.
            for (int y = 0; y < s.h(); ++y)
                for (int x = 0; x < s.w(); ++x)
                    if (crown.at(x, y) && crown.at(x, y - 1) && crown.at(x - 1, y) && crown.at(x + 1, y) &&
                        (x % 2 == 0))
                        s.px(x, y, look.trim.dark);
            break;
        }
        case Headgear::FILLET: {
            Mask band =
                s.capsule(c + up * (1.6f * k) - fw * (3.2f * k), c + up * (1.9f * k) + fw * (3.2f * k), 0.7f * k);
            // The band is cut to the head's shape so its round ends don't stick out.
            s.fill(band & head, look.trim.base);
            break;
        }
        case Headgear::TURBAN: {
            Mask t = s.ellipse(c + up * (2.6f * k) - fw * (0.4f * k), 3.9f * k, 2.6f * k);
            s.shade(t, look.gear, 9);
            break;
        }
        case Headgear::CAP: {
            Mask t = s.ellipse(c + up * (2.8f * k), 3.4f * k, 1.8f * k);
            s.shade(t, look.gear, 9);
            break;
        }
    }
}

}  // namespace

void run_legs(Pose& p, float phase, float stride, float fold) {
    for (size_t leg = 0; leg < 2; ++leg) {
        // The legs run half a cycle apart, so one swings forward while the other swings back.
        float q = phase + (leg == 0 ? engine::PI : 0.0f);
        p.thigh[leg] = stride * std::sin(q);
        // cos(q) is positive while the thigh moves forward, and only then does the extra fold
        // apply; 0.2 of bend remains otherwise. With stride 0.62 and fold 1.15, q = 0 gives thigh
        // 0 and shin -1.35, while a quarter cycle later they are 0.62 and 0.42.
        p.shin[leg] = p.thigh[leg] - (0.2f + fold * std::max(0.0f, std::cos(q)));
    }
}

void stand_on(const Look& look, Pose& p, float ground_y) {
    const float k = look.scale;
    float reach = 0.0f;
    for (size_t i = 0; i < 2; ++i)
        reach = std::max(reach, THIGH * k * std::cos(p.thigh[i]) + SHIN * k * std::cos(p.shin[i]));
    // reach is the larger vertical drop from hip to ankle of the two legs, and 1.9k leaves room
    // for the foot below. Straight legs at scale 1 on ground 46 give 46 - 1.9 - 17.5 = 26.6. Only
    // hip.y is overwritten, so any bob must be added after this call.
    p.hip.y = ground_y - 1.9f * k - reach;
}

void draw_figure(Sketch& s, const Look& look, const Pose& p) {
    const float k = look.scale;
    Frame f = solve(look, p);

    draw_arm(s, look, p, f, 0, true);
    draw_held(s, look, p, f, 0, true);
    // Painted before the legs and robe, so the body covers the part of the quiver that overlaps
    // it.
    if (look.quiver) {
        V top = f.shoulder - f.fwd * (3.4f * k) + f.up * (3.0f * k);
        V bottom = p.hip - f.fwd * (4.6f * k) + f.up * (3.0f * k);
        s.shade(s.capsule(top, bottom, 1.7f * k, 1.4f * k), ramps::LEATHER, 9);
        V a = top + f.up * (1.8f * k) - f.fwd * (0.6f * k), b = top + f.up * (2.2f * k) + f.fwd * (0.8f * k);
        // A capsule whose two ends coincide is a round dot, here the end of an arrow.
        s.fill(s.capsule(a, a, 0.7f * k), UiInk::CRIMSON);
        s.fill(s.capsule(b, b, 0.7f * k), UiInk::BONE);
    }
    draw_leg(s, look, p, f, 0, true);
    draw_leg(s, look, p, f, 1, false);

    // Torso and the robe's skirt, whose hem follows the legs.
    V waist = p.hip + f.up * (2.0f * k);
    float sw = look.shoulders * k;
    // The points run down the front from neck to hip and back up behind; keep them in that order,
    // or the outline crosses itself.
    Mask torso = s.poly({f.neck - f.fwd * (2.4f * k), f.neck + f.fwd * (2.2f * k), f.shoulder + f.fwd * (sw * 0.78f),
                         waist + f.fwd * (3.0f * k), p.hip + f.fwd * (3.2f * k), p.hip - f.fwd * (3.2f * k),
                         waist - f.fwd * (3.0f * k), f.shoulder - f.fwd * (sw * 0.8f)});
    float hem = look.robe_length * k;
    V l0 = along_leg(f, 0, hem, k), l1 = along_leg(f, 1, hem, k);
    // Picked by x, not by leg, because the legs trade places during a stride and a fixed choice
    // would twist the skirt. On a tie the near leg counts as the front.
    V front = l0.x > l1.x ? l0 : l1;
    V back = l0.x > l1.x ? l1 : l0;
    V fl{look.robe_flare * k, 0.5f};
    V mid = (front + back) * 0.5f + V{-p.hem_swing * 0.5f, 1.0f * k};
    // hem_swing moves the back corner by its full amount and the middle by half, so the cloth
    // trails more toward the rear. The two half pixels in the back corner cancel, leaving it level
    // with its leg point.
    Mask skirt = s.poly(
        {waist - f.fwd * (3.2f * k), waist + f.fwd * (3.2f * k), front + fl, mid, back - fl - V{p.hem_swing, -0.5f}});
    Mask robe = torso | skirt;
    s.shade(robe, look.robe, 5);
    // Trim: the belt and the hem's border.
    Mask belt = s.capsule(waist - f.fwd * (3.2f * k), waist + f.fwd * (3.2f * k), 0.8f * k) & robe;
    s.fill(belt, look.trim.base);
    Mask hem_band = skirt - skirt.shifted(0, 1 + int(k > 0.8f)) - torso;
    s.fill(hem_band, look.trim.dark);
    s.seam(robe, look.robe.deep);

    draw_head(s, look, p, f);
    // The near arm and what it holds go over the robe and head, completing the shapes the outline
    // has to follow.
    draw_arm(s, look, p, f, 1, false);
    draw_held(s, look, p, f, 1, false);
    if (p.outline) s.outline(UiInk::INK);
    draw_string(s, look, p, f);
}

}  // namespace art
