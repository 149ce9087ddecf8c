/*
 * Stores a sparse grid of tiles in a map sorted by row, then column, and draws it as one textured
 * quad per cell. The sort order gives both the drawing order and the jumps that let
 * _draw_content() pass over cells outside the view. set_cell() keeps negative atlas coordinates
 * out of the map, so drawing checks only the upper limits.
 */
#include "engine/render/tile_layer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/render/canvas.hpp"
#include "engine/render/texture.hpp"

namespace engine {

void TileLayer::set_cell(Vector2i cell, Vector2i atlas_coords) {
    if (atlas_coords.x < 0 || atlas_coords.y < 0) {
        erase_cell(cell);
        return;
    }
    _cells[key(cell)] = atlas_coords;
}

Vector2i TileLayer::cell_atlas_coords(Vector2i cell) const {
    auto it = _cells.find(key(cell));
    return it == _cells.end() ? NO_TILE : it->second;
}

std::vector<Vector2i> TileLayer::used_cells() const {
    std::vector<Vector2i> out;
    out.reserve(_cells.size());
    for (const auto& [k, v] : _cells) out.push_back({k.second, k.first});
    return out;
}

Vector2i TileLayer::local_to_map(Vector2 local) {
    // Floor, not a plain cast, so local x -0.5 falls in cell -1 rather than 0.
    return {int(std::floor(local.x / CELL_SIZE)), int(std::floor(local.y / CELL_SIZE))};
}

Vector2 TileLayer::map_to_local(Vector2i cell) {
    return {(float(cell.x) + 0.5f) * CELL_SIZE, (float(cell.y) + 0.5f) * CELL_SIZE};
}

void TileLayer::_draw_content(Canvas& canvas) {
    if (!_atlas || _atlas->width() < CELL_SIZE || _atlas->height() < CELL_SIZE) return;
    // Whole tiles only: an atlas 40 wide has 2 columns.
    int columns = _atlas->width() / CELL_SIZE, rows = _atlas->height() / CELL_SIZE;
    Vector2 texel{1.0f / float(_atlas->width()), 1.0f / float(_atlas->height())};
    auto draw_cell = [&](int row, int column, Vector2i a) {
        if (a.x >= columns || a.y >= rows) return;  // outside the atlas: nothing to show
        float x = float(column * CELL_SIZE), y = float(row * CELL_SIZE);
        const Vector2 corners[4] = {{x, y}, {x + CELL_SIZE, y}, {x + CELL_SIZE, y + CELL_SIZE}, {x, y + CELL_SIZE}};
        // In an atlas 64 wide, tile column 2 spans u 0.5 to 0.75.
        Vector2 u0{float(a.x * CELL_SIZE) * texel.x, float(a.y * CELL_SIZE) * texel.y};
        Vector2 u1 = u0 + Vector2{CELL_SIZE * texel.x, CELL_SIZE * texel.y};
        const Vector2 uvs[4] = {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}};
        canvas.add_quad(_atlas.get(), corners, uvs, _tint);
    };
    std::optional<Rect2> visible = canvas.visible_local_rect();
    if (!visible) {
        for (const auto& [k, a] : _cells) draw_cell(k.first, k.second, a);
        return;
    }
    // Only the cells that can show, in the same row-by-row order: a mission's layer holds
    // thousands of cells and the screen shows a few hundred. One cell of margin each way.
    auto cell_of = [](float local) {
        double c = std::floor(double(local) / CELL_SIZE);
        // Bounds the value before the cast, which is undefined outside the range of int, and
        // leaves room for the one-cell margin below.
        return int(std::clamp(c, double(INT_MIN / 2), double(INT_MAX / 2)));
    };
    int c0 = cell_of(visible->position.x) - 1, c1 = cell_of(visible->end().x) + 1;
    int r0 = cell_of(visible->position.y) - 1, r1 = cell_of(visible->end().y) + 1;
    auto it = _cells.lower_bound({r0, c0});
    while (it != _cells.end() && it->first.first <= r1) {
        auto [row, column] = it->first;
        if (column < c0) {
            // Left of the view: jumps to this row's first cell at c0 or beyond, or into a later
            // row if it has none.
            it = _cells.lower_bound({row, c0});
        } else if (column > c1) {
            it = _cells.upper_bound({row, INT_MAX});  // on to the next row
        } else {
            draw_cell(row, column, it->second);
            ++it;
        }
    }
}

}  // namespace engine
