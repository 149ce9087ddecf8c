#include "engine/render/tile_layer.hpp"

#include <cmath>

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
    return {int(std::floor(local.x / CELL_SIZE)), int(std::floor(local.y / CELL_SIZE))};
}

Vector2 TileLayer::map_to_local(Vector2i cell) {
    return {(float(cell.x) + 0.5f) * CELL_SIZE, (float(cell.y) + 0.5f) * CELL_SIZE};
}

void TileLayer::_draw_content(Canvas& canvas) {
    if (!_atlas || _atlas->width() < CELL_SIZE || _atlas->height() < CELL_SIZE) return;
    int columns = _atlas->width() / CELL_SIZE, rows = _atlas->height() / CELL_SIZE;
    Vector2 texel{1.0f / float(_atlas->width()), 1.0f / float(_atlas->height())};
    for (const auto& [k, a] : _cells) {
        if (a.x >= columns || a.y >= rows) continue;   // outside the atlas: nothing to show
        float x = float(k.second * CELL_SIZE), y = float(k.first * CELL_SIZE);
        const Vector2 corners[4] = {{x, y}, {x + CELL_SIZE, y}, {x + CELL_SIZE, y + CELL_SIZE}, {x, y + CELL_SIZE}};
        Vector2 u0{float(a.x * CELL_SIZE) * texel.x, float(a.y * CELL_SIZE) * texel.y};
        Vector2 u1 = u0 + Vector2{CELL_SIZE * texel.x, CELL_SIZE * texel.y};
        const Vector2 uvs[4] = {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}};
        canvas.add_quad(_atlas.get(), corners, uvs, _tint);
    }
}

}  // namespace engine
