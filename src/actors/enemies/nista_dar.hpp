#pragma once
// NistaDar: the gate boss, the "Ledger-Gate" of its log, made from the scene
// "src/actors/enemies/nista_dar" when the hero first walks into the shrine of a level whose
// boss record has "jamb_west_col". A construct: two damageable jambs on the ground either side
// of a doorway, a lintel over them, a deck of scripted falling slabs spanning the doorway at
// platform height, and a beam across the whole span. It cannot be hit or moved; it cycles
// floor sweep, lintel beam and summons with 1.1 s of breath between them, and falls with its
// second jamb. Nothing in it is random.
//
// Before adding: `boss_spec` (the level's boss record; missing or malformed keys take their
// defaults), `ground_row` and `level_size`, which keeps the defaults inside the level. Its
// parent is the mission root: the boss stands at its origin, so its children are placed in
// world coordinates. Its children are the two jambs, the lintel and
// the beam line; the deck's slabs and the summoned acolytes go to the parent and outlive it.
// Neither it nor its jambs are "enemies", and its fall scores nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/object.hpp"
#include "engine/io/json.hpp"

namespace engine {
class AnimatedSprite2D;
class Line2D;
}  // namespace engine
class NistaDarJamb;

class NistaDar : public engine::Node2D {
public:
    static constexpr const char* SCENE_PATH = "src/actors/enemies/nista_dar";
    static constexpr const char* BOSS_ID = "nista_dar";

    enum class Phase { BREATH, SUMMON, BEAM, SWEEP };
    static const char* phase_name(Phase phase);

    // The boss record's keys and their defaults, in grid columns and rows.
    struct Layout {
        int jamb_west_col = 425;
        int jamb_east_col = 452;  // default: west + 27
        int lintel_row = 10;
        int doorway_first = 427;  // default: [west + 2, east - 2]
        int doorway_last = 450;
        int span_first = 417;  // `cols`; default: [west - 8, east + 8]
        int span_last = 460;
        int hp_per_jamb = 24;
        int deck_row() const { return lintel_row + DECK_ROW_OFFSET; }
        // ((first + last) x 8, lintel row x 16): where its events are placed.
        engine::Vector2 doorway_centre() const;
    };
    // Reads `spec` with the defaults above; numbers are taken as whole numbers, and a range key
    // that is not a list of at least two numbers takes its default. With a level size (columns,
    // rows; zero for none) every column and row ends up inside the level, so a default derived
    // from a jamb near the edge cannot reach past it.
    static Layout read_layout(const engine::JsonValue& spec, engine::Vector2i level_size = {});

    static constexpr int DEFAULT_GROUND_ROW = 19;
    static constexpr int DECK_ROW_OFFSET = 6;    // rows below the lintel
    static constexpr int EAST_JAMB_OFFSET = 27;  // columns
    static constexpr int DOORWAY_INSET = 2;      // columns inside each jamb
    static constexpr int SPAN_OUTSET = 8;        // columns outside each jamb
    static constexpr int DEFAULT_HP_PER_JAMB = 24;
    static constexpr int CELL = 16;                     // px
    static constexpr int SEGMENT_CELLS = 3;             // a deck slab covers three cells
    static constexpr float AWAKEN_TIME = 1.6f;          // s before the first attack
    static constexpr float BREATH_TIME = 1.1f;          // s after every attack
    static constexpr float PHASE_FLARE = 0.5f;          // s
    static constexpr float FLARE_BLINK_PERIOD = 0.12f;  // s: BONE over its upper half, GREEN below
    static constexpr int SUMMON_TELL = 20;              // physics steps after the flare
    static constexpr int TELL_PULSE_STEPS = 3;
    static constexpr int SUMMON_COUNT = 2;
    static constexpr int MAX_SUMMONS = 3;
    static constexpr float SUMMON_SPREAD = 20.0f;  // px either side of the doorway centre
    static constexpr float SUMMON_LIFT = 4.0f;     // px above the ground line
    static constexpr float BEAM_TELL = 0.7f;       // s of charge
    static constexpr float BEAM_FLASH = 0.14f;     // s
    static constexpr float BEAM_WIDTH = 9.0f;      // px above and below the line that kill
    static constexpr float BEAM_TELL_DB = 2.0f;
    static constexpr float SWEEP_STAGGER = 0.12f;  // s between the slabs of one sweep
    static constexpr float SWEEP_BATCH_FRACTION = 0.34f;
    static constexpr float LINTEL_FADE_DELAY = 0.3f;  // s of game time
    static constexpr float LINTEL_FADE_TIME = 0.8f;
    static constexpr float LINTEL_SINK = 28.0f;  // px
    static constexpr const char* LINTEL_STRIP = "assets/sprites/clergy/nista_lintel_idle_2.png";
    static constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
    static constexpr float FALL_EXPLOSION_FPS = 14.0f;

    static std::unique_ptr<NistaDar> create();
    static void register_scene();

    NistaDar();
    ~NistaDar() override;

    engine::JsonValue boss_spec = engine::JsonValue::object();
    int ground_row = DEFAULT_GROUND_ROW;
    engine::Vector2i level_size;  // columns x rows of the level it stands in; zero: unbounded

    const Layout& layout() const { return _layout; }
    Phase phase() const { return _phase; }
    bool is_flaring() const { return _flare > 0.0f; }
    bool is_dying() const { return _dying; }
    float breath_left() const { return _breath; }
    int summons_used() const { return _summons; }
    int deck_size() const { return static_cast<int>(_deck.size()); }
    int deck_size_at_start() const { return _deck_start; }
    // Batch of one sweep: the larger of 1 and the starting deck x 0.34, rounded up.
    int sweep_batch() const;
    int beam_row() const { return _beam_row; }
    NistaDarJamb* west_jamb() const { return _west; }
    NistaDarJamb* east_jamb() const { return _east; }
    engine::AnimatedSprite2D* lintel() const { return _lintel; }
    engine::Line2D* beam_line() const { return _beam; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    struct Segment {
        engine::Ref<engine::Node> column;
        int middle_col;  // the middle one of its three cells, for the log
    };

    NistaDarJamb* add_jamb(const char* side, int col);
    void build_deck();
    void breathe(float seconds);
    void begin_attack();
    Phase choose_attack();
    void run_flare(float dt);
    void run_summon_tell();
    void summon();
    void telegraph_beam();
    void run_beam(float dt);
    void fire_beam();
    void sweep();
    void glow_both(engine::Color c);
    void clear_glow_both();
    void jamb_damaged();
    void jamb_fell(NistaDarJamb* jamb);
    void fall();
    engine::Vector2 beam_west() const;
    engine::Vector2 beam_east() const;

    Layout _layout;
    Phase _phase = Phase::BREATH;
    float _breath = AWAKEN_TIME;
    float _flare = 0.0f;
    int _tell = 0;
    int _rotation = -1;
    int _summons = 0;
    int _beam_row = 0;
    float _charge = 0.0f;        // s left
    float _flash = 0.0f;         // s left
    std::vector<Segment> _deck;  // west to east
    int _deck_start = 0;
    bool _dying = false;

    NistaDarJamb* _west = nullptr;
    NistaDarJamb* _east = nullptr;
    engine::AnimatedSprite2D* _lintel = nullptr;
    engine::Line2D* _beam = nullptr;
};
