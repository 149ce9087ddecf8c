/*
 * A boss fight is run here as a timed state machine stepped from the physics callback. Setup turns
 * the level's record into a grid layout, builds jambs, lintel, beam line and deck from it, then
 * enters a rest; when the rest runs out, the next attack is picked from a fixed rotation, plays
 * its warning, acts and returns to rest. The deck list ties the attacks together: sweeps shorten
 * it, and whether it is empty decides the beam's height and whether a sweep can be chosen. Damage
 * arrives from the jambs through signals, outside the step, and the second fall stops the machine
 * and starts the closing fade.
 */
#include "src/actors/enemies/nista_dar.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/enemies/boss_scenes.hpp"
#include "src/actors/enemies/nista_dar_jamb.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/falling_column.hpp"
#include "src/lib/palette.hpp"
#include "src/lib/sprite_strips.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Color;
using engine::JsonValue;
using engine::Vector2;

namespace {

// The index into this starts at -1 and is advanced before use, so a fight opens with the sweep.
constexpr NistaDar::Phase ROTATION[] = {NistaDar::Phase::SWEEP, NistaDar::Phase::BEAM, NistaDar::Phase::SUMMON};
constexpr float BEAM_START_OPACITY = 0.35f;
constexpr float BEAM_CHARGE_OPACITY = 0.5f;  // added over the charge
constexpr float BEAM_START_WIDTH = 1.0f;     // px
constexpr float BEAM_CHARGE_WIDTH = 3.0f;    // px added over the charge
constexpr float BEAM_FLASH_WIDTH = 6.0f;     // px

// Grid values become pixels (x 16) and sums of two: keep them where that cannot overflow.
int clamp_to_int(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 64, INT_MAX / 64)); }

// A missing key, or one that yields no whole number, gives the fallback unclamped; a value that
// was read is limited to about 33.5 million either way, which times 16 still fits an int.
int whole_or(const JsonValue& spec, const char* key, int fallback) {
    const std::optional<int64_t> v = engine::Json::get_whole(spec, key);
    return v ? clamp_to_int(*v) : fallback;
}

// A range key: a list of at least two numbers, else the default pair.
void range_or(const JsonValue& spec, const char* key, int& first, int& last) {
    // Both numbers are read before either is stored, so a pair with one bad entry leaves the
    // caller's defaults untouched instead of mixing the two.
    const JsonValue* list = engine::Json::get_array(spec, key);
    if (!list || list->size() < 2) return;
    const std::optional<int64_t> a = engine::Json::as_whole((*list)[0]), b = engine::Json::as_whole((*list)[1]);
    if (!a || !b) return;
    first = clamp_to_int(*a);
    last = clamp_to_int(*b);
}

}  // namespace

const char* NistaDar::phase_name(Phase phase) {
    switch (phase) {
        case Phase::BREATH:
            return "BREATH";
        case Phase::SUMMON:
            return "SUMMON";
        case Phase::BEAM:
            return "BEAM";
        case Phase::SWEEP:
            return "SWEEP";
    }
    return "BREATH";
}

// With the default doorway columns 427 and 450 and lintel row 10 this is (877 x 8, 160) = (7016,
// 160).
Vector2 NistaDar::Layout::doorway_centre() const {
    return {static_cast<float>(doorway_first + doorway_last) * (CELL / 2.0f), static_cast<float>(lintel_row * CELL)};
}

// The order matters: the jamb columns are settled first because the doorway and span defaults
// derive from them, and explicit ranges then replace those defaults. A record with only
// jamb_west_col 100 gets the east jamb at 127, doorway 102 to 125 and span 92 to 135.
NistaDar::Layout NistaDar::read_layout(const JsonValue& spec, engine::Vector2i level_size) {
    Layout l;
    l.jamb_west_col = whole_or(spec, "jamb_west_col", l.jamb_west_col);
    l.jamb_east_col = whole_or(spec, "jamb_east_col", l.jamb_west_col + EAST_JAMB_OFFSET);
    l.lintel_row = whole_or(spec, "lintel_row", l.lintel_row);
    l.doorway_first = l.jamb_west_col + DOORWAY_INSET;
    l.doorway_last = l.jamb_east_col - DOORWAY_INSET;
    range_or(spec, "doorway_cols", l.doorway_first, l.doorway_last);
    l.span_first = l.jamb_west_col - SPAN_OUTSET;
    l.span_last = l.jamb_east_col + SPAN_OUTSET;
    range_or(spec, "cols", l.span_first, l.span_last);
    // A negative count becomes 0, which gives jambs that fall to their first hit.
    l.hp_per_jamb = std::max(0, whole_or(spec, "hp_per_jamb", DEFAULT_HP_PER_JAMB));
    // Clamping comes last so that derived columns are held in too: in a level 130 columns wide, a
    // span ending at 135 ends at 129. The size test also keeps the upper bound from dropping below
    // 0, which std::clamp does not allow.
    if (level_size.x > 0)
        for (int* col :
             {&l.jamb_west_col, &l.jamb_east_col, &l.doorway_first, &l.doorway_last, &l.span_first, &l.span_last})
            *col = std::clamp(*col, 0, level_size.x - 1);
    if (level_size.y > 0) l.lintel_row = std::clamp(l.lintel_row, 0, level_size.y - 1);
    return l;
}

std::unique_ptr<NistaDar> NistaDar::create() { return std::make_unique<NistaDar>(); }

void NistaDar::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

NistaDar::NistaDar() : engine::Node2D("NistaDar") {}

NistaDar::~NistaDar() = default;

// The batch is taken from the starting deck, not from what is left, so it stays the same through
// the fight. A deck of 8 gives 8 x 0.34 = 2.72, rounded up to 3, and the sweeps then take 3, 3 and
// 2 slabs.
int NistaDar::sweep_batch() const {
    return std::max(1, static_cast<int>(std::ceil(static_cast<float>(_deck_start) * SWEEP_BATCH_FRACTION)));
}

// Both beam ends take their height from _beam_row, so they mean something only once
// telegraph_beam() has chosen the row for the current beam.
Vector2 NistaDar::beam_west() const {
    return {static_cast<float>(_layout.span_first * CELL), static_cast<float>(_beam_row * CELL)};
}

Vector2 NistaDar::beam_east() const {
    return {static_cast<float>(_layout.span_last * CELL), static_cast<float>(_beam_row * CELL)};
}

// The layout must be read before anything is placed, and both jambs must exist before their hit
// points are summed for the event bus. The child pointers kept here do not own: the children
// belong to the node tree.
void NistaDar::_ready() {
    set_position({});
    _layout = read_layout(boss_spec, level_size);
    const Layout& l = _layout;

    _west = add_jamb("west", l.jamb_west_col);
    _east = add_jamb("east", l.jamb_east_col);

    auto lintel = std::make_unique<engine::AnimatedSprite2D>();
    lintel->set_name("Lintel");
    auto frames = std::make_shared<engine::SpriteFrames>();
    SpriteStrips::add_strip(*frames, "idle", LINTEL_STRIP, 2, 3.0f, true);
    lintel->set_sprite_frames(std::move(frames));
    // The extra 1 takes in the full width of the east column, so the lintel is centred between the
    // outer edges of the two jamb columns: (425 + 452 + 1) x 8 = 7024, midway between 6800 and
    // 7248.
    lintel->set_position({static_cast<float>(l.jamb_west_col + l.jamb_east_col + 1) * (CELL / 2.0f),
                          static_cast<float>(l.lintel_row * CELL)});
    _lintel = add_child(std::move(lintel));
    _lintel->play("idle");

    auto beam = std::make_unique<engine::Line2D>("Beam");
    beam->set_z_index(1);
    beam->set_width(BEAM_START_WIDTH);
    // Fully transparent and without points until the first telegraph gives it a span and a colour.
    beam->set_default_color(Palette::GREEN.with_alpha(0.0f));
    _beam = add_child(std::move(beam));

    build_deck();

    if (Events* bus = Events::instance()) {
        bus->boss_spawned.emit(BOSS_ID, l.doorway_centre());
        // Listeners get one pool for the whole boss, the sum of both jambs, here at its starting
        // value: 48 of 48 by default.
        bus->warden_damaged.emit(_west->hp() + _east->hp(), _west->max_hp + _east->max_hp);
    }
    engine::Log::info(
        engine::strfmt("[nista_dar] spawned -- jambs col %d/%d (%d hp each), lintel row %d, doorway [%d,%d], deck %d "
                       "segment(s) @ row %d, "
                       "ground row %d",
                       l.jamb_west_col, l.jamb_east_col, l.hp_per_jamb, l.lintel_row, l.doorway_first, l.doorway_last,
                       deck_size(), l.deck_row(), ground_row));
    breathe(AWAKEN_TIME);
}

// Side, hit points and position are set before add_child() because the jamb's own _ready() reads
// the first two. The origin lies on the ground line at the right edge of the column: column 425
// and ground row 19 give (6816, 304).
NistaDarJamb* NistaDar::add_jamb(const char* side, int col) {
    std::unique_ptr<NistaDarJamb> jamb = NistaDarJamb::create();
    jamb->side = side;
    jamb->max_hp = _layout.hp_per_jamb;
    jamb->set_position({static_cast<float>(col * CELL + CELL), static_cast<float>(ground_row * CELL)});
    NistaDarJamb* added = add_child(std::move(jamb));
    added->damaged.connect(this, [this](int, int) { jamb_damaged(); });
    added->fallen.connect(this, [this, added](const std::string&) { jamb_fell(added); });
    return added;
}

// Without a parent there is no deck, the starting size stays 0 and the rotation passes over the
// sweep.
void NistaDar::build_deck() {
    engine::Node* root = parent();
    if (!root) return;
    const float ground_y = static_cast<float>(ground_row * CELL);
    const float deck_y = static_cast<float>(_layout.deck_row() * CELL);
    // Only whole slabs are laid. Doorway 427 to 450 holds 8, the last starting at 448; a doorway
    // ending at 449 would hold 7 and leave columns 448 and 449 open.
    for (int c = _layout.doorway_first; c + SEGMENT_CELLS - 1 <= _layout.doorway_last; c += SEGMENT_CELLS) {
        auto slab = std::make_unique<FallingColumn>();
        slab->trigger_mode = FallingColumn::Trigger::SCRIPTED;
        slab->ground_y = ground_y;  // and no atlas: the plain slab
        // The position is the middle of the three cells: a slab starting at column 427 sits at x =
        // 6832 + 24 = 6856.
        slab->set_position({static_cast<float>(c * CELL + SEGMENT_CELLS * CELL / 2), deck_y});
        _deck.push_back({root->add_child(std::move(slab)), c + 1});
    }
    _deck_start = deck_size();
}

// Each attack ends by coming here, which is what hands control back to the rotation.
void NistaDar::breathe(float seconds) {
    _phase = Phase::BREATH;
    _breath = seconds;
}

// A flare suspends the phase code, so a summon's step count or a sweep begins on the step after
// the flare ends. Once dying, nothing here runs and the closing tween alone finishes the boss.
void NistaDar::_physics_process(double delta) {
    if (_dying) return;
    const float dt = static_cast<float>(delta);
    if (is_flaring()) {
        run_flare(dt);
        return;
    }
    switch (_phase) {
        case Phase::BREATH:
            _breath -= dt;
            // This only selects and arms the attack; its first working step comes on a later
            // physics step.
            if (_breath <= 0.0f) begin_attack();
            break;
        case Phase::SUMMON:
            run_summon_tell();
            break;
        case Phase::BEAM:
            run_beam(dt);
            break;
        case Phase::SWEEP:
            sweep();
            break;
    }
}

// Three tries cover the whole rotation, and the beam is never passed over, so a choice is always
// found. With 8 slabs the first nine attacks are sweep, beam, summon three times over; after that
// the deck is empty, the summons are spent and each pick lands on the beam.
NistaDar::Phase NistaDar::choose_attack() {
    for (int tries = 0; tries < 3; ++tries) {
        _rotation = (_rotation + 1) % 3;
        const Phase p = ROTATION[_rotation];
        if (p == Phase::SWEEP && _deck.empty()) continue;
        if (p == Phase::SUMMON && _summons >= MAX_SUMMONS) continue;
        return p;
    }
    return Phase::BEAM;
}

void NistaDar::begin_attack() {
    _phase = choose_attack();
    engine::Log::info(engine::strfmt("[nista_dar] phase -> %s (jambs %d/%d + %d/%d hp, deck %d/%d, summons %d/%d)",
                                     phase_name(_phase), _west->hp(), _west->max_hp, _east->hp(), _east->max_hp,
                                     deck_size(), _deck_start, _summons, MAX_SUMMONS));
    switch (_phase) {
        case Phase::SUMMON:
            // The step count is armed together with the flare but does not run down until the
            // flare is over, so the summon's warning is 0.5 s plus 20 steps.
            _tell = SUMMON_TELL;
            _flare = PHASE_FLARE;
            break;
        case Phase::SWEEP:
            _flare = PHASE_FLARE;
            break;
        case Phase::BEAM:
            // The beam uses no flare: its charging line is the warning.
            telegraph_beam();
            break;
        case Phase::BREATH:
            break;
    }
}

void NistaDar::glow_both(Color c) {
    _west->set_glow(c);
    _east->set_glow(c);
}

void NistaDar::clear_glow_both() {
    _west->clear_glow();
    _east->clear_glow();
}

void NistaDar::run_flare(float dt) {
    _flare -= dt;
    // The step that ends the flare restores the jambs' own tints, so no blink colour is left on
    // them when the phase code takes over.
    if (_flare <= 0.0f) {
        _flare = 0.0f;
        clear_glow_both();
        return;
    }
    // The remainder of the time left picks the colour: 0.44 s left gives 0.08, above 0.06, so
    // BONE; 0.40 s gives 0.04, so GREEN.
    glow_both(std::fmod(_flare, FLARE_BLINK_PERIOD) > FLARE_BLINK_PERIOD / 2.0f ? Palette::BONE : Palette::GREEN);
}

// The count is lowered before the colour is chosen, so 20 gives 19 and 18 in GREEN, then 17 to 15
// in BONE, and so on in threes. The step that finds it at 0 does the summoning.
void NistaDar::run_summon_tell() {
    if (_tell > 0) {
        --_tell;
        glow_both((_tell / TELL_PULSE_STEPS) % 2 == 0 ? Palette::GREEN : Palette::BONE);
        return;
    }
    clear_glow_both();
    summon();
    breathe(BREATH_TIME);
}

void NistaDar::summon() {
    // Counted before anything is made, so an attempt that yields no acolyte still uses up one of
    // the three.
    ++_summons;
    engine::Node* root = parent();
    const Vector2 centre = _layout.doorway_centre();
    const float y = static_cast<float>(ground_row * CELL) - SUMMON_LIFT;
    int made = 0;
    for (int i = 0; i < SUMMON_COUNT && root; ++i) {
        // With the default layout the two appear at x 6996 and 7036, y 300.
        const Vector2 at{centre.x + (i == 0 ? -SUMMON_SPREAD : SUMMON_SPREAD), y};
        made += BossScenes::summon_acolyte(root, at) ? 1 : 0;
    }
    engine::Log::info(
        engine::strfmt("[nista_dar] summon %d/%d -- %d acolyte(s) through the doorway", _summons, MAX_SUMMONS, made));
}

// The row is fixed here for both the warning and the shot, so the beam strikes where the line was
// drawn. By default that is row 16 while any slab is left in the list and row 18, just above the
// ground row, once it is empty.
void NistaDar::telegraph_beam() {
    const bool deck = !_deck.empty();
    _beam_row = deck ? _layout.deck_row() : ground_row - 1;
    _beam->set_points({beam_west(), beam_east()});
    _charge = BEAM_TELL;
    _flash = 0.0f;
    engine::Log::info(engine::strfmt("[nista_dar] lintel beam telegraphed -- row %d (%s), %.2fs tell", _beam_row,
                                     deck ? "deck height" : "ground hop", static_cast<double>(BEAM_TELL)));
    if (Events* bus = Events::instance()) bus->beam_telegraphed.emit(beam_west(), beam_east());
    FightOutlets::play("warden_sweep", BEAM_TELL_DB);
}

void NistaDar::run_beam(float dt) {
    if (_charge > 0.0f) {
        _charge -= dt;
        // Runs from 0 to 1 over the charge, with the time left floored at 0 so that a long last
        // step cannot overshoot. At 0.35 s left it is 0.5, giving opacity 0.6 and width 2.5 px.
        const float charge = 1.0f - std::max(_charge, 0.0f) / BEAM_TELL;
        _beam->set_default_color(Palette::GREEN.with_alpha(BEAM_START_OPACITY + BEAM_CHARGE_OPACITY * charge));
        _beam->set_width(BEAM_START_WIDTH + BEAM_CHARGE_WIDTH * charge);
        if (_charge <= 0.0f) fire_beam();
        return;
    }
    // Reached only after the shot: the line fades from opaque to clear while the flash runs down,
    // and does no further harm, since the hero is tested once in fire_beam().
    _flash -= dt;
    _beam->set_width(BEAM_FLASH_WIDTH);
    _beam->set_default_color(Palette::BONE.with_alpha(std::max(_flash, 0.0f) / BEAM_FLASH));
    if (_flash > 0.0f) return;
    _flash = 0.0f;
    _beam->clear_points();
    breathe(BREATH_TIME);
}

void NistaDar::fire_beam() {
    _charge = 0.0f;
    _flash = BEAM_FLASH;
    // Announced before the hero is looked up, so listeners hear of the shot even when there is no
    // hero or the beam misses.
    if (Events* bus = Events::instance()) bus->beam_fired.emit(beam_west(), beam_east());
    engine::Log::info(engine::strfmt("[nista_dar] lintel beam fired -- row %d", _beam_row));
    auto* hero = dynamic_cast<engine::Node2D*>(tree()->first_in_group(Groups::PLAYER));
    if (!hero) return;
    // The whole span and beyond: only the height is tested. The source is the hero itself, so
    // the hit is never frontal and no shield charge turns it.
    const Vector2 at = hero->global_position();
    // The limit itself still kills: for row 16 the line is at y 256, and a hero whose origin is
    // from 247 to 265 is hit.
    if (std::fabs(at.y - static_cast<float>(_beam_row * CELL)) > BEAM_WIDTH) return;
    if (DieReceiver* target = answers<DieReceiver>(hero)) target->die(at, Shieldable::YES, DeathTag::NISTA_DAR_BEAM);
    FightOutlets::play("enemy_cast");
}

// Slabs are taken from the front of the list, so the deck opens from the west. The references are
// copied out before the erase, and the list shrinks at once, so the beam after the last sweep
// already takes the ground height.
void NistaDar::sweep() {
    const int batch = std::min(sweep_batch(), deck_size());
    std::vector<engine::Ref<engine::Node>> columns;
    std::string cols;
    for (int i = 0; i < batch; ++i) {
        columns.push_back(_deck[i].column);
        cols += (i ? ", " : "") + std::to_string(_deck[i].middle_col);
    }
    _deck.erase(_deck.begin(), _deck.begin() + batch);
    engine::Log::info(
        engine::strfmt("[nista_dar] floor-sweep -- %d column(s) [%s], stagger %.2fs -- %d/%d segment(s) remain", batch,
                       cols, static_cast<double>(SWEEP_STAGGER), deck_size(), _deck_start));
    FallingColumn::sweep(columns, SWEEP_STAGGER);
    breathe(BREATH_TIME);
}

void NistaDar::jamb_damaged() {
    if (Events* bus = Events::instance())
        bus->warden_damaged.emit(_west->hp() + _east->hp(), _west->max_hp + _east->max_hp);
}

// The jamb marks itself fallen before it signals, so the test below counts the one that is falling
// now. Its last damage signal came earlier still, so the bus has the final total before it hears
// of the fall.
void NistaDar::jamb_fell(NistaDarJamb* jamb) {
    engine::Log::info(engine::strfmt("[nista_dar] %s jamb down", jamb->side));
    if (Events* bus = Events::instance()) bus->nista_dar_jamb_fallen.emit(jamb->side, jamb->global_position());
    // Both must have fallen: with `hp_per_jamb` 0 the other jamb stands at 0 hp until its own
    // first hit, and the fight ends only with the second fall.
    if (!_dying && _west->is_fallen() && _east->is_fallen()) fall();
}

// The step function stops as soon as _dying is set, so the timers and the beam line are cleared
// here; a half-charged beam would otherwise stay on screen during the fade.
void NistaDar::fall() {
    _dying = true;
    _flare = 0.0f;
    _charge = 0.0f;
    _flash = 0.0f;
    _beam->clear_points();
    engine::Log::info("[nista_dar] both jambs down -- the Ledger-Gate falls");
    FightOutlets::play("warden_death");
    FightOutlets::one_shot(parent(), EXPLOSION_STRIP, 6, FALL_EXPLOSION_FPS, _lintel->global_position());

    engine::AnimatedSprite2D* lintel = _lintel;
    const Vector2 rest = lintel->position();
    engine::Tween* t = create_tween();
    // The tween waits 0.3 s, then fades and sinks the lintel together for 0.8 s, so the boss is
    // freed about 1.1 s after the second jamb falls.
    t->tween_interval(LINTEL_FADE_DELAY);
    t->tween_method<float>([lintel](float a) { lintel->set_modulate(lintel->modulate().with_alpha(a)); }, 1.0f, 0.0f,
                           LINTEL_FADE_TIME);
    t->parallel();
    t->tween_method<Vector2>([lintel](Vector2 p) { lintel->set_position(p); }, rest, rest + Vector2{0.0f, LINTEL_SINK},
                             LINTEL_FADE_TIME);
    t->tween_callback([this] { queue_free(); });

    // Sent at the moment of the fall, without waiting for the fade, so the node still exists when
    // listeners hear it.
    if (Events* bus = Events::instance()) bus->warden_died.emit(_layout.doorway_centre());
}
