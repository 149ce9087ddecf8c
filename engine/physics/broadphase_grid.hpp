#pragma once
// BroadphaseGrid: a uniform grid of 64 px cells that answers "which proxies might touch this
// box". A proxy is an integer the world gives each placed shape. The grid covers what it holds
// and grows on demand; proxies far out (beyond ±32768 px) or huge ones live in a short list
// that every query visits.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class BroadphaseGrid {
public:
    static constexpr float CELL = 64.0f;        // px
    static constexpr int CELL_LIMIT = 512;      // cells each way from the origin kept in the grid
    static constexpr int MAX_SPAN_CELLS = 256;  // proxies wider or taller than this go to the far list

    void insert(int proxy, const Rect2& box);
    void move(int proxy, const Rect2& box);
    void remove(int proxy);
    bool contains(int proxy) const { return proxy < static_cast<int>(_slots.size()) && _slots[proxy].in; }

    // Calls visit(proxy) once for every proxy whose cells meet `box`. The visitor may not
    // change the grid.
    template <typename Visit>
    void query(const Rect2& box, Visit&& visit);

private:
    struct Slot {
        bool in = false;
        bool far = false;
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive cell range
    };
    struct Range {
        int x0, y0, x1, y1;
    };

    static Range range_of(const Rect2& box);
    static bool is_far(const Range& r);
    void add_cells(int proxy, const Range& r);
    void remove_cells(int proxy, const Range& r);
    void grow_to(const Range& r);
    std::vector<int>& cell(int cx, int cy) { return _cells[(cy - _gy0) * _gw + (cx - _gx0)]; }
    uint32_t next_stamp();

    std::vector<Slot> _slots;
    std::vector<std::vector<int>> _cells;
    int _gx0 = 0, _gy0 = 0, _gw = 0, _gh = 0;
    std::vector<int> _far;
    std::vector<uint32_t> _stamps;
    uint32_t _stamp = 0;
};

template <typename Visit>
void BroadphaseGrid::query(const Rect2& box, Visit&& visit) {
    uint32_t stamp = next_stamp();
    for (int p : _far) {
        _stamps[p] = stamp;
        visit(p);
    }
    if (_gw == 0) return;
    Range r = range_of(box);
    int x0 = std::max(r.x0, _gx0), x1 = std::min(r.x1, _gx0 + _gw - 1);
    int y0 = std::max(r.y0, _gy0), y1 = std::min(r.y1, _gy0 + _gh - 1);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            for (int p : cell(cx, cy)) {
                if (_stamps[p] == stamp) continue;
                _stamps[p] = stamp;
                visit(p);
            }
}

}  // namespace engine
