/*
 * Decorates a built level with lights, looping strips and particle emitters, placed from what the
 * level's nodes and tiles reveal. dress_level runs one pass per kind of scenery, and its order
 * matters: the ground line is read before the seam and tunnel passes, which compute their heights
 * from it. Most pieces go under the stage's shared bursts node, while others hang on the fissure,
 * the goal stone or a holder slotted in just above the tiles. A strip whose image is missing is
 * left out. Finally the new pieces are handed to the sleep watch, told apart from older children
 * by counts taken at the start.
 */
#include "src/fx/fx_dressing.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tile_layer.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/fx_zones.hpp"
#include "src/fx/glow_light.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/props/water_zone.hpp"
#include "src/levels/sleep_watch.hpp"
#include "src/lib/palette.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Color;
using engine::Vector2;
using engine::Vector2i;
using S = FxStage;

namespace {

constexpr Vector2i MUD_TOP_CELL{2, 0};
constexpr Vector2i MUD_FILL_CELL{3, 0};
constexpr Vector2i ALTAR_FLAME_CELLS[] = {{2, 2}, {3, 2}};
// A lid's lowest row stands this many rows above the level's ground row (on the first
// mission row 11 over the ground at row 14); the tunnel's dark ends at the ground line.
constexpr int TUNNEL_LID_ABOVE_GROUND = 3;
constexpr int TUNNEL_MIN_COLS = 12;
constexpr float CHANNEL_ABOVE_FLOOR = 6.0f;  // px, the qanat's water line over the tunnel's floor
constexpr float TORCH_SPACING = 150.0f;      // px
constexpr const char* FX_SKINNED = "fx_skinned";

// `animation` is the key under which cut() stores the frames and lay_strip() plays them, so both
// must be given the same StripArt.
struct StripArt {
    const char* path;
    int frames;
    float fps;
    const char* animation;
};
constexpr StripArt WATER_SURFACE{"assets/sprites/fx/water_surface_2.png", 2, 3.0f, "idle"};
constexpr StripArt REEDS{"assets/sprites/props/reeds_sway_2.png", 2, 1.7f, "sway"};
constexpr StripArt SEAM_CRACKLE{"assets/sprites/props/fissure_2.png", 2, 7.0f, "crackle"};
constexpr StripArt QANAT_CHANNEL{"assets/sprites/props/qanat_channel_2.png", 2, 4.0f, "run"};
constexpr StripArt QANAT_ROOTS{"assets/sprites/props/qanat_roots_2.png", 2, 0.6f, "hang"};

// The frame set of a looping strip, cut once per dressing; null when its image is missing.
std::shared_ptr<engine::SpriteFrames> cut(const StripArt& art) {
    auto frames = std::make_shared<engine::SpriteFrames>();
    if (!SpriteStrips::add_strip(*frames, art.animation, art.path, art.frames, art.fps, true)) return nullptr;
    return frames;
}

// One strip of a row, anchored at its top-left corner, starting on `frame` so neighbours do
// not move in step.
engine::AnimatedSprite2D* lay_strip(engine::Node* parent, const std::shared_ptr<engine::SpriteFrames>& frames,
                                    const StripArt& art, Vector2 at, int frame, int z) {
    auto strip = std::make_unique<engine::AnimatedSprite2D>();
    strip->set_sprite_frames(frames);
    strip->set_animation(art.animation);
    strip->set_centered(false);
    strip->set_position(at);
    strip->set_z_index(z);
    // Ownership moves to the parent here and `strip` is left empty, so the later calls go through
    // the returned pointer.
    engine::AnimatedSprite2D* laid = parent->add_child(std::move(strip));
    laid->set_frame(frame);
    laid->play();
    return laid;
}

// A looping dressing emitter at `at` under `parent`.
void dress_emitter(engine::Node* parent, Vector2 at, const S::EmitterLook& look, std::vector<Color> ramp) {
    auto made = S::looping(look, std::move(ramp));
    made->set_position(at);
    parent->add_child(std::move(made));
}

constexpr Vector2 UP{0.0f, -1.0f};
// clang-format off
constexpr S::EmitterLook ALTAR_FIRE{"chip_ember", 12, 1.5f, 0.55f, 1.5f, {3, 1}, UP, 16, 16, 44, {-6, -20}, 0.6f, 1.4f, 0.7f, 1.3f, 22, true};
// The extents are half sizes, as dress_water's size.x / 2 shows: {3, 140} fills a column 6 px wide
// and 280 px tall. Around a centre at y 136 it runs from -4 to 276.
constexpr S::EmitterLook SEAM_MOTES{"chip_green", 30, 3.0f, 0.6f, 3.0f, {3, 140}, UP, 40, 6, 26, {0, -12}, 0.5f, 1.5f, 1, 1, 24, true};
constexpr S::EmitterLook GOAL_MOTES{"chip_green", 14, 2.0f, 0.5f, 2.0f, {10, 12}, UP, 50, 8, 28, {0, -18}, 0, 0, 1, 1, 12, true};
// clang-format on

bool is_mud(Vector2i atlas) { return atlas == MUD_TOP_CELL || atlas == MUD_FILL_CELL; }

}  // namespace

FxDressing::FxDressing(FxStage& stage, FxZones& zones) : _stage(stage), _zones(zones) {}

// An early return leaves _dressed false, so the caller can try again on a later frame. Once
// dressed, a further call would stack a second set of lights, so is_dressed() has to be checked
// before calling.
void FxDressing::dress_level() {
    engine::Node* root = _stage.host().parent();
    if (!root) return;
    std::vector<engine::TileLayer*> layers;
    for (engine::Node* c : root->children())
        if (auto* layer = dynamic_cast<engine::TileLayer*>(c)) layers.push_back(layer);
    // A level that failed to load is never dressed.
    if (layers.empty()) return;
    auto* fissure = dynamic_cast<engine::Node2D*>(root->find_child("Fissure", false));
    // New pieces are appended, so these counts are the index of the first one. With 5 bursts
    // beforehand, watching starts at child 5, and the fissure's own segments stay out of the
    // watch.
    const int bursts_before = _stage.bursts()->child_count();
    const int fissure_before = fissure ? fissure->child_count() : 0;
    for (engine::TileLayer* layer : layers) place_altar_glows(layer);
    _zones.resolve_zones();
    // Must come before dress_seam and dress_tunnels: wave_y() and the tunnel floor derive from it.
    // Ground row 14 gives 14 * 16 = 224; without a level or a positive row the default stays.
    if (const auto level = LevelLoader::current(); level && level->ground_row > 0)
        _ground_y = float(level->ground_row * LevelData::TILE);
    dress_water();
    dress_seam();
    dress_objective();
    for (engine::TileLayer* layer : layers) dress_tunnels(layer);
    _zones.bind_parallax();
    _dressed = true;
    // The dressing is a picture along the whole level: far from the camera it sleeps.
    if (SleepWatch* watch = SleepWatch::of(_stage.host())) {
        // Tolerates a null holder, since a level may have no fissure and the Dressing holder
        // exists only if roots were hung. A piece that is not a Sleeper is passed with a null
        // second argument.
        auto watch_from = [watch](engine::Node* holder, int first) {
            for (int i = first; holder && i < holder->child_count(); ++i)
                if (auto* piece = dynamic_cast<engine::Node2D*>(holder->child(i)))
                    watch->watch(piece, dynamic_cast<Sleeper*>(piece));
        };
        watch_from(_stage.bursts(), bursts_before);
        watch_from(fissure, fissure_before);
        watch_from(_dressing.get(), 0);
    }
}

void FxDressing::place_altar_glows(engine::TileLayer* layer) {
    const bool cold = layer->name() == "ColdTiles";
    for (Vector2i cell : layer->used_cells()) {
        const Vector2i atlas = layer->cell_atlas_coords(cell);
        if (atlas != ALTAR_FLAME_CELLS[0] && atlas != ALTAR_FLAME_CELLS[1]) continue;
        // The centre of the 16 px cell, one pixel low: cell (10, 5) gives (168, 89), and the fire
        // starts 2 px below that.
        const Vector2 p{16.0f * float(cell.x) + 8.0f, 16.0f * float(cell.y) + 9.0f};
        GlowLight* g = _stage.glow(p, 46.0f, cold ? Palette::GREEN : Palette::SAFFRON, 0.38f, false);
        g->flicker = 0.24f;
        g->flicker_rate = 6.4f;
        std::vector<Color> ramp = cold
            ? std::vector<Color>{Palette::GREEN.with_alpha(0.9f), Palette::VIOLET.with_alpha(0.6f),
                                 Palette::VIOLET.with_alpha(0.0f)}
            : std::vector<Color>{Color(1, 1, 1, 0.95f), Palette::GOLD_LIGHT.with_alpha(0.8f),
                                 Palette::FLAME.with_alpha(0.45f), Palette::FLAME.with_alpha(0.0f)};
        dress_emitter(_stage.bursts(), p + Vector2{0.0f, 2.0f}, ALTAR_FIRE, std::move(ramp));
    }
}

void FxDressing::dress_water() {
    auto surface = cut(WATER_SURFACE);
    if (!surface) return;  // no surface, no water dressing at all
    auto reeds = cut(REEDS);
    std::vector<engine::Node*> zones = _stage.host().tree()->nodes_in_group("water_zones");
    for (engine::Node* c : _stage.host().parent()->children())
        if (dynamic_cast<WaterZone*>(c)) zones.push_back(c);
    for (engine::Node* n : zones) {
        auto* zone = dynamic_cast<engine::Node2D*>(n);
        if (!zone || zone->is_in_group(FX_SKINNED)) continue;  // a zone in both lists is dressed once
        // Marked before the shape is examined, so a zone without a usable rectangle is also passed
        // over from now on.
        zone->add_to_group(FX_SKINNED);
        auto* shape = zone->find_child_of_type<engine::CollisionShape2D>(false);
        if (!shape || !shape->shape() || shape->shape()->kind != engine::Shape2D::Kind::RECTANGLE) continue;
        const Vector2 size = shape->shape()->size;
        if (size.x <= 0.0f) continue;
        // The zone's position is taken as the rectangle's centre: at (100, 50) with size 40 x 20
        // the top left is (80, 40). The width rounds up to whole columns, 40 / 16 = 2.5 becoming
        // 3, so no part of the surface is left bare.
        const Vector2 top_left = zone->global_position() - size * 0.5f;
        const float left = top_left.x, top = top_left.y, right = left + size.x;
        const int strips = int(std::ceil(size.x / 16.0f));
        for (int i = 0; i < strips; ++i)
            lay_strip(_stage.bursts(), surface, WATER_SURFACE, {left + 16.0f * float(i), top - 2.0f}, i % 2, 6);
        if (reeds) {
            const float xs[] = {left - 6.0f, left + 10.0f, right - 24.0f, right - 6.0f};
            // Odd reeds stand in front of the water at z 14, even ones behind it at z 4 and
            // fainter, with the surface at z 6 between them. Speeds of 0.8, 0.95, 1.1 and 1.25
            // keep the four from swaying together.
            for (int k = 0; k < 4; ++k) {
                const bool front = k % 2 == 1;
                engine::AnimatedSprite2D* reed =
                    lay_strip(_stage.bursts(), reeds, REEDS, {xs[k], top - 18.0f}, k % 2, front ? 14 : 4);
                if (!front) reed->set_modulate(Color(1, 1, 1, 0.75f));
                reed->set_speed_scale(0.8f + 0.15f * float(k));
            }
        }
        // One glint per surface column but never fewer than 4, spread over the full width by
        // giving half of it around the middle.
        const S::EmitterLook glints{"chip_drop", std::max(4, strips),
                                    2.2f,        0.7f,
                                    2.0f,        {size.x / 2.0f, 1.0f},
                                    UP,          20,
                                    2,           9,
                                    {0, -3},     0,
                                    0,           1,
                                    1,           7,
                                    true};
        dress_emitter(_stage.bursts(), {left + size.x / 2.0f, top - 1.0f}, glints,
                      {Palette::GOLD_LIGHT.with_alpha(0.0f), Palette::GOLD_LIGHT.with_alpha(0.7f),
                       Palette::TURQUOISE.with_alpha(0.0f)});
    }
}

void FxDressing::dress_seam() {
    auto* fissure = dynamic_cast<engine::Node2D*>(_stage.host().parent()->find_child("Fissure", false));
    if (!fissure) return;
    float seam_x = fissure->position().x;
    // Read before any strip is added, while the first child is still one of the fissure's own. The
    // empty test also guards the division below. Corners at x -3, 5, 3 and -5 average to 0, so the
    // lean cancels out.
    auto* first = fissure->child_count() > 0 ? dynamic_cast<engine::Polygon2D*>(fissure->child(0)) : nullptr;
    if (first && !first->polygon().empty()) {
        // A segment leans about the seam line: the mean of its corners lies on it.
        float sum = 0.0f;
        for (engine::Vector2 p : first->polygon()) sum += p.x;
        seam_x += first->position().x + sum / float(first->polygon().size());
    } else if (const auto level = LevelLoader::current()) {
        // A fissure that draws its segments itself: its segments stand about the level's seam.
        seam_x += float(level->seam_col * 16);
    }
    if (auto crackle = cut(SEAM_CRACKLE)) {
        // The strips stand in for every segment they hide, down to the fissure's foot (the
        // level's full height).
        float bottom = SEAM_CRACKLE_MIN_BOTTOM;
        // Segments are hidden only once the crackle strip has been cut; with its image missing
        // they stay visible and the seam is not lost.
        for (engine::Node* c : fissure->children())
            if (auto* poly = dynamic_cast<engine::Polygon2D*>(c)) {
                poly->hide();
                for (engine::Vector2 p : poly->polygon()) bottom = std::max(bottom, poly->position().y + p.y);
            }
        // Strips start 8 px above zero and step by 24: for a bottom of 280 there are 12, the last
        // at y 256. The k % 3 term shifts them by -1, 0 or 1 px so that the column is not ruler
        // straight.
        for (int k = 0; - 8 + 24 * k < bottom; ++k)
            lay_strip(fissure, crackle, SEAM_CRACKLE, {seam_x - 7.0f + float((k % 3) - 1), float(-8 + 24 * k)}, k % 2,
                      9);
    }
    _seam_x = seam_x;
    GlowLight* g = _stage.glow({seam_x, wave_y()}, 44.0f, Palette::GREEN, 0.3f, false);
    g->stretch = {1.0f, 3.4f};
    g->flicker = 0.34f;
    g->flicker_rate = 5.1f;
    dress_emitter(_stage.bursts(), {seam_x, wave_y()}, SEAM_MOTES,
                  {Palette::GREEN.with_alpha(0.0f), Palette::GREEN.with_alpha(0.85f), Palette::VIOLET.with_alpha(0.45f),
                   Palette::VIOLET.with_alpha(0.0f)});
}

void FxDressing::dress_objective() {
    for (engine::Node* c : _stage.host().parent()->children()) {
        auto* stone = dynamic_cast<LedgerStone*>(c);
        if (!stone) continue;
        // The root adds the goal before any beat stone.
        _stone_at = stone->position();
        // The stone is the parent of both light and motes, so their empty positions mean its own
        // origin.
        GlowLight* g = _stage.glow({}, 64.0f, Palette::GREEN, 0.46f, false, stone);
        g->flicker = 0.28f;
        g->flicker_rate = 3.1f;
        dress_emitter(
            stone, {}, GOAL_MOTES,
            {Palette::GREEN.with_alpha(0.9f), Palette::VIOLET.with_alpha(0.5f), Palette::VIOLET.with_alpha(0.0f)});
        return;
    }
}

// Reads nothing but its arguments. With ground row 14 it looks at rows 0 to 11, and the map hands
// the rows back from top to bottom.
std::vector<FxDressing::Lid> FxDressing::find_lids(const engine::TileLayer& layer, int ground_row) {
    std::map<int, std::vector<int>> rows;
    for (Vector2i cell : layer.used_cells())
        if (cell.y >= 0 && cell.y <= ground_row - TUNNEL_LID_ABOVE_GROUND && is_mud(layer.cell_atlas_coords(cell)))
            rows[cell.y].push_back(cell.x);
    std::vector<Lid> lids;
    for (auto& [row, cols] : rows) {
        std::sort(cols.begin(), cols.end());
        size_t run_start = 0;
        // Runs one step past the end so that the last run is closed too. Columns 3 to 14, 20 and
        // 21: at i = 12 the gap closes a run of 12, which is kept; at i = 14 the end closes a run
        // of 2, which is dropped. This needs the columns sorted.
        for (size_t i = 1; i <= cols.size(); ++i) {
            if (i < cols.size() && cols[i] == cols[i - 1] + 1) continue;
            const int width = int(i - run_start);
            if (width >= TUNNEL_MIN_COLS) lids.push_back({cols[run_start], row, width});
            run_start = i;
        }
    }
    return lids;
}

void FxDressing::dress_tunnels(engine::TileLayer* layer) {
    const int ground_row = int(std::lround(_ground_y / float(LevelData::TILE)));
    const std::vector<Lid> lids = find_lids(*layer, ground_row);
    if (lids.empty()) return;
    auto channel = cut(QANAT_CHANNEL);
    auto roots = cut(QANAT_ROOTS);
    for (const Lid& lid : lids) {
        // A lid at column 20, row 11, 15 wide, over ground row 14 spans x 320 to 560, with its
        // ceiling at 192 and its floor at 224. The zones get this tunnel even when the strip
        // images are missing.
        const float left = 16.0f * float(lid.col), right = 16.0f * float(lid.col + lid.width);
        const float ceiling = 16.0f * float(lid.row + 1), floor = 16.0f * float(ground_row);
        _zones.add_tunnel({{left, ceiling}, {right - left, floor - ceiling}});
        if (channel)
            for (int i = 0; i < lid.width; ++i)
                lay_strip(_stage.bursts(), channel, QANAT_CHANNEL,
                          {left + 16.0f * float(i), floor - CHANNEL_ABOVE_FLOOR}, i % 2, 6);
        if (roots) {
            engine::Node2D* holder = dressing_holder();
            for (int i = 0; i < lid.width; i += 3)
                lay_strip(holder, roots, QANAT_ROOTS, {left + 16.0f * float(i), ceiling}, (i / 3) % 2, 0);
        }
        // Whole spacings decide the count, with at least two: 240 px holds one, so two are placed.
        // Each stands in the middle of its equal share, here at x 380 and 500 for a tunnel from
        // 320 to 560.
        const int torches = std::max(2, int(std::floor((right - left) / TORCH_SPACING)));
        for (int k = 0; k < torches; ++k) {
            const Vector2 at{left + (right - left) * (float(k) + 0.5f) / float(torches), ceiling + 10.0f};
            GlowLight* torch = _stage.glow(at, 52.0f, Palette::SAFFRON, 0.5f, false);
            torch->flicker = 0.3f;
            torch->flicker_rate = 7.4f;
        }
    }
}

// Made on first need and shared by every later tunnel. The roots have z 0, so their place among
// the root's children decides what they cover; a new child therefore has to be moved to the slot
// after the last tile layer.
engine::Node2D* FxDressing::dressing_holder() {
    if (engine::Node2D* holder = _dressing.get()) return holder;
    engine::Node* root = _stage.host().parent();
    // Right after the last tile layer: over the tiles, under everything added after them.
    int after = -1;
    for (int i = 0; i < root->child_count(); ++i)
        if (dynamic_cast<engine::TileLayer*>(root->child(i))) after = i;
    engine::Node2D* holder = root->make_child<engine::Node2D>("Dressing");
    root->move_child(holder, after + 1);
    _dressing = holder;
    return holder;
}
