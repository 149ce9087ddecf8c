/*
 * Files each proxy under the cells its box covers, so that a query visits just the lists of the
 * cells it meets. insert, move and remove work on inclusive cell ranges, and the range kept in the
 * proxy's slot is what removal later uses to find the same cells. Ranges too far out or too wide
 * skip the cells and go to the far list. The cells are one row-major array, rebuilt when a range
 * falls outside it.
 */
#include "engine/physics/broadphase_grid.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

BroadphaseGrid::Range BroadphaseGrid::range_of(const Rect2& box) {
    auto to_cell = [](float v) {
        // Clamp before converting: a shape at 1e30 px must not overflow an int.
        float c = std::clamp(v * (1.0f / CELL), -1.0e6f, 1.0e6f);
        // The cast truncates toward zero, so negatives need the step down: -10 px gives c =
        // -0.156, i = 0 and cell -1.
        int i = static_cast<int>(c);
        return c < static_cast<float>(i) ? i - 1 : i;  // floor without a library call
    };
    Vector2 end = box.end();
    return {to_cell(box.position.x), to_cell(box.position.y), to_cell(end.x), to_cell(end.y)};
}

bool BroadphaseGrid::is_far(const Range& r) {
    return r.x0 < -CELL_LIMIT || r.y0 < -CELL_LIMIT || r.x1 >= CELL_LIMIT || r.y1 >= CELL_LIMIT ||
        r.x1 - r.x0 >= MAX_SPAN_CELLS || r.y1 - r.y0 >= MAX_SPAN_CELLS;
}

// A proxy spanning several cells can be met several times in one query; a stamp equal to the
// current one marks it as visited. Zero is kept for never visited.
uint32_t BroadphaseGrid::next_stamp() {
    if (++_stamp == 0) {  // wrapped: old stamps could collide with new ones
        std::fill(_stamps.begin(), _stamps.end(), 0u);
        _stamp = 1;
    }
    return _stamp;
}

void BroadphaseGrid::grow_to(const Range& r) {
    int nx0 = _gw ? std::min(_gx0, r.x0) : r.x0;
    int ny0 = _gw ? std::min(_gy0, r.y0) : r.y0;
    int nx1 = _gw ? std::max(_gx0 + _gw - 1, r.x1) : r.x1;
    int ny1 = _gw ? std::max(_gy0 + _gh - 1, r.y1) : r.y1;
    if (_gw && nx0 == _gx0 && ny0 == _gy0 && nx1 == _gx0 + _gw - 1 && ny1 == _gy0 + _gh - 1) return;
    // Grow with some slack so a body walking along the edge does not rebuild every step.
    if (_gw) {
        // Only a side that moves gets 8 cells of slack: columns 0 to 9 reaching 10 become 0 to 18.
        // The clamp cannot cut off the range, as far ranges never get here.
        if (nx0 < _gx0) nx0 = std::max(-CELL_LIMIT, nx0 - 8);
        if (ny0 < _gy0) ny0 = std::max(-CELL_LIMIT, ny0 - 8);
        if (nx1 > _gx0 + _gw - 1) nx1 = std::min(CELL_LIMIT - 1, nx1 + 8);
        if (ny1 > _gy0 + _gh - 1) ny1 = std::min(CELL_LIMIT - 1, ny1 + 8);
    }
    std::vector<std::vector<int>> old = std::move(_cells);
    int ox0 = _gx0, oy0 = _gy0, ow = _gw;
    _gx0 = nx0;
    _gy0 = ny0;
    _gw = nx1 - nx0 + 1;
    _gh = ny1 - ny0 + 1;
    _cells.assign(static_cast<size_t>(_gw) * _gh, {});
    for (size_t i = 0; i < old.size(); ++i) {
        int cx = ox0 + static_cast<int>(i) % ow, cy = oy0 + static_cast<int>(i) / ow;
        cell(cx, cy) = std::move(old[i]);
    }
}

void BroadphaseGrid::add_cells(int proxy, const Range& r) {
    grow_to(r);
    for (int cy = r.y0; cy <= r.y1; ++cy)
        for (int cx = r.x0; cx <= r.x1; ++cx) cell(cx, cy).push_back(proxy);
}

void BroadphaseGrid::remove_cells(int proxy, const Range& r) {
    for (int cy = r.y0; cy <= r.y1; ++cy)
        for (int cx = r.x0; cx <= r.x1; ++cx) {
            auto& c = cell(cx, cy);
            auto it = std::find(c.begin(), c.end(), proxy);
            if (it != c.end()) {
                *it = c.back();
                c.pop_back();
            }
        }
}

void BroadphaseGrid::insert(int proxy, const Rect2& box) {
    if (proxy >= static_cast<int>(_slots.size())) {
        // Both arrays grow together because query() indexes _stamps with the proxies it finds.
        _slots.resize(proxy + 1);
        _stamps.resize(proxy + 1, 0u);
    }
    Slot& s = _slots[proxy];
    if (s.in) {
        move(proxy, box);
        return;
    }
    Range r = range_of(box);
    s.in = true;
    s.far = is_far(r);
    s.x0 = r.x0;
    s.y0 = r.y0;
    s.x1 = r.x1;
    s.y1 = r.y1;
    if (s.far)
        _far.push_back(proxy);
    else
        add_cells(proxy, r);
}

void BroadphaseGrid::move(int proxy, const Rect2& box) {
    if (!contains(proxy)) {
        insert(proxy, box);
        return;
    }
    Slot& s = _slots[proxy];
    Range r = range_of(box);
    // Only cell ranges are stored, so a shift within the same cells changes nothing, far flag
    // included.
    if (r.x0 == s.x0 && r.y0 == s.y0 && r.x1 == s.x1 && r.y1 == s.y1) return;
    remove(proxy);
    insert(proxy, box);
}

void BroadphaseGrid::remove(int proxy) {
    if (!contains(proxy)) return;
    Slot& s = _slots[proxy];
    // A far proxy's range may lie outside the array, so it must not reach remove_cells().
    if (s.far)
        std::erase(_far, proxy);
    else
        remove_cells(proxy, {s.x0, s.y0, s.x1, s.y1});
    s = Slot{};
}

}  // namespace engine
