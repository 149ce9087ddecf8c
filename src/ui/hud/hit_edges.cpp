/*
 * Makes four gradient strips and flashes one of them by raising and lowering its alpha. The
 * constructor, layout() and the Edge enum share one index order, so a change to any of them must
 * reach the others.
 */
#include "src/ui/hud/hit_edges.hpp"

#include <cmath>
#include <string>

#include "engine/ui/control.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"

HitEdges::HitEdges(engine::Control* hud) {
    // 0 left, 1 right (mirrored), 2 top, 3 bottom (mirrored).
    for (int i = 0; i < 4; ++i) {
        bool horizontal = i < 2;
        engine::Image strip = UiIcons::edge_gradient(HIT_EDGE_DEPTH, horizontal, UiInk::CRIMSON);
        if (i == 1 || i == 3) {
            // A separate image is needed, as turning the strip in place would overwrite pixels not
            // yet read. Pixel (0, 0) lands in the opposite corner, which puts the strong side on
            // the outer edge.
            engine::Image flipped = UiInk::new_image(strip.width(), strip.height());
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    flipped.set_pixel(strip.width() - 1 - x, strip.height() - 1 - y, strip.get_pixel(x, y));
            strip = flipped;
        }
        _edges[size_t(i)] = UiKit::picture(hud, "HitEdge" + std::to_string(i), strip, engine::StretchMode::SCALE);
        UiKit::set_alpha(_edges[size_t(i)], 0.0f);
    }
}

HitEdges::Edge HitEdges::edge_for_hit(engine::Vector2 from_dir) {
    engine::Vector2 toward = -from_dir;  // from the hero toward the source
    // A from_dir of (-3, 2) gives toward (3, -2), hence RIGHT. Ties go to the sides, and a zero
    // vector gives LEFT.
    if (std::fabs(toward.x) >= std::fabs(toward.y)) return toward.x > 0 ? Edge::RIGHT : Edge::LEFT;
    return toward.y > 0 ? Edge::BOTTOM : Edge::TOP;
}

void HitEdges::flash(engine::Vector2 from_dir) {
    engine::TextureRect* edge = _edges[size_t(edge_for_hit(from_dir))];
    engine::Tween* t = edge->create_tween();
    HudKit::fade(t, edge, HIT_FLASH_ALPHA, HIT_FLASH_IN);
    HudKit::fade(t, edge, 0.0f, HIT_FLASH_OUT);
}

void HitEdges::layout(engine::Vector2 s) {
    const float d = float(HIT_EDGE_DEPTH);
    _edges[0]->set_rect({{0, 0}, {d, s.y}});
    _edges[1]->set_rect({{s.x - d, 0}, {d, s.y}});
    _edges[2]->set_rect({{0, 0}, {s.x, d}});
    _edges[3]->set_rect({{0, s.y - d}, {s.x, d}});
}
