#pragma once
// GroundMap: the play bot's picture of the ground a mission stands on, cell by cell (16 px):
// which cells are solid (the level's rows, and the props that stand like terrain for as long
// as they stand: false walls, raised barriers, slabs and rubble), which hold water, and which
// columns the hero has had on screen so far. A cell is (col, row), row 0 at the top.
//
// Beyond the sides the edge walls stand; above the top and below the bottom is open air.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

class GroundMap {
public:
    static constexpr int TILE = 16;                   // px per cell
    static constexpr int HERO_ROWS = 3;               // cells a standing hero's 38 px body takes
    static constexpr float PROP_OVERLAP = 4.0f;       // px a prop must cover of a cell to fill it
    static constexpr float VIEW_HALF_WIDTH = 240.0f;  // px either side of the hero on screen

    GroundMap() = default;
    // The level's rows, top row first; every row as wide as the first.
    explicit GroundMap(const std::vector<std::string>& rows);

    bool empty() const { return _width == 0; }
    int width() const { return _width; }
    int height() const { return _height; }

    bool solid(int col, int row) const {
        if (col < 0 || col >= _width) return true;
        if (row < 0 || row >= _height) return false;
        return _solid[index(col, row)] != 0;
    }
    bool water(int col, int row) const {
        return col >= 0 && col < _width && row >= 0 && row < _height && _water[index(col, row)] != 0;
    }
    // A hero's feet can rest in the cell: solid under it, its own cell and the two above open.
    bool stands(int col, int row) const;
    // The row a hero standing with its feet at `y` (px) rests in.
    static int row_of_feet(float y) { return static_cast<int>(std::floor((y - 0.5f) / TILE)); }
    static int col_of(float x) { return static_cast<int>(std::floor(x / TILE)); }
    static float centre_x(int col) { return static_cast<float>(col * TILE + TILE / 2); }
    static float floor_y(int row) { return static_cast<float>((row + 1) * TILE); }

    // The props standing like terrain now, as boxes in px. Answers whether the cells they fill
    // changed; `first`/`last` then span the columns that did.
    bool set_props(const std::vector<engine::Rect2>& boxes, int& first, int& last);
    // The solid runs of one row: each [first, last] column, left to right, props included.
    struct Run {
        int first, last;
    };
    const std::vector<Run>& runs(int row) const { return _runs[static_cast<size_t>(row)]; }

    // Columns on screen while the hero stands at `x` (px) are seen from then on.
    void see(float x);
    bool is_seen(int col) const { return _seen_first <= _seen_last && col >= _seen_first && col <= _seen_last; }
    int seen_first() const { return _seen_first; }
    int seen_last() const { return _seen_last; }

private:
    size_t index(int col, int row) const { return static_cast<size_t>(row) * static_cast<size_t>(_width) + col; }
    void rebuild_runs(int row);

    int _width = 0, _height = 0;
    std::vector<uint8_t> _rock;   // solid in the rows
    std::vector<uint8_t> _solid;  // the rows and the props
    std::vector<uint8_t> _water;
    std::vector<std::vector<Run>> _runs;
    std::vector<size_t> _prop_cells;  // indexes the props fill now
    int _seen_first = 1, _seen_last = 0;
};
