#pragma once
// FxConductor: the silent presentation layer of a mission. It listens to the event bus and
// turns what happens into particle bursts, glows, beam strips, sprite flashes, camera shake,
// time-scale beats, screen flashes and desaturation, the hurt vignette and the muster overlay.
// It makes nothing audible and changes no game state; no other code calls it or waits for it.
//
// Every mission scene holds exactly one, a direct child of the mission root at the world
// origin with no turn or scale, so everything it places under itself is placed by world
// position. It sets itself up when it becomes ready, which is before the root builds the level
// (a child is ready before its parent), so it hears every event the level's objects announce
// while they are built, and it hears `enemy_killed_by` before the score keeper does.
//
// Its children, in order: "Bursts" (z 30, the parent of every transient effect), "MusterDrain",
// "Screen" (overlay layer 3 with the "Vignette", "Drain" and "Flash" rectangles), "CameraJuice"
// (bound to "Flash" and "Drain"), "ZoneLight" (the world tint) and "Ambient".
//
// Clocks: `clock()` and the hurt vignette count real seconds and stand still while paused;
// glow growth and fades, beams and sprite flashes are property animations on game time; the
// one-shot delays (muster beat, afterimages, sparks) count real time also while paused; the
// camera juice keeps its own clocks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/kit/juice.hpp"
#include "src/lib/class_memo.hpp"
#include "src/lib/palette.hpp"

namespace engine {
class AnimatedSprite2D;
class Particles2D;
class Sprite2D;
class SpriteFrames;
class Texture;
class TileLayer;
template <typename T>
class PropertyTweener;
class Tween;
class ColorRect;
class Material;
class Shader;
}  // namespace engine
class CaptiveCage;
class FalseWall;
class Glandes;
class Hollowed;
class GlowLight;
class Pickup;
class MusterDrain;
class ZoneLight;

class FxConductor : public engine::Node2D {
public:
    static constexpr const char* SCRIPT_PATH = "src/fx/fx_conductor";
    static constexpr int BURSTS_Z = 30;
    static constexpr int SCREEN_CANVAS_LAYER = 3;
    static constexpr int AMBIENT_Z = 20;
    static constexpr double HURT_TIME = 0.5;          // s of real time
    static constexpr double PERF_SAMPLE = 0.4;        // s of game time
    static constexpr double QA_MUSTER_START = 1.0;    // s of game time
    static constexpr double QA_MUSTER_END = 5.5;
    static constexpr const char* QA_PERF = "--qa-perf";
    static constexpr const char* QA_MUSTER_FX = "--qa-muster-fx";

    // Zones, weather and world light.
    static constexpr engine::Color ZONE_LIGHT_GOLD{1.06f, 1.0f, 0.94f, 1.0f};
    static constexpr engine::Color ZONE_LIGHT_COLD{0.86f, 0.9f, 1.04f, 1.0f};
    static constexpr engine::Color TUNNEL_LIGHT{0.52f, 0.55f, 0.66f, 1.0f};
    static constexpr engine::Color ZONE_TINT_COLD{0.66f, 0.68f, 0.8f, 1.0f};

    // The watch of arrivals.
    static constexpr double MUZZLE_COOLDOWN = 0.07;   // s of real time, arrows and pots together
    static constexpr int CAGE_W = 28;                 // px, a cage's art frame
    static constexpr int CAGE_H = 44;

    // Combat.
    static constexpr double BLAST_COALESCE = 0.26;    // s of real time
    static constexpr double FLASH_TIME = 0.16;        // s, a sprite's hit flash
    static constexpr float POOL_REACH_SQ = 400.0f;    // px²: a pool glow stays while a pool is this near
    static constexpr float POOL_EMBER_CHANCE = 0.05f; // per frame
    static constexpr const char* BEAM_STRIP = "assets/sprites/fx/beam_glow_2.png";
    static constexpr float BEAM_MIN_LENGTH = 4.0f;    // px
    static constexpr int BEAM_Z = 44;

    // World, allies, captives.
    static constexpr double CIVILIAN_CELEBRATE = 1.15;   // s
    static constexpr double SHEPHERD_LAMP_TIME = 3.4;    // s
    static constexpr float STATION_REACH_SQ = 64.0f;     // px²
    static constexpr float HOLLOWED_REACH_SQ = 900.0f;   // px²
    static constexpr engine::Color ALLY_GHOST{1.0f, 0.94f, 0.86f, 0.72f};
    static constexpr engine::Vector2 HOLLOW_MASK_AT{0.0f, -15.0f};
    static constexpr const char* MASK_BREAK_STRIP = "assets/sprites/clergy/hollowed_mask_break_4.png";
    static constexpr double MASK_BREAK_LIFE = 0.4;       // s of real time

    // Bosses, muster, win.
    static constexpr int WARDEN_BLINK = 0;
    static constexpr int WARDEN_FAN = 1;
    static constexpr int WARDEN_SUMMON = 2;
    static constexpr int WARDEN_DASH = 3;
    static constexpr float ORB_RADIUS = 22.0f;
    static constexpr engine::Vector2 WARDEN_ORB_OFFSET{16.0f, -33.0f};
    static constexpr float ORB_REST_STRENGTH = 0.78f;
    static constexpr float RESTORE_SPEED = 520.0f;      // px/s
    static constexpr double RESTORE_TIME = 1.2;         // s
    static constexpr int RESTORE_STEPS = 9;
    // The walls of light and their sparks stand above the level's ground: on the first
    // mission (ground at y 224) the wall's centre is at y 136 and the sparks' arc starts at 150.
    static constexpr float DEFAULT_GROUND_Y = 224.0f;   // px, for a level whose ground is unknown
    static constexpr float WAVE_ABOVE_GROUND = 88.0f;   // px, the wall of light's centre
    static constexpr float SPARKS_ABOVE_GROUND = 74.0f; // px, the foot of the sparks' arc
    static constexpr float SEAM_CRACKLE_MIN_BOTTOM = 280.0f;  // px, the crackle runs at least this far down
    static constexpr double MUSTER_FREEZE = 0.3;        // s
    static constexpr double MUSTER_BEAT = 0.3;          // s of real time before the overlay begins
    static constexpr engine::Color MUSTER_FLASH{0.78f, 0.58f, 0.92f, 1.0f};
    static constexpr float MUSTER_FLASH_STRENGTH = 0.85f;
    static constexpr double MUSTER_FLASH_TIME = 0.05;
    static constexpr float MUSTER_SHAKE = 0.7f;
    static constexpr engine::Color MUSTER_EXHALE = Palette::GOLD;
    static constexpr float MUSTER_EXHALE_STRENGTH = 0.3f;
    static constexpr double MUSTER_EXHALE_TIME = 1.1;

    FxConductor();

    // What the director plays, for its own tests and probes: every preset it asks of Juice,
    // whether or not the burst cap lets it through.
    struct Played {
        JuicePreset preset;
        engine::Vector2 at;
        JuiceArgs args;
    };
    void set_burst_observer(std::function<void(const Played&)> observer) { _burst_observer = std::move(observer); }

    // One row of the tables of looping emitters (fires, motes, weather).
    struct EmitterLook {
        const char* image;   // "assets/sprites/fx/<image>.png"
        int amount;
        float lifetime, randomness, preprocess;   // s, 0..1, s
        engine::Vector2 extent, direction;        // half-size of the emitting box (px), cone centre
        float spread, speed_min, speed_max;       // degrees, px/s
        engine::Vector2 gravity;                  // px/s²
        float damping_min, damping_max, scale_min, scale_max;
        int z;
        bool additive;
    };
    // A looping emitter of that look with its colour ramp, not yet placed anywhere.
    static std::unique_ptr<engine::Particles2D> looping(const EmitterLook& look, std::vector<engine::Color> ramp);

    engine::Node2D* bursts() const { return _bursts; }
    CameraJuice* camera_juice() const { return _juice; }
    // The player's screen-shake option (1 on, 0 off) for the camera juice made when the
    // director enters the mission; the scene that puts the mission together hands it in.
    void set_shake_scale(std::function<float()> scale) { _shake_scale = std::move(scale); }
    MusterDrain* muster_drain() const;
    ZoneLight* zone_light() const { return _zone_light; }
    const std::shared_ptr<engine::Material>& vignette_material() const { return _vignette_material; }
    const std::shared_ptr<engine::Shader>& hit_flash_shader() const { return _hit_flash; }
    double clock() const { return _clock; }
    double hurt_left() const { return _hurt_left; }
    engine::Vector2 last_kill_pos() const { return _last_kill_pos; }
    int combo_mult() const { return _combo_mult; }
    size_t pool_glow_count() const { return _pool_glows.size(); }
    bool is_dressed() const { return _dressed; }
    float wave_y() const { return _ground_y - WAVE_ABOVE_GROUND; }
    float seam_x() const { return _seam_x; }             // world px, -1 without a seam
    engine::Vector2 stone_at() const { return _stone_at; } // the goal's position, (0, 0) without one
    const std::vector<engine::Rect2>& tunnels() const { return _tunnels; }
    float tunnel_mix() const { return _tunnel_mix; }
    const std::string& zone_plates() const { return _zone_plates; }
    bool is_zone_busy() const { return _zone_busy; }
    const std::string& weather_kind() const { return _weather_kind; }

    // A run of mud cells that roofs a qanat tunnel: first column, row and width in cells.
    struct Lid {
        int col, row, width;
        bool operator==(const Lid&) const = default;
    };
    // The lids of one tile layer: per row from 0 to 11 by itself, every run of at least 12
    // consecutive mud cells (mud top or mud fill).
    static std::vector<Lid> find_lids(const engine::TileLayer& layer);

    // Hangs the staff orb and the halo on a warden entering the shrine (under its `Visual`,
    // turning with it) and remembers its `Sprite` for hurt flashes and afterimages. Nothing
    // without a `Visual`. The watch of objects entering the scene calls it for the warden.
    void light_warden(engine::Node2D* warden);
    engine::AnimatedSprite2D* warden_sprite() const;
    GlowLight* warden_orb() const;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void set_up();
    void connect_events();
    void connect_combat();
    void connect_world();
    void connect_bosses();
    void tick_hurt(double real);
    void tick_perf(double delta);
    void start_qa_muster();

    // Dressing of the built level, once.
    void dress_level();
    void place_altar_glows(engine::TileLayer* layer);
    void dress_water();
    void dress_seam();
    void dress_objective();
    void dress_tunnels(engine::TileLayer* layer);
    engine::Node2D* dressing_holder();
    void bind_parallax();
    static void widen_plate(engine::Sprite2D* plate);

    // Zones, weather and world light.
    void make_ambient();
    void park_ambient();
    void resolve_zones();
    std::shared_ptr<engine::Texture> zone_plate(const std::string& prefix, size_t band);
    void tick_zone_plates();
    void settle_zone_plates();
    void on_ambient_state(const std::string& kind);
    void grade_zone(const std::string& kind);
    void crossing_beat(bool into_cold);
    void tick_tunnel(double delta);

    // The watch of arrivals (re-skins, lights, launch effects).
    void connect_watch();
    void on_node_added(engine::Node* node);
    void react_to_arrival(engine::Node* node);
    void on_projectile(engine::Node2D* shot);
    void tick_glandes();
    void reskin_pickup(Pickup* pickup);
    void reskin_cage(CaptiveCage* cage);
    void mark_false_wall(FalseWall* wall);
    void reskin_hollowed(Hollowed* hollowed);
    // Sheets cut from "<prefix><file>.png": the scribe's, or a hero's (drained or not); null
    // when any one is missing.
    static std::shared_ptr<engine::SpriteFrames> sheets(const std::string& prefix, bool hero_cut);
    // The sprite goes on with the animation it was playing when the new set has it, else "idle".
    static void take_sheets(engine::AnimatedSprite2D* sprite, std::shared_ptr<engine::SpriteFrames> frames);

    // Helpers shared by the reactions.
    engine::Node2D* player() const;
    int facing_of_player(engine::Vector2 hit_at) const;
    engine::Node2D* first_in_group(const char* group) const;
    void play(JuicePreset preset, engine::Vector2 at, const JuiceArgs& args = {});
    // The further arguments of a preset, one at a time.
    static JuiceArgs with_facing(int facing) { JuiceArgs a; a.facing = facing; return a; }
    static JuiceArgs with_power(float power) { JuiceArgs a; a.power = power; return a; }
    static JuiceArgs with_width(float width) { JuiceArgs a; a.width = width; return a; }
    static JuiceArgs with_mult(int mult) { JuiceArgs a; a.mult = mult; return a; }
    static JuiceArgs toward(engine::Vector2 dir) { JuiceArgs a; a.dir = dir; return a; }
    // Trauma amounts of the reaction tables, which give their products.
    static constexpr float SMALL = CameraJuice::SHAKE_SMALL;
    static constexpr float MEDIUM = CameraJuice::SHAKE_MEDIUM;
    static constexpr float BIG = CameraJuice::SHAKE_BIG;
    // A glow under "Bursts"; flicker 0 unless set after.
    GlowLight* glow(engine::Vector2 at, float radius, engine::Color color, float strength, bool above,
                    engine::Node* parent = nullptr);
    // A steady glow above the actors growing from r0 to r1 while fading from s0 to 0 over
    // `seconds` of game time (rising `rise` px meanwhile), then freed.
    GlowLight* bloom(engine::Vector2 at, engine::Color color, float r0, float r1, float s0, double seconds,
                     float rise = 0.0f);
    // A tween step moving one float field of a glow (its radius, its strength) to `to`.
    static engine::PropertyTweener<float>& tween_glow(engine::Tween* t, GlowLight* g, float GlowLight::*field, float to,
                                                      double seconds);
    // Runs `action` after `seconds` of real time, also while paused, while the director lives.
    void after_real(double seconds, std::function<void()> action);

    // Combat.
    void on_enemy_killed_by(int points, const std::string& kind, engine::Vector2 pos);
    void on_combo_changed(int count, int mult);
    void on_style_bonus(const std::string& kind, int points, engine::Vector2 pos);
    void on_player_hit(const std::string& source_kind, engine::Vector2 from_dir);
    void on_player_died();
    void on_explosion_spawned(engine::Vector2 pos, float power);
    void on_naphtha_ignited(engine::Vector2 pos);
    void on_ambush_incoming(engine::Vector2 from_dir, engine::Vector2 pos);
    void tick_pool_glows();
    void lay_beam(engine::Vector2 from, engine::Vector2 to, float strength, double life);
    void flash_actor(engine::CanvasItem* sprite);

    // World, allies, captives.
    void on_checkpoint_reached(engine::Vector2 pos);
    void on_flag_raised(engine::Vector2 pos);
    void on_captive_freed(engine::Vector2 pos);
    void on_civilian_performed(const std::string& kind, engine::Vector2 pos);
    void on_all_civilians_freed();
    void on_shepherd_summoned(const std::string& source, engine::Vector2 pos);
    void on_hollowed_freed(engine::Vector2 pos);
    void on_promoted();
    void light_chapar_fire(engine::Node2D* station);
    void shepherd_lamp(engine::Vector2 at);
    // A tall glow above: strength `s0`, radius r0; after `hold` s it fades to 0 while growing
    // to r1 over `fade` s, then it is freed.
    void beam_glow(engine::Vector2 at, float r0, float r1, float s0, engine::Vector2 stretch, float flicker,
                   float rate, double hold, double fade);
    Hollowed* nearest_hollowed(engine::Vector2 pos);

    // Bosses, muster, win.
    void on_warden_spawned(engine::Vector2 pos);
    void on_warden_phase(int phase, engine::Vector2 pos);
    void on_warden_damaged(int hp, int max_hp);
    void on_warden_died(engine::Vector2 pos);
    void on_beat_restored(int from_col, int to_col, engine::Vector2 pos);
    void on_mission_won();
    void on_muster_started();
    void on_muster_ended();
    void pulse_orb(engine::Color tint, float gain, double hold);
    void spawn_afterimages(int count, double step, engine::Color tint, double fade);
    void stamp_ghost(engine::Color tint, double fade);
    // A wave of gold light moving from x0 to x1 with its sparks.
    void restoration_sparks(float x0, float x1, double time, float arc);
    GlowLight* wave_glow(engine::Vector2 at, float strength, float radius, float stretch_y);
    void restoration_wave();

    engine::Node2D* _bursts = nullptr;
    engine::Ref<MusterDrain> _muster;
    engine::ColorRect* _vignette = nullptr;
    std::shared_ptr<engine::Material> _vignette_material;
    CameraJuice* _juice = nullptr;
    ZoneLight* _zone_light = nullptr;
    std::function<float()> _shake_scale;
    engine::Node2D* _ambient = nullptr;
    std::shared_ptr<engine::Shader> _hit_flash;

    double _clock = 0.0;            // real s
    double _last_muzzle_at = -10.0;
    double _last_blast_at = -10.0;
    double _hurt_left = 0.0;
    engine::Vector2 _hurt_dir{1.0f, 0.0f};
    bool _dressed = false;
    std::vector<std::pair<int, std::string>> _zones;   // first column, plate prefix; ascending
    std::string _zone_plates = "m1";
    bool _zone_busy = false;
    std::vector<std::pair<engine::Ref<engine::Sprite2D>, engine::Ref<engine::Sprite2D>>> _plates;   // base, over
    std::map<std::string, std::shared_ptr<engine::Texture>> _plate_cache;   // null: failed to load
    std::vector<engine::Ref<engine::Node2D>> _bands;
    engine::Ref<engine::Node2D> _weather;
    std::string _weather_kind;
    std::vector<engine::Rect2> _tunnels;
    float _tunnel_mix = 0.0f;
    engine::Ref<engine::Node2D> _dressing;
    float _seam_x = -1.0f;
    float _ground_y = DEFAULT_GROUND_Y;  // the level's ground line, once dressed
    engine::Vector2 _stone_at;
    std::vector<std::pair<engine::Ref<GlowLight>, engine::Vector2>> _pool_glows;
    struct Flight {
        engine::Ref<Glandes> stone;
        bool has_dir = false;
        engine::Vector2 dir;   // its direction at the last frame
    };
    std::vector<Flight> _glandes;
    enum class Arrival : uint8_t { NONE, SLING_STONE, WATCHED };
    ClassMemo<Arrival> _arrivals;  // what each class of arriving node is to the watch
    std::vector<engine::Ref<Hollowed>> _hollowed;
    engine::Ref<engine::AnimatedSprite2D> _warden_sprite;
    engine::Ref<GlowLight> _warden_orb;
    engine::Ref<engine::Tween> _orb_pulse;
    int _combo_mult = 1;
    engine::Vector2 _last_kill_pos;

    bool _perf_on = false;
    double _perf_t = 0.0;
    int _perf_peak_draws = 0;
    int _perf_peak_particles = 0;

    engine::Random _random;
    std::function<void(const Played&)> _burst_observer;
};
