#pragma once
// FxDressing: the dressing of the built level, once (altar fires, water with reeds and glints,
// the crackling seam, the goal stone's glow, qanat tunnels under long mud ceilings), owning
// what it learns of the level on the way: the ground line, the seam's and the goal's places
// and the "Dressing" holder over the tiles. It hands the zones their plates and tunnels.
//
// It dresses on the first frame whose mission root holds a tile layer; a level that failed to
// load is never dressed.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Node2D;
class TileLayer;
}  // namespace engine
class FxStage;
class FxZones;

class FxDressing {
public:
    // The walls of light and their sparks stand above the level's ground: on the first
    // mission (ground at y 224) the wall's centre is at y 136.
    static constexpr float DEFAULT_GROUND_Y = 224.0f;         // px, for a level whose ground is unknown
    static constexpr float WAVE_ABOVE_GROUND = 88.0f;         // px, the wall of light's centre
    static constexpr float SEAM_CRACKLE_MIN_BOTTOM = 280.0f;  // px, the crackle runs at least this far down

    FxDressing(FxStage& stage, FxZones& zones);

    void dress_level();

    bool is_dressed() const { return _dressed; }
    float ground_y() const { return _ground_y; }  // the level's ground line, once dressed
    float wave_y() const { return _ground_y - WAVE_ABOVE_GROUND; }
    float seam_x() const { return _seam_x; }                // world px, -1 without a seam
    engine::Vector2 stone_at() const { return _stone_at; }  // the goal's position, (0, 0) without one

    // A run of mud cells that roofs a qanat tunnel: first column, row and width in cells.
    struct Lid {
        int col, row, width;
        bool operator==(const Lid&) const = default;
    };
    // The lids of one tile layer over a level whose ground is row `ground_row`: per row from 0
    // to three rows above the ground, each by itself, every run of at least 12 consecutive mud
    // cells (mud top or mud fill). A tunnel runs from under its lid down to the ground line.
    static std::vector<Lid> find_lids(const engine::TileLayer& layer, int ground_row);

private:
    void place_altar_glows(engine::TileLayer* layer);
    void dress_water();
    void dress_seam();
    void dress_objective();
    void dress_tunnels(engine::TileLayer* layer);
    engine::Node2D* dressing_holder();

    FxStage& _stage;
    FxZones& _zones;
    bool _dressed = false;
    engine::Ref<engine::Node2D> _dressing;
    float _seam_x = -1.0f;
    float _ground_y = DEFAULT_GROUND_Y;
    engine::Vector2 _stone_at;
};
