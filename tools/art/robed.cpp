/*
 * Paints a robed figure from a look, which fixes colours and proportions, and a pose, which
 * changes per frame. Layers go from back to front: far sleeve, robe, stole, lantern, hood, mask,
 * near sleeve, then the outline and last the hand fires. One collapse value, clamped to 0 to 1,
 * sinks the head, shortens the arms, widens the hem and decides which parts still show.
 */
#include "tools/art/robed.hpp"

#include <cmath>

namespace art {

// The foot b stays put and sway moves the tip, the inner flame's by half as much. A size of zero
// or less draws nothing, so callers can pass an unlit hand.
void green_flame(Sketch& s, V b, float size, float sway) {
    if (size <= 0.0f) return;
    float w = 2.6f * size, h = 8.0f * size;
    Mask outer = s.poly({b + V{-w, 0}, b + V{-w * 0.8f, -h * 0.45f}, b + V{sway, -h}, b + V{w * 0.9f, -h * 0.4f},
                         b + V{w, 0}, b + V{0, w * 0.7f}});
    Mask inner =
        s.poly({b + V{-w * 0.45f, 0}, b + V{sway * 0.5f, -h * 0.55f}, b + V{w * 0.45f, 0}, b + V{0, w * 0.4f}});
    s.fill(outer, UiInk::GREEN);
    s.seam(outer, UiInk::TURQUOISE);
    s.fill(inner, UiInk::BONE);
}

void wax_mask(Sketch& s, V c, float k, float tilt) {
    // Image y grows downward, so tilt 0 gives up (0, -1) and forward (1, 0), and a positive tilt
    // turns the face toward the ground. Only the features turn; the ellipse stays upright.
    V up{std::sin(tilt), -std::cos(tilt)}, fw{std::cos(tilt), std::sin(tilt)};
    Mask m = s.ellipse(c, 2.9f * k, 3.5f * k);
    s.shade(m, ramps::BONE, 9);
    // Two narrow eye slits and the violet stroke of the clergy across the brow.
    V e0 = c + fw * (0.2f * k) + up * (0.6f * k), e1 = c + fw * (2.0f * k) + up * (0.6f * k);
    s.px(int(e0.x), int(e0.y), UiInk::INK);
    s.px(int(e1.x), int(e1.y), UiInk::GREEN);
    V b0 = c - fw * (2.4f * k) + up * (2.0f * k), b1 = c + fw * (2.4f * k) + up * (1.6f * k);
    s.line(b0, b1, UiInk::VIOLET);
    V mouth = c + fw * (1.2f * k) - up * (1.8f * k);
    s.px(int(mouth.x), int(mouth.y), UiInk::ASH);
}

void draw_robed(Sketch& s, const RobedLook& look, const RobedPose& p) {
    const float k = look.scale;
    float c = std::clamp(p.collapse, 0.0f, 1.0f);
    // A collapsing robe sinks toward its hem and spreads.
    V head = p.head + V{0.0f, (p.hem - p.head.y - 4.0f * k) * c * 0.85f};
    // Fully collapsed at scale 1, a half-width of 8 becomes 12.8, and a head at row 20 above a hem
    // at 50 ends at row 42.1.
    float width = look.width * k * (1.0f + 0.6f * c);
    V shoulder = head + V{-0.5f * k - p.lean * 0.3f, 5.5f * k};
    float hem = p.hem;
    V hem_centre{head.x - p.lean, hem};

    // Far sleeve first.
    auto sleeve = [&](int i, bool far) {
        size_t n = size_t(i);
        V sh = shoulder + V{i == 0 ? -1.5f * k : 1.0f * k, 0.5f * k};
        V elbow = limb_end(sh, p.upper[n], 6.0f * k * (1.0f - c * 0.5f));
        V hand = limb_end(elbow, p.fore[n], 5.5f * k * (1.0f - c * 0.5f));
        Ramp r = far ? darker(look.robe) : look.robe;
        Mask m = s.capsule(sh, elbow, 1.8f * k, 1.9f * k) | s.capsule(elbow, hand, 1.9f * k, 2.4f * k);
        s.shade(m, r, 9);
        if (!far) s.seam(m, r.deep);
        if (c < 0.5f) {
            V palm = limb_end(hand, p.fore[n], 1.6f * k);
            s.shade(s.ellipse(palm, 1.2f * k, 1.2f * k), far ? darker(ramps::BONE) : ramps::BONE, 9);
        }
        // The returned point lies just past the hand and is where its flame will stand.
        return limb_end(hand, p.fore[n], 2.4f * k);
    };
    V far_hand = sleeve(0, true);

    // The robe: narrow at the shoulders, a bell to the ragged hem.
    std::vector<V> body = {shoulder + V{-3.6f * k, -1.0f * k}, shoulder + V{3.2f * k, -1.0f * k},
                           shoulder + V{4.2f * k, 4.0f * k}};
    // Eight points run from right to left, continuing the outline begun at the shoulders. They
    // alternate between the hem row and 3 px above it at scale 1; an odd rounded hem_phase swaps
    // the two.
    int teeth = 7;
    for (int t = 0; t <= teeth; ++t) {
        float u = float(t) / float(teeth);
        float x = hem_centre.x + width - 2.0f * width * u;
        float y = hem - ((t + int(std::round(p.hem_phase))) % 2 == 0 ? 0.0f : 3.0f * k);
        body.push_back({x, y});
    }
    body.push_back(shoulder + V{-4.6f * k, 4.0f * k});
    Mask robe = s.poly(body);
    s.shade(robe, look.robe, 5);
    // The stole: a band down the front.
    Mask stole = s.poly({shoulder + V{1.0f * k, 0}, shoulder + V{2.6f * k, 0}, hem_centre + V{width * 0.45f, -3.0f * k},
                         hem_centre + V{width * 0.15f, -3.0f * k}}) &
        robe;
    s.shade(stole, look.stole, 9);
    if (look.lantern && c < 0.5f) {
        V hook = shoulder + V{-2.0f * k, 10.0f * k};
        s.line(hook, hook + V{0, 4.0f * k}, UiInk::ASH_LIGHT);
        Mask pot = s.ellipse(hook + V{0, 7.0f * k}, 2.8f * k, 2.4f * k);
        s.shade(pot, ramps::LEATHER, 9);
        s.px(int(hook.x), int(hook.y + 5.0f * k), UiInk::GREEN);
    }

    // Hood (or mitre) around the mask.
    if (c < 0.95f) {
        Mask hood = s.ellipse(head + V{-0.6f * k, -0.4f * k}, 4.4f * k, 5.0f * k);
        switch (look.hat) {
            case Hat::HOOD:
                hood |= s.poly(
                    {head + V{-4.2f * k, -2.0f * k}, head + V{-2.5f * k, -8.5f * k}, head + V{2.5f * k, -3.5f * k}});
                break;
            case Hat::COWL:
                hood |= s.poly({head + V{-4.0f * k, 0}, head + V{-7.0f * k, 3.0f * k}, head + V{-3.0f * k, 5.0f * k}});
                break;
            // The mitre is shaded in the stole's colours before the hood, which then overlaps its
            // foot; the other hats simply extend the hood's mask.
            case Hat::MITRE: {
                Mask mitre = s.poly({head + V{-3.8f * k, -3.5f * k}, head + V{-2.4f * k, -12.0f * k},
                                     head + V{0.4f * k, -14.0f * k}, head + V{3.2f * k, -11.0f * k},
                                     head + V{3.4f * k, -3.5f * k}});
                s.shade(mitre, look.stole, 9);
                s.fill(s.capsule(head + V{-3.4f * k, -4.5f * k}, head + V{3.0f * k, -4.5f * k}, 0.7f * k), UiInk::GOLD);
                s.px(int(head.x), int(head.y - 10.0f * k), UiInk::GREEN);
                break;
            }
        }
        s.shade(hood, look.hood, 9);
        // The shadow inside the hood, then the mask.
        s.fill(s.ellipse(head + V{0.8f * k, 0.2f * k}, 3.0f * k, 3.8f * k) & hood, UiInk::VOID);
        if (p.mask_on) wax_mask(s, head + V{1.0f * k, 0.4f * k}, k, p.mask_tilt);
    } else if (p.mask_on) {
        // With the hood gone, the mask lies just above the hem, ahead of the head, tilted almost
        // face down.
        wax_mask(s, V{head.x + 3.0f * k, hem - 2.0f * k}, k, 1.3f);
    }
    V near_hand = sleeve(1, false);
    s.outline(UiInk::INK);
    // Fires follow the outline so that they glow without an ink edge; their size depends on the
    // pose's fire alone, not on the collapse.
    green_flame(s, far_hand, p.fire[0], 0.6f);
    green_flame(s, near_hand, p.fire[1], -0.6f);
}

}  // namespace art
