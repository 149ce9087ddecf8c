/*
 * Runs one mission from loading to the way out. Scene entry loads the level, connects the events
 * and builds the ground, hero, enemies and fights in an order where later steps read what earlier
 * ones placed. After that, control arrives through event handlers, trigger zones, timers and a
 * per-frame watch of the arenas. They share the column's count, the tallies and each fight's live
 * and done flags: live narrows where a fallen hero returns, done keeps the fight from starting
 * again. Breaking the ledger stone sets the won flag, pays the last rewards and sends out the
 * tally.
 */
#include "src/levels/mission_runner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera_2d.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/enemies/nista_dar.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/boss_name.hpp"
#include "src/levels/feat_tracker.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_debug.hpp"
#include "src/levels/muster_event.hpp"
#include "src/levels/props/arena_gate.hpp"
#include "src/levels/props/liberation_flag.hpp"
#include "src/levels/score_keeper.hpp"
#include "src/levels/sleep_watch.hpp"
#include "src/lib/debug_args.hpp"
#include "src/meta/effects_sheet.hpp"
#include "src/weapons/loadout.hpp"

using engine::Vector2;

namespace {
// Mission delays run on game time and keep running while the game is paused.
constexpr engine::TimerFlags MISSION_DELAY{true, false};
}  // namespace

MissionRunner::MissionRunner()
    : engine::Node2D("MissionRunner"), _effects(EffectsSheet::neutral()), _world(*this), _labels(*this) {}

// The level's id is the first that is not empty of the debug override, the scene's file name, the
// node's name and "mission1". A scene path such as "a/b/mission2.x" loses its folders and then its
// extension, which leaves "mission2".
std::string MissionRunner::choose_level_id() const {
    std::string debug_level = DebugArgs::level_override();
    if (!debug_level.empty()) return debug_level;
    std::string from_scene = scene_path();
    size_t slash = from_scene.rfind('/');
    if (slash != std::string::npos) from_scene = from_scene.substr(slash + 1);
    if (size_t dot = from_scene.rfind('.'); dot != std::string::npos) from_scene.resize(dot);
    if (from_scene.empty()) from_scene = name();
    return from_scene.empty() ? std::string("mission1") : from_scene;
}

engine::Node2D* MissionRunner::hero() const { return _hero.get(); }

// Looked up by name on each call and null until connect_events has added the child. Callers must
// allow for null: the labels then show 0, and award drops the points.
ScoreKeeper* MissionRunner::score_keeper() const {
    return dynamic_cast<ScoreKeeper*>(find_child("ScoreKeeper", false));
}

void MissionRunner::_ready() {
    const std::string level_id = choose_level_id();
    // The loader's own words are kept (and passed on to the log as they came), so that a level
    // that cannot be played says why on screen, not only on the terminal.
    std::vector<engine::LogLine> said;
    {
        // The capture lives only in this block. It must end before the kept lines are written to
        // the log again, or it would take them in a second time.
        engine::LogCapture capture;
        _level = LevelLoader::load_level(level_id);
        said = capture.lines();
    }
    for (const engine::LogLine& line : said) engine::Log::write(line.level, line.text);
    if (!_level) {
        const std::string line =
            engine::strfmt("mission_runner: '%s' failed to load — see the LevelLoader error above", level_id);
        engine::Log::error(line);
        // Searched from the back, so the last error the loader wrote becomes the failure text; if
        // it wrote none, the runner's own line stands in.
        auto loader_line = std::find_if(said.rbegin(), said.rend(),
                                        [](const engine::LogLine& l) { return l.level == engine::LogLevel::ERROR; });
        _load_failure = loader_line != said.rend() ? loader_line->text : line;
        // The way out stays open: the pause menu's quit, by key, back button or the touch layer's
        // pause button.
        if (engine::SceneRegistry::has(TOUCH_SCENE))
            if (auto touch = engine::SceneRegistry::instantiate(TOUCH_SCENE)) add_child(std::move(touch));
        // Nothing below runs without a level: no hero, no arenas and no event connections. _built
        // stays unset, and _process skips its level-dependent part because it tests _level.
        return;
    }
    // The order of the steps below matters. The ground comes first because connect_events counts
    // markers in the level's rows and place_hero searches for floor. The effects sheet is gathered
    // before place_hero hands it to the player. Enemies must stand before build_arenas, which
    // sorts those already in the "enemies" group into waves by position.
    _world.build_ground(_level, level_id);
    _effects = std::make_shared<const EffectsSheet>(EffectsSheet::gather());
    connect_events();
    place_hero();
    _world.place_enemies();
    _world.place_ledger_stone()->broken.connect(this, [this] { on_ledger_broken(); });
    _world.tune_elites();
    _world.place_props();
    build_arenas();
    build_shrine();
    build_muster();
    // Things far from the action stop stepping, so a long level costs what a short one does.
    add_child(std::make_unique<SleepWatch>());
    _world.move_flags_to_front();
    if (engine::SceneRegistry::has(TOUCH_SCENE))
        if (auto touch = engine::SceneRegistry::instantiate(TOUCH_SCENE)) add_child(std::move(touch));
    if (AudioDirector* audio = AudioDirector::instance()) {
        audio->begin_run(float(_level->seam_col * LevelBuilder::TILE));
        audio->play_level_music(level_id, 1.5, _node_of_level ? _node_of_level(level_id) : std::string());
    }
    _built = true;
    refresh_labels();
    MissionDebug(*this, _world).run_hooks();
}

void MissionRunner::_exit_tree() {
    // The time scale belongs to the tree and not to this scene, so a mission left while time is
    // slowed would pass the slow pace on to the next scene.
    if (engine::SceneTree* t = tree()) t->set_time_scale(1.0);
}

void MissionRunner::connect_events() {
    Events* ev = Events::instance();
    if (!ev) return;
    ev->player_died.connect(this, [this] { on_player_died(); });
    ev->weapon_changed.connect(this, [this](const std::string& kind, int ammo) {
        _labels.set_weapon(kind, ammo);
        refresh_labels();
    });
    ev->shield_changed.connect(this, [this](int charges) {
        _labels.set_shields(charges);
        refresh_labels();
    });
    ev->grenades_changed.connect(this, [this](int pots) {
        _labels.set_pots(pots);
        refresh_labels();
    });
    ev->pickup_collected.connect(this, [this](const std::string& kind, engine::Vector2) {
        _labels.show_banner(std::string(Loadout::display_key(kind)));
    });
    // Added before the score and goal events are connected, so that award and refresh_labels find
    // the keeper when the first of them arrives.
    add_child(std::make_unique<ScoreKeeper>());
    auto* feats = make_child<FeatTracker>();
    feats->set_secrets_total(_world.count_in_rows('F'));
    ev->score_changed.connect(this, [this](int) { refresh_labels(); });
    ev->captive_freed.connect(this, [this](engine::Vector2) { on_captive_freed(); });
    ev->hollowed_joined.connect(this, [this](engine::Vector2) { on_hollowed_joined(); });
    connect_goal_events();
}

// The first source that applies wins: the debug column, the shrine, the muster, then the run's
// checkpoint. A result of -1 keeps the level's own spawn marker. The muster start lies 4 columns
// west of the trigger, so a trigger at column 120 starts the hero at 116 with the trigger still
// ahead.
int MissionRunner::start_column() const {
    if (int col = DebugArgs::start_col(); col >= 0) return col;
    if (DebugArgs::qa_warden()) return _level->shrine_col.x + 2;
    if (DebugArgs::qa_muster()) return _level->muster_trigger.x - 4;
    if (GameState* gs = GameState::instance()) return gs->checkpoint_col();
    return -1;
}

void MissionRunner::place_hero() {
    MissionDebug::apply_qa_hero();
    _spawn = _world.spawns().point("player");
    int col = start_column();
    if (col >= 0) {
        // A column past the level's end is pulled back in: 500 in a level 300 wide becomes 299. If
        // no standing place lies within the search distance, _spawn stays at the marker. Whatever
        // is chosen also becomes the west limit of later respawns outside a fight, through
        // respawn_window.
        col = std::clamp(col, 0, _level->width - 1);
        if (auto at = _world.stand_near(col, START_SEARCH_DISTANCE, [](int) { return true; })) _spawn = *at;
    }
    if (!engine::SceneRegistry::has(PLAYER_SCENE)) return;
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(PLAYER_SCENE);
    auto* hero = dynamic_cast<engine::Node2D*>(made.get());
    if (!hero) return;
    // Position and effects sheet are set before add_child, so the hero already has both when it
    // enters the tree. The raw pointer stays good after the move, because only ownership passes to
    // the tree.
    hero->set_position(_spawn);
    if (auto* player = dynamic_cast<Player*>(hero)) player->set_effects_sheet(_effects);
    add_child(std::move(made));
    _hero = engine::Ref<engine::Node2D>(hero);
    auto* cam = hero->make_child<engine::Camera2D>();
    cam->set_name("Camera");
    cam->set_limit(engine::Side::LEFT, 0);
    // The camera may look above the level's top edge by 1.33 body heights, which leaves a hero on
    // the highest ground in view. A body 60 high gives a limit of -79, as the cast drops the
    // fraction.
    cam->set_limit(engine::Side::TOP, static_cast<int>(-1.33f * RigSpec::body("hero").y));
    cam->set_limit(engine::Side::RIGHT, _level->width * TILE);
    cam->set_limit(engine::Side::BOTTOM, _level->height * TILE);
    cam->set_position_smoothing_enabled(true);
    cam->set_position_smoothing_speed(CAMERA_SMOOTHING_SPEED);
    cam->make_current();
    cam->reset_smoothing();
}

// Takes one member from the column, then either brings the hero back or ends the run. With 1
// member left the count falls to 0: the killer's banner is written and at once replaced by the
// held one, and the scene reloads after its delay. With more left, respawn runs after its own
// delay.
void MissionRunner::on_player_died() {
    _members_left -= 1;
    if (Events* ev = Events::instance()) ev->column_changed.emit(_members_left);
    refresh_labels();
    engine::Node2D* h = _hero.get();
    if (h) {
        // Used when the hero does not answer as a ColumnFront. The id is put in upper case and
        // appended to the stem, so this default looks up "GAMEPLAY_KILLER_DAFTAR".
        std::string killer = "daftar";
        if (auto* front = answers<ColumnFront>(h)) killer = front->last_killer();
        _labels.show_banner("GAMEPLAY_BANNER_ERASED_BY",
                            {MissionLabels::translate_key("GAMEPLAY_KILLER_" + MissionLabels::upper_case(killer))});
    }
    engine::SceneTree* t = tree();
    if (!t) return;
    if (_members_left <= 0) {
        _labels.show_banner("GAMEPLAY_BANNER_COLUMN_SPENT", {}, MissionLabels::BannerHold::HELD);
        t->create_timer(RELOAD_DELAY, MISSION_DELAY, this)->timeout.connect(this, [this] {
            reload_after_spent_column();
        });
        return;
    }
    t->create_timer(RESPAWN_DELAY, MISSION_DELAY, this)->timeout.connect(this, [this] { respawn(); });
}

// Gives the west and east limits, in pixels, between which a fallen hero may return. A live fight
// decides first, in the order shrine, arena, muster, so that the hero comes back inside it and not
// beyond its barriers. A shrine span of 100 to 120 gives tiles 101 to 119; arena columns 40 to 60
// give tiles 41 to 58. With no fight live, the window runs from the spawn to just short of the
// level's east end.
std::pair<float, float> MissionRunner::respawn_window() const {
    const float T = static_cast<float>(TILE);
    if (_shrine_live) {
        const engine::Vector2i span = shrine_span();  // where its barriers stand
        return {(span.x + 1) * T, (span.y - 1) * T};
    }
    for (const ArenaState& a : _arenas)
        if (a.live) return {(a.cols.x + 1) * T, (a.cols.y - 2) * T};
    if (_muster_live) return {(_level->muster_col.x + 1) * T, (_level->muster_col.y - 1) * T};
    return {_spawn.x, _level->width * T - EAST_MARGIN};
}

engine::Vector2 MissionRunner::respawn_point(float fallen_x) const {
    auto [west, east] = respawn_window();
    // The search starts 20 pixels west of the fall, held inside the window: a fall at 1000 starts
    // at 980, or at 990 if that is the west limit. The max matters in a window so narrow that east
    // lies west of west, since clamp is undefined when its upper bound is below its lower one.
    const float start_x = std::clamp(fallen_x - 20.0f, west, std::max(west, east));
    const int start_col = static_cast<int>(start_x / TILE);
    auto inside = [west = west, east = east](int c) {
        const float x = static_cast<float>(c * TILE);
        // The test uses the column's left edge. The tile of slack lets in the column that holds
        // the west limit, whose left edge may lie a little before it.
        return x >= west - TILE && x <= east + TILE;
    };
    // Safe ground first, in the same order; only when the window has none, the nearest floor
    // with room for the body, then the nearest floor.
    if (auto safe = _world.stand_near(start_col, RESPAWN_SEARCH_DISTANCE,
                                      [&](int c) { return inside(c) && is_safe_arrival(c); }))
        return *safe;
    if (auto roomy =
            _world.stand_near(start_col, RESPAWN_SEARCH_DISTANCE, [&](int c) { return inside(c) && has_room(c); }))
        return *roomy;
    // The last resort drops the checks on room and enemies but still keeps to the window. Only
    // when the window has no floor within reach does the hero go back to _spawn, which may lie
    // outside a live fight.
    return _world.stand_near(start_col, RESPAWN_SEARCH_DISTANCE, inside).value_or(_spawn);
}

// Tells whether the hero's upper body fits above this column's floor, by asking the physics world
// for terrain there. A column without a floor has a negative top and is refused, and so is every
// column while the runner is outside the tree.
bool MissionRunner::has_room(int column) const {
    engine::SceneTree* t = tree();
    const float top = _world.floor_top(column);
    if (!t || top < 0.0f) return false;
    // The upper half of the body: what lies on the floor lower than that (rubble, a low
    // step) lifts an arriving hero onto it, but what stands into the upper half (a false wall,
    // the underside of a resting slab) holds it against the floor. A pixel in from each side:
    // standing beside a wall is not being inside it.
    const engine::Vector2 body = RigSpec::body("hero");
    engine::ShapeQuery q;
    // For a body 40 wide and 60 high the box is 38 by 28 and its centre lies 45 above the floor,
    // so it covers heights 31 to 59. Changing either the size or the 0.75 below moves that band,
    // so the two must be changed together.
    q.shape = engine::Shape2D::rectangle({body.x - 2.0f, body.y * 0.5f - 2.0f});
    q.transform =
        engine::Transform2D::make({static_cast<float>(column * TILE + TILE / 2), top - body.y * 0.75f}, 0.0f, {1, 1});
    q.collision_mask = CollisionLayers::TERRAIN;
    q.max_results = 1;
    if (engine::Node* hero = _hero.get()) q.exclude.push_back(hero->object_id());
    return t->ext<engine::PhysicsWorld>().intersect_shape(q).empty();
}

// The strictest of the respawn tests: level ground on both sides, no enemy near, and room for the
// body. The physics query in has_room comes last, so columns that fail the simpler tests never
// reach it.
bool MissionRunner::is_safe_arrival(int column) const {
    const float top = _world.floor_top(column);
    if (top < 0.0f) return false;
    // The heights must match exactly, so a step of any size nearby rules the column out. A gap
    // does too, as a column without a floor reports a negative height.
    for (int k = -ARRIVAL_GROUND_COLS; k <= ARRIVAL_GROUND_COLS; ++k)
        if (_world.floor_top(column + k) != top) return false;
    const engine::Vector2 at{static_cast<float>(column * TILE + TILE / 2), top};
    if (engine::SceneTree* t = tree())
        for (engine::Node* n : t->nodes_in_group("enemies"))
            if (auto* enemy = dynamic_cast<engine::Node2D*>(n);
                enemy && enemy->global_position().distance_to(at) < ARRIVAL_CLEARANCE)
                return false;
    return has_room(column);
}

// Moves the same hero node instead of making a new one, so the camera and other references to it
// stay good. The velocity is cleared because the speed of the fall would otherwise carry on at the
// new place. The revival comes last, once the hero stands there.
void MissionRunner::respawn() {
    engine::Node2D* h = _hero.get();
    if (!h) return;
    h->set_global_position(respawn_point(h->global_position().x));
    if (auto* body = dynamic_cast<engine::CharacterBody2D*>(h)) body->velocity = {};
    if (auto* front = answers<ColumnFront>(h)) front->revive_as_next();
}

void MissionRunner::reload_after_spent_column() {
    // The run is reset before the reload because the new scene reads GameState while it builds,
    // the checkpoint column included.
    if (GameState* gs = GameState::instance()) gs->reset_run();
    if (engine::SceneTree* t = tree()) t->reload_current_scene();
}

void MissionRunner::on_captive_freed() {
    // Freed is freed: a full rank only turns the captive away from the column. The tally, the
    // node's captives reward and the sweep follow what the player did, so a deathless run can
    // still free every captive of its level.
    _captives += 1;
    if (_members_left >= COLUMN_CAP) {
        _labels.show_banner("GAMEPLAY_BANNER_RANK_FULL");
        return;
    }
    _members_left += 1;
    // The highest count so far is the second number on the column label. From 3/3 a death gives
    // 2/3, one captive brings back 3/3, and the next raises both to 4/4.
    _members_most = std::max(_members_most, _members_left);
    if (Events* ev = Events::instance()) ev->column_changed.emit(_members_left);
    _labels.show_banner("GAMEPLAY_BANNER_IMMORTAL_JOINS", {std::to_string(_members_left)});
    refresh_labels();
}

// Like a freed captive, one who joins here is tallied even when the column is full, but no banner
// is shown in either case.
void MissionRunner::on_hollowed_joined() {
    _hollowed_freed += 1;
    if (_members_left >= COLUMN_CAP) return;
    _members_left += 1;
    _members_most = std::max(_members_most, _members_left);
    if (Events* ev = Events::instance()) ev->column_changed.emit(_members_left);
    refresh_labels();
}

void MissionRunner::refresh_labels() {
    ScoreKeeper* keeper = score_keeper();
    _labels.refresh(keeper ? keeper->total() : 0, _members_left, _members_most);
}

void MissionRunner::_process(double delta) {
    if (!_won) _run_time += delta;
    if (engine::Node2D* h = _hero.get(); h && _level) {
        const float x = h->global_position().x;
        auto* player = dynamic_cast<Player*>(h);
        // The chariot is taken one column before the seam, so the hero is on foot before the
        // ground beyond it begins.
        if (player && player->is_riding() && x > static_cast<float>((_level->seam_col - 1) * TILE)) {
            player->retire_chariot();
            _labels.show_banner("GAMEPLAY_BANNER_CHARIOT_RETIRED");
        }
        std::string amb = x >= static_cast<float>(_level->seam_col * TILE) ? "cold_ash" : "gold_wind";
        // Sent only when the value changes, not on every frame. Walking back west over the seam
        // switches it back.
        if (amb != _ambience) {
            _ambience = amb;
            if (Events* ev = Events::instance()) ev->ambient_state.emit(amb);
        }
    }
    // The hold counts down before the arenas are watched: a banner an arena shows now keeps
    // its whole hold.
    _labels.count_down_banner(delta, _won);
    watch_arenas();
}

// Pairs the first trigger with the first gate and the first column range, and so on, which means
// the three lists must keep the same order. When their lengths differ, the shortest decides: 3
// triggers, 2 gates and 3 ranges build 2 arenas, and the mismatch goes to the log.
void MissionRunner::build_arenas() {
    const auto& triggers = _world.spawns().list("arena_triggers");
    const auto& gates = _world.spawns().list("arena_gates");
    const size_t n = std::min({triggers.size(), gates.size(), _level->arena_cols.size()});
    if (triggers.size() != gates.size() || gates.size() != _level->arena_cols.size())
        engine::Log::info(engine::strfmt(
            "[level] '%s' arena marker/data mismatch: %d 'Z' trigger(s), %d 'G' gate(s), %d arena_cols entr(y/ies) — "
            "built %d arena(s)",
            _world.level_id(), static_cast<int>(triggers.size()), static_cast<int>(gates.size()),
            static_cast<int>(_level->arena_cols.size()), static_cast<int>(n)));
    for (size_t i = 0; i < n; ++i) {
        ArenaState arena;
        arena.cols = _level->arena_cols[i];
        arena.gate = engine::Ref<ArenaGate>(_world.add_gate(gates[i], false));
        const float lo = static_cast<float>(arena.cols.x * TILE), hi = static_cast<float>(arena.cols.y * TILE);
        if (engine::SceneTree* t = tree())
            for (engine::Node* enemy : t->nodes_in_group("enemies"))
                if (auto* e = dynamic_cast<engine::Node2D*>(enemy)) {
                    float x = e->global_position().x;
                    // The wave is fixed here, from where the enemies stand as the level is built.
                    // One that appears or walks in later is not part of it, and one that walks out
                    // still has to fall before the arena clears.
                    if (x >= lo && x <= hi) arena.wave.emplace_back(e);
                }
        _arenas.push_back(std::move(arena));
        // The callback keeps an index and not a reference, because _arenas may move its elements
        // when a later arena is pushed.
        const size_t index = _arenas.size() - 1;
        _world.add_trigger_zone(triggers[i].x, gates[i].x, 112.0f, [this, index] { seal_arena(index); });
    }
}

void MissionRunner::seal_arena(size_t index) {
    ArenaState& a = _arenas[index];
    // The trigger may fire again while the fight is on or after it is over; either flag makes that
    // harmless, so the gate does not rise behind a hero who comes back.
    if (a.live || a.done) return;
    a.live = true;
    if (ArenaGate* g = a.gate.get()) g->raise_gate();
    const int size = static_cast<int>(a.wave.size());
    if (Events* ev = Events::instance()) ev->arena_started.emit(size);
    _labels.show_banner("GAMEPLAY_BANNER_ARENA_SEALED", {std::to_string(size)});
}

// Follows each live arena and closes it once its wave is beaten. A member counts as standing while
// its node exists and is in the "enemies" group, so leaving the group is enough. An empty wave
// clears on the first pass after sealing.
void MissionRunner::watch_arenas() {
    for (ArenaState& a : _arenas) {
        if (!a.live) continue;
        int left = 0;
        for (const auto& ref : a.wave)
            if (engine::Node* e = ref.get(); e && e->is_in_group("enemies")) ++left;
        if (left > 0) {
            // Progress is sent only when the count has changed, so listeners hear one event per
            // change and not one per frame.
            if (left != a.left) {
                a.left = left;
                if (Events* ev = Events::instance()) ev->arena_progress.emit(left);
            }
            continue;
        }
        a.live = false;
        a.done = true;
        award(1000);
        // If the gate's node is gone the search starts from 0, which picks the westmost flag of
        // the arena.
        float gate_x = 0.0f;
        if (ArenaGate* g = a.gate.get()) {
            g->sink_gate();
            gate_x = g->global_position().x;
        }
        raise_nearest_flag(a.cols, gate_x);
        if (Events* ev = Events::instance()) ev->arena_cleared.emit();
        _labels.show_banner("GAMEPLAY_BANNER_ARENA_CLEARED");
        refresh_labels();
    }
}

// Takes null, which raise_nearest_flag passes when it finds no flag. A flag already up pays
// nothing, so overlapping causes, such as a cleared arena and a restored beat, reward it once.
void MissionRunner::raise_flag(LiberationFlag* flag) {
    if (!flag || flag->is_raised()) return;
    flag->raise_lion();
    award(400);
}

void MissionRunner::raise_nearest_flag(engine::Vector2i cols, float x) {
    LiberationFlag* best = nullptr;
    float best_d = 0.0f;
    for (auto& ref : _world.flags()) {
        LiberationFlag* f = ref.get();
        if (!f || f->is_raised() || f->col < cols.x || f->col > cols.y) continue;
        float d = std::abs(f->global_position().x - x);
        if (!best || d < best_d) {  // list runs west to east: a tie keeps the westmost
            best = f;
            best_d = d;
        }
    }
    raise_flag(best);
}

void MissionRunner::build_shrine() {
    // The level's rows must hold both markers: 'Y' places the trigger and 'W' the boss. With
    // either one absent no zone is made, and the shrine's fight cannot start by touch.
    if (_world.count_in_rows('W') == 0 || _world.count_in_rows('Y') == 0) return;
    _has_shrine = true;
    const Vector2 y_marker = _world.spawns().point("shrine_trigger");
    _world.add_trigger_zone(y_marker.x, static_cast<float>(_level->shrine_col.y * TILE), 128.0f,
                            [this] { enter_shrine(); });
}

// Prepares the muster without starting it. The quota and the pen's limits are set before the node
// is added, so it has them on entering the tree. The two barriers stand on the pen's end columns
// and wait for enter_muster to raise them.
void MissionRunner::build_muster() {
    if (!_level->has_muster) return;  // no pen, no trigger, no barriers
    auto muster = std::make_unique<MusterEvent>();
    muster->quota = _level->muster_quota;
    muster->pen_min_x = static_cast<float>(_level->muster_col.x * TILE);
    muster->pen_max_x = static_cast<float>(_level->muster_col.y * TILE);
    _muster = engine::Ref<MusterEvent>(add_child(std::move(muster)));
    for (int c : {_level->muster_col.x, _level->muster_col.y})
        _muster_barriers.emplace_back(
            _world.add_gate({static_cast<float>(c * TILE + TILE / 2), _world.ground_y()}, false));
    _world.add_trigger_zone(static_cast<float>(_level->muster_trigger.x * TILE),
                            static_cast<float>(_level->muster_trigger.y * TILE), 112.0f, [this] { enter_muster(); });
}

// Runs once per mission, as the live and done flags turn later touches away. The chariot is
// retired and the pen closed before the event starts, so the hero meets it on foot and shut in.
void MissionRunner::enter_muster() {
    if (_muster_live || _muster_done) return;
    _muster_live = true;
    if (auto* player = dynamic_cast<Player*>(_hero.get())) player->retire_chariot();
    for (auto& ref : _muster_barriers)
        if (ArenaGate* g = ref.get()) g->raise_gate();
    if (MusterEvent* m = _muster.get())
        m->start({static_cast<float>(_level->muster_center_col * TILE), _world.ground_y()});
    _labels.show_banner("GAMEPLAY_BANNER_MUSTER");
}

void MissionRunner::enter_shrine() {
    if (_shrine_live || _shrine_done) return;
    // Set now although the boss is built in a deferred call, so a second touch of the zone in
    // between does not build a second boss.
    _shrine_live = true;
    call_deferred([this] { build_shrine_boss(); });
}

// The boss record's own "cols" goes before the level's shrine columns, provided it is an array
// whose first two entries are whole numbers: [210, 236] gives 210 to 236. The barriers and the
// respawn window both take their span from here, so a change moves them together.
engine::Vector2i MissionRunner::shrine_span() const {
    if (!_level) return {};
    const engine::JsonValue& boss = _level->boss;
    if (auto it = boss.find("cols"); it != boss.end() && it->is_array() && it->size() >= 2) {
        const auto first = engine::Json::as_whole((*it)[0]), last = engine::Json::as_whole((*it)[1]);
        if (first && last)
            return {static_cast<int>(*first), static_cast<int>(*last)};  // the loader kept them in the level
    }
    return _level->shrine_col;
}

// The record's "jamb_west_col" decides which boss is built: with it a NistaDar, which is given the
// whole record, and without it a Warden, which is given a leash and a position. The made node is
// moved into the tree only if it has the expected type; otherwise its unique_ptr frees it.
void MissionRunner::build_shrine_boss() {
    const engine::JsonValue& boss = _level->boss;
    const engine::Vector2i cols = shrine_span();
    if (boss.contains("jamb_west_col")) {
        // The boss reads its record and the ground the moment it enters, so both go in first.
        if (engine::SceneRegistry::has(NistaDar::SCENE_PATH)) {
            std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(NistaDar::SCENE_PATH);
            if (auto* gate = dynamic_cast<NistaDar*>(made.get())) {
                gate->boss_spec = boss;
                gate->ground_row = _level->ground_row;
                gate->level_size = {_level->width, _level->height};
                add_child(std::move(made));
            }
        }
        if (boss.contains("cols")) raise_barriers(cols, _shrine_barriers);
        announce_boss("GAMEPLAY_BANNER_NISTA_DAR");
        auto text = [&](const char* key) {
            // For the log line only: a missing field prints as "?", a string as it is, and a
            // number through dump, since get<std::string> would throw on it.
            auto it = boss.find(key);
            return it == boss.end() ? std::string("?") : (it->is_string() ? it->get<std::string>() : it->dump());
        };
        engine::Log::info(engine::strfmt("[boss] '%s' built — jambs %s/%s", text("name"), text("jamb_west_col"),
                                         text("jamb_east_col")));
        return;
    }
    if (engine::SceneRegistry::has(Warden::SCENE_PATH)) {
        std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(Warden::SCENE_PATH);
        if (auto* warden = dynamic_cast<Warden*>(made.get())) {
            // The leash is in pixels and both ends are left edges of columns. It has to be set
            // before add_child, so the warden enters the tree already bound.
            warden->leash_min = static_cast<float>(cols.x * TILE);
            warden->leash_max = static_cast<float>(cols.y * TILE);
            warden->set_position(_world.spawns().point("warden"));
            add_child(std::move(made));
        }
    }
    raise_barriers(cols, _shrine_barriers);
    announce_boss("GAMEPLAY_BANNER_WARDEN");
}

void MissionRunner::announce_boss(const char* unnamed_key) {
    // The boss comes in under its own name; a record without one gets its kind's banner.
    const std::string name = BossName::key(_level->boss);
    _labels.show_banner(name.empty() ? std::string(unnamed_key) : name);
}

// The barriers stand one column outside the span, in the middle of their tiles: 210 to 236 puts
// them at 209 and 237. The span itself stays free for the fight, and the respawn window of tiles
// 211 to 235 lies between them.
void MissionRunner::raise_barriers(engine::Vector2i cols, std::vector<engine::Ref<ArenaGate>>& into) {
    for (int c : {cols.x - 1, cols.y + 1})
        into.emplace_back(_world.add_gate({static_cast<float>(c * TILE + TILE / 2), _world.ground_y()}, true));
}

void MissionRunner::sink_barriers(std::vector<engine::Ref<ArenaGate>>& barriers) {
    for (auto& ref : barriers)
        if (ArenaGate* g = ref.get()) g->sink_gate();
    // Emptying the list means that a second call has no gate left to sink.
    barriers.clear();
}

void MissionRunner::on_warden_died() {
    // With the live flag down, respawn_window opens up to the rest of the level again, and the
    // done flag keeps enter_shrine from building another boss.
    _shrine_live = false;
    _shrine_done = true;
    sink_barriers(_shrine_barriers);
    if (LedgerStone* stone = _world.ledger_stone()) stone->unseal();
    _labels.show_banner("GAMEPLAY_BANNER_SEAL_SPENT");
    refresh_labels();
}

// Pays for the beat and raises the flags in its columns, both ends included. With two flags still
// down in the span the awards come to 1500 plus twice 400, or 2300; flags already up add nothing.
void MissionRunner::on_beat_restored(int from, int to) {
    _ledgers_restored += 1;
    award(1500);
    for (auto& ref : _world.flags())
        if (LiberationFlag* f = ref.get(); f && f->col >= from && f->col <= to) raise_flag(f);
    _world.turn_span_gold(from, to);
    _labels.show_banner("GAMEPLAY_BANNER_LEDGER_AMENDED");
}

void MissionRunner::on_civilian_freed(const std::string& kind) {
    _souls_freed += 1;
    award(750);
    _labels.show_banner("GAMEPLAY_BANNER_SOUL_FREED",
                        {MissionLabels::translate_key("GAMEPLAY_CIVILIAN_" + MissionLabels::upper_case(kind))});
    // The test for a total above 0 keeps a level that counts no souls from announcing a full
    // rescue. On the last soul this banner replaces the one shown just above.
    if (_world.souls_total() > 0 && _souls_freed >= _world.souls_total()) {
        if (Events* ev = Events::instance()) ev->all_civilians_freed.emit(_souls_freed);
        _labels.show_banner("GAMEPLAY_BANNER_ALL_SOULS");
    }
    refresh_labels();
}

MusterEvent* MissionRunner::muster() const { return _muster.get(); }

void MissionRunner::award(int points) {
    if (ScoreKeeper* keeper = score_keeper()) keeper->award(points);
}

// Most of the counters kept by these handlers are only gathered here and go out together when
// on_ledger_broken calls tally.
void MissionRunner::connect_goal_events() {
    Events* ev = Events::instance();
    if (!ev) return;
    ev->civilian_freed.connect(this, [this](const std::string& kind, Vector2) { on_civilian_freed(kind); });
    ev->shepherd_freed.connect(this, [this](Vector2) {
        _shepherd_freed = true;
        award(1000);
        _labels.show_banner("GAMEPLAY_BANNER_SHEPHERD_FREED");
        refresh_labels();
    });
    ev->zhiyan_freed.connect(this, [this](Vector2) { _labels.show_banner("GAMEPLAY_BANNER_ZHIYAN_FREED"); });
    // The win counts every flag it raises at once; their rising afterwards is not counted again.
    ev->flag_raised.connect(this, [this](Vector2) {
        if (!_won) _flags_raised += 1;
    });
    ev->score_awarded.connect(this, [this](int points, Vector2) { award(points); });
    ev->shepherd_kill.connect(this, [this](Vector2) { _shepherd_kills += 1; });
    ev->checkpoint_reached.connect(this, [this](Vector2) { _labels.show_banner("GAMEPLAY_BANNER_CHAPAR"); });
    ev->beat_restored.connect(this, [this](int from, int to, Vector2) { on_beat_restored(from, to); });
    ev->secret_found.connect(this, [this](Vector2) { _secrets += 1; });
    ev->combo_changed.connect(this, [this](int count, int) { _best_combo = std::max(_best_combo, count); });
    ev->enemy_killed.connect(this, [this](int) { _kills += 1; });
    ev->warden_died.connect(this, [this](Vector2) { on_warden_died(); });
    ev->muster_ended.connect(this, [this] { on_muster_ended(); });
}

void MissionRunner::on_muster_ended() {
    // An end that arrives while no muster is live is ignored, so the reward is paid once, and only
    // for a muster that enter_muster began.
    if (!_muster_live) return;
    _muster_live = false;
    _muster_done = true;
    sink_barriers(_muster_barriers);
    award(2500);
    _labels.show_banner("GAMEPLAY_BANNER_MUSTER_ENDED");
    refresh_labels();
}

// Takes a snapshot of the counters for the mission_stats event. The souls multiplier and the score
// are read as they stand, so the caller must settle both first.
engine::JsonValue MissionRunner::tally() const {
    engine::JsonValue t = engine::JsonValue::object();
    t["kills"] = _kills;
    t["best_combo"] = _best_combo;
    t["captives"] = _captives;
    t["souls_freed"] = _souls_freed;
    t["souls_total"] = _world.souls_total();
    t["souls_multiplier"] = _souls_multiplier;
    t["shepherd_freed"] = _shepherd_freed;
    t["shepherd_kills"] = _shepherd_kills;
    t["flags_raised"] = _flags_raised;
    t["hollowed_freed"] = _hollowed_freed;
    t["ledgers_restored"] = _ledgers_restored;
    t["secrets"] = _secrets;
    t["deaths"] = GameState::instance() ? GameState::instance()->deaths() : 0;
    t["column"] = _members_left;
    t["score"] = score_keeper() ? score_keeper()->total() : 0;
    t["time"] = _run_time;
    if (auto* feats = dynamic_cast<FeatTracker*>(find_child("FeatTracker", false))) {
        // The stats are held in a local because a range-for over items() of a temporary would read
        // an object already destroyed. They are merged last, so a key shared with the ones above
        // takes the tracker's value.
        const engine::JsonValue stats = feats->stats();
        for (const auto& [k, v] : stats.items()) t[k] = v;
    }
    return t;
}

void MissionRunner::on_ledger_broken() {
    if (_won) return;
    // Set before any reward or flag: it turns away a second break, stops the run's clock, keeps
    // the banner up and tells the flag_raised handler not to count the flags raised below.
    _won = true;
    award(5000);
    _world.turn_all_gold();
    double delay = 0.0;
    for (auto& ref : _world.flags()) {
        LiberationFlag* f = ref.get();
        if (!f || f->is_raised()) continue;
        _flags_raised += 1;
        award(400);
        f->claim();  // counted and paid here: the hero's touch no longer raises it for another 200
        if (delay <= 0.0) {
            f->raise_lion();  // the westmost rises at once
        } else {
            // The callback takes its own copy of the reference, because the loop's variable is
            // gone by the time the timer fires. It asks for the node again then, in case the flag
            // no longer exists.
            engine::Ref<LiberationFlag> flag = ref;
            tree()->create_timer(delay, MISSION_DELAY, this)->timeout.connect(this, [flag] {
                if (LiberationFlag* fl = flag.get()) fl->raise_lion();
            });
        }
        // Only flags still down advance the delay, so three of them rise at 0, 0.12 and 0.24 s
        // with no pause for those already up.
        delay += 0.12;
    }
    _labels.show_banner("GAMEPLAY_BANNER_LEDGER_BROKEN", {}, MissionLabels::BannerHold::HELD);
    _souls_multiplier = 1.0;
    if (_world.souls_total() > 0 && _souls_freed >= _world.souls_total()) {
        _souls_multiplier = 1.5;
        // The bonus is worked out after the awards for the win and the flags, so it covers them
        // too: a total of 20000 asks for 10000 more. The division is whole, so 15001 gives 7500.
        if (ScoreKeeper* keeper = score_keeper()) award(keeper->total() / 2);
    }
    // Taken after the bonus so that the score and multiplier in it are final. The stats go out
    // before mission_won, so a listener to the win can already hold them.
    engine::JsonValue t = tally();
    if (DebugArgs::has_flag("--qa-stats")) {
        engine::Log::info(engine::strfmt("[stats] mission_stats, %d keys", static_cast<int>(t.size())));
        for (const auto& [k, v] : t.items()) engine::Log::info(engine::strfmt("[stats]   %s = %s", k, v.dump()));
    }
    if (Events* ev = Events::instance()) {
        ev->mission_stats.emit(t);
        ev->mission_won.emit();
    }
    refresh_labels();
    // With a results menu under this node, leaving the mission is left to it. Otherwise a 4 s
    // timer starts a new run and goes to the title, provided the runner is still in the tree and
    // that scene is registered.
    if (!find_child("ResultsMenu", true) && tree()) {
        tree()->create_timer(4.0, MISSION_DELAY, this)->timeout.connect(this, [this] {
            if (GameState* gs = GameState::instance()) gs->start_new_run();
            if (is_inside_tree() && engine::SceneRegistry::has("src/ui/title/title"))
                tree()->change_scene("src/ui/title/title");
        });
    }
}
