/*
 * Holds the level as flat row-by-row grids: the rock and water read once from the rows, and a
 * solid grid that is the rock plus the cells props fill. Cell tests and the per-row runs both rest
 * on the solid grid, so set_props rebuilds the runs of the rows it alters. The seen columns are
 * kept apart as one span that see widens.
 */
#include "src/actors/player/ground_map.hpp"

#include <algorithm>
#include <iterator>

#include "src/levels/level_builder.hpp"

GroundMap::GroundMap(const std::vector<std::string>& rows)
    : _width(rows.empty() ? 0 : static_cast<int>(rows.front().size())), _height(static_cast<int>(rows.size())) {
    const size_t cells = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    _rock.assign(cells, 0);
    _water.assign(cells, 0);
    for (int r = 0; r < _height; ++r) {
        const std::string& row = rows[static_cast<size_t>(r)];
        // A row shorter than the first leaves its remaining cells open, and a longer one is cut at
        // the width.
        for (int c = 0; c < _width && c < static_cast<int>(row.size()); ++c) {
            const char ch = row[static_cast<size_t>(c)];
            _rock[index(c, r)] = LevelBuilder::is_solid(ch) ? 1 : 0;
            _water[index(c, r)] = ch == LevelBuilder::WATER_CHAR ? 1 : 0;
        }
    }
    _solid = _rock;
    _runs.resize(static_cast<size_t>(_height));
    for (int r = 0; r < _height; ++r) rebuild_runs(r);
}

// The bottom row has no floor under it, so it never qualifies. Rows above the top count as open:
// for row 1 the body test reads rows 1, 0 and -1.
bool GroundMap::stands(int col, int row) const {
    if (col < 0 || col >= _width || row + 1 >= _height || !solid(col, row + 1)) return false;
    for (int k = 0; k < HERO_ROWS; ++k)
        if (solid(col, row - k)) return false;
    return true;
}

bool GroundMap::set_props(const std::vector<engine::Rect2>& boxes, int& first, int& last) {
    std::vector<size_t> cells;
    for (const engine::Rect2& b : boxes) {
        // The overlap is taken off both sides: a box from x 30 to 50 gives columns 34/16 and
        // 46/16, both 2, so the 2 px it covers of columns 1 and 3 fill nothing.
        const int c0 = std::max(0, col_of(b.position.x + PROP_OVERLAP));
        const int c1 = std::min(_width - 1, col_of(b.position.x + b.size.x - PROP_OVERLAP));
        const int r0 = std::max(0, static_cast<int>(std::floor((b.position.y + PROP_OVERLAP) / TILE)));
        const int r1 =
            std::min(_height - 1, static_cast<int>(std::floor((b.position.y + b.size.y - PROP_OVERLAP) / TILE)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cells.push_back(index(c, r));
    }
    // Overlapping boxes can name a cell twice, and both the comparison and the symmetric
    // difference need sorted lists.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    if (cells == _prop_cells) return false;
    first = _width;
    last = -1;
    std::vector<size_t> changed;
    std::set_symmetric_difference(cells.begin(), cells.end(), _prop_cells.begin(), _prop_cells.end(),
                                  std::back_inserter(changed));
    // Old cells go back to rock before the new ones are set; the other way round, a cell in both
    // lists would be cleared.
    for (size_t i : _prop_cells) _solid[i] = _rock[i];
    for (size_t i : cells) _solid[i] = 1;
    std::vector<int> rows;
    for (size_t i : changed) {
        const int c = static_cast<int>(i % static_cast<size_t>(_width));
        first = std::min(first, c);
        last = std::max(last, c);
        rows.push_back(static_cast<int>(i / static_cast<size_t>(_width)));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) rebuild_runs(r);
    _prop_cells = std::move(cells);
    return true;
}

void GroundMap::rebuild_runs(int row) {
    std::vector<Run>& runs = _runs[static_cast<size_t>(row)];
    runs.clear();
    for (int c = 0; c < _width; ++c) {
        if (!_solid[index(c, row)]) continue;
        if (!runs.empty() && runs.back().last == c - 1)
            runs.back().last = c;
        else
            runs.push_back({c, c});
    }
}

void GroundMap::see(float x) {
    const int first = std::max(0, col_of(x - VIEW_HALF_WIDTH));
    const int last = std::min(_width - 1, col_of(x + VIEW_HALF_WIDTH));
    // First above last means nothing has been seen yet. Later views join the one span, so columns
    // between two distant views count as seen too.
    if (_seen_first > _seen_last) {
        _seen_first = first;
        _seen_last = last;
        return;
    }
    _seen_first = std::min(_seen_first, first);
    _seen_last = std::max(_seen_last, last);
}
