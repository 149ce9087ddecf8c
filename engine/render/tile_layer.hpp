#pragma once
// TileLayer: a grid of 16-pixel cells, each showing one 16 x 16 tile of an atlas image picked by
// its atlas coordinates (column, row of tiles). Cell (0, 0) covers local (0, 0)..(16, 16).
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/canvas_item.hpp"

namespace engine {

class Texture;

class TileLayer : public Node2D {
public:
    static constexpr int CELL_SIZE = 16;  // px
    static constexpr Vector2i NO_TILE{-1, -1};

    using Node2D::Node2D;

    const std::shared_ptr<Texture>& atlas() const { return _atlas; }
    void set_atlas(std::shared_ptr<Texture> atlas) { _atlas = std::move(atlas); }

    // Atlas coordinates of NO_TILE (or any negative component) erase the cell.
    void set_cell(Vector2i cell, Vector2i atlas_coords);
    void erase_cell(Vector2i cell) { _cells.erase(key(cell)); }
    // NO_TILE for an empty cell.
    Vector2i cell_atlas_coords(Vector2i cell) const;
    bool has_cell(Vector2i cell) const { return _cells.count(key(cell)) != 0; }
    // Every used cell, row by row from the top, left to right.
    std::vector<Vector2i> used_cells() const;
    size_t cell_count() const { return _cells.size(); }
    void clear() { _cells.clear(); }

    // Multiplies every tile (on top of modulate).
    Color tint() const { return _tint; }
    void set_tint(Color tint) { _tint = tint; }

    // The cell holding a local point, and a cell's centre in local coordinates.
    static Vector2i local_to_map(Vector2 local);
    static Vector2 map_to_local(Vector2i cell);

    void _draw_content(Canvas& canvas) override;

private:
    static std::pair<int, int> key(Vector2i cell) { return {cell.y, cell.x}; }

    std::shared_ptr<Texture> _atlas;
    std::map<std::pair<int, int>, Vector2i> _cells;  // (row, column) -> atlas coordinates
    Color _tint;
};

}  // namespace engine
