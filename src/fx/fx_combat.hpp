#pragma once
// FxCombat: the effects director's answers to combat (kills, combos, the hero's hits and death,
// explosions, naphtha, seals, melee, beams, ambushes and the chariot), owning the hurt
// vignette's state, the last kill's place and multiplier, the run of blasts and the glows of
// burning naphtha pools.
//
// Its clocks: the hurt vignette and the gaps between blasts count the stage's real seconds;
// beams and sprite flashes are property animations on game time.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"

namespace engine {
class ColorRect;
class Material;
}  // namespace engine
class FxStage;
class GlowLight;

class FxCombat {
public:
    static constexpr double HURT_TIME = 0.5;           // s of real time
    static constexpr double BLAST_COALESCE = 0.26;     // s of real time
    static constexpr float POOL_REACH_SQ = 400.0f;     // px²: a pool glow stays while a pool is this near
    static constexpr float POOL_EMBER_CHANCE = 0.05f;  // per frame
    static constexpr const char* BEAM_STRIP = "assets/sprites/fx/beam_glow_2.png";
    static constexpr float BEAM_MIN_LENGTH = 4.0f;  // px
    static constexpr int BEAM_Z = 44;

    explicit FxCombat(FxStage& stage);

    // The "Vignette" rectangle of the overlay gets its shader, at rest.
    void bind_vignette(engine::ColorRect* vignette);
    void connect();
    // Each frame: the vignette's fade in real seconds, then (later in the frame) the pool glows.
    void tick_hurt(double real);
    void tick_pool_glows();

    const std::shared_ptr<engine::Material>& vignette_material() const { return _vignette_material; }
    double hurt_left() const { return _hurt_left; }
    engine::Vector2 last_kill_pos() const { return _last_kill_pos; }
    int combo_mult() const { return _combo_mult; }
    size_t pool_glow_count() const { return _pool_glows.size(); }

private:
    void on_enemy_killed_by(int points, const std::string& kind, engine::Vector2 pos);
    void on_combo_changed(int count, int mult);
    void on_style_bonus(const std::string& kind, int points, engine::Vector2 pos);
    void on_player_hit(const std::string& source_kind, engine::Vector2 from_dir);
    void on_player_died();
    void on_explosion_spawned(engine::Vector2 pos, float power);
    void on_naphtha_ignited(engine::Vector2 pos);
    void on_ambush_incoming(engine::Vector2 from_dir, engine::Vector2 pos);
    void lay_beam(engine::Vector2 from, engine::Vector2 to, float strength, double life);

    FxStage& _stage;
    std::shared_ptr<engine::Material> _vignette_material;
    double _hurt_left = 0.0;
    engine::Vector2 _hurt_dir{1.0f, 0.0f};
    double _last_blast_at = -10.0;
    int _combo_mult = 1;
    engine::Vector2 _last_kill_pos;
    std::vector<std::pair<engine::Ref<GlowLight>, engine::Vector2>> _pool_glows;
    engine::Random _random;  // made while the director is made: its seed's place in the sequence
};
