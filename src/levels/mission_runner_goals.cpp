// MissionRunner, the mission's goals: arenas sealed until their wave is beaten, the shrine's
// boss, beat stones restoring their spans, liberation flags, the fixed awards, and the win with
// its tally.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/tile_layer.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/enemies/nista_dar.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/feat_tracker.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/muster_event.hpp"
#include "src/levels/props/arena_gate.hpp"
#include "src/levels/props/liberation_flag.hpp"
#include "src/levels/score_keeper.hpp"
#include "src/lib/debug_args.hpp"

using engine::Vector2;

namespace {
constexpr engine::TimerFlags MISSION_DELAY{true, false};  // game time, also while paused
}

// Builds the strip that sets off an arena, the shrine or the muster. The two ends may come in
// either order; the strip reaches 8 px past each of them and stands on the ground line. With x1 =
// 480, x2 = 320 and height 112 it is 176 px wide, covers 312 to 488, and rises 112 px from
// `_ground_y`. `on_enter` runs each time the hero walks in, not just the first time, so the
// handler itself must ignore repeats, as seal_arena, enter_shrine and enter_muster do.
engine::Area2D* MissionRunner::add_trigger_zone(float x1, float x2, float height, std::function<void()> on_enter) {
    auto* zone = make_child<engine::Area2D>("TriggerZone");
    // On layer 0 the zone can't be found by other bodies; it only looks for them. The mask may let
    // in more than the hero, hence the group check in the handler.
    zone->set_collision_layer(0);
    zone->set_collision_mask(2);
    const float width = std::max(std::abs(x2 - x1) + 16.0f, 16.0f);
    zone->set_position({(x1 + x2) * 0.5f, _ground_y - height * 0.5f});
    zone->add_shape(engine::Shape2D::rectangle({width, height}));
    zone->body_entered.connect(this, [on_enter = std::move(on_enter)](engine::PhysicsBody2D* body) {
        if (body && body->is_in_group("player")) on_enter();
    });
    return zone;
}

// Atlas and position are set before add_child, so they are in place when the gate enters the tree.
// The tree then owns the gate and the caller gets a bare pointer, which callers here wrap in a Ref
// and test before use. Raising comes last, on a gate already in the tree.
ArenaGate* MissionRunner::add_gate(Vector2 at, bool raised) {
    auto gate = std::make_unique<ArenaGate>();
    gate->atlas = atlas_for(at.x);
    gate->set_position(at);
    ArenaGate* raw = add_child(std::move(gate));
    if (raised) raw->raise_gate();
    return raw;
}

// Trigger, gate and column span are paired by their index, so the three lists must keep the same
// order. Only as many arenas are built as the shortest list allows: 3 triggers, 2 gates and 3
// spans give 2 arenas and a log line. The enemies must already stand in the tree, because each
// wave is picked here from the "enemies" group; one that spawns later belongs to no wave.
void MissionRunner::build_arenas() {
    const auto& triggers = _spawns.list("arena_triggers");
    const auto& gates = _spawns.list("arena_gates");
    const size_t n = std::min({triggers.size(), gates.size(), _level->arena_cols.size()});
    if (triggers.size() != gates.size() || gates.size() != _level->arena_cols.size())
        engine::Log::info(engine::strfmt(
            "[level] '%s' arena marker/data mismatch: %d 'Z' trigger(s), %d 'G' gate(s), %d arena_cols entr(y/ies) — "
            "built %d arena(s)",
            _level_id, static_cast<int>(triggers.size()), static_cast<int>(gates.size()),
            static_cast<int>(_level->arena_cols.size()), static_cast<int>(n)));
    for (size_t i = 0; i < n; ++i) {
        ArenaState arena;
        arena.cols = _level->arena_cols[i];
        arena.gate = engine::Ref<ArenaGate>(add_gate(gates[i], false));
        const float lo = static_cast<float>(arena.cols.x * TILE), hi = static_cast<float>(arena.cols.y * TILE);
        if (engine::SceneTree* t = tree())
            for (engine::Node* enemy : t->nodes_in_group("enemies"))
                if (auto* e = dynamic_cast<engine::Node2D*>(enemy)) {
                    float x = e->global_position().x;
                    if (x >= lo && x <= hi) arena.wave.emplace_back(e);
                }
        _arenas.push_back(std::move(arena));
        // The zone keeps the index rather than a reference, since a later push_back can move the
        // elements of `_arenas`.
        const size_t index = _arenas.size() - 1;
        add_trigger_zone(triggers[i].x, gates[i].x, 112.0f, [this, index] { seal_arena(index); });
    }
}

// Raises the gate and puts the arena under watch_arenas, which alone clears it again. The live and
// done checks make walking back through the zone harmless, during the fight and after it. The
// number announced is the wave as gathered by build_arenas.
void MissionRunner::seal_arena(size_t index) {
    ArenaState& a = _arenas[index];
    if (a.live || a.done) return;
    a.live = true;
    if (ArenaGate* g = a.gate.get()) g->raise_gate();
    const int size = static_cast<int>(a.wave.size());
    if (Events* ev = Events::instance()) ev->arena_started.emit(size);
    show_banner("GAMEPLAY_BANNER_ARENA_SEALED", {std::to_string(size)});
}

// Polls the live arenas. A member counts as standing while its Ref still resolves and it is in the
// "enemies" group, so leaving the group is enough to be counted out before the node is freed. An
// arena with an empty wave is cleared on the first pass after it is sealed.
void MissionRunner::watch_arenas() {
    engine::SceneTree* t = tree();
    for (ArenaState& a : _arenas) {
        if (!a.live) continue;
        int left = 0;
        for (const auto& ref : a.wave)
            if (engine::Node* e = ref.get(); e && e->is_in_group("enemies")) ++left;
        if (left > 0) {
            // Progress goes out only when the count changes. `left` starts at -1, so the first
            // pass reports too: a wave of 3 beaten one by one emits 3, 2, 1, and then
            // arena_cleared instead of a 0.
            if (left != a.left) {
                a.left = left;
                if (Events* ev = Events::instance()) ev->arena_progress.emit(left);
            }
            continue;
        }
        a.live = false;
        a.done = true;
        award(1000);
        // Stays 0 if the gate is gone; the flag raised is then the one in the span closest to x =
        // 0.
        float gate_x = 0.0f;
        if (ArenaGate* g = a.gate.get()) {
            g->sink_gate();
            gate_x = g->global_position().x;
        }
        raise_nearest_flag(a.cols, gate_x);
        if (Events* ev = Events::instance()) ev->arena_cleared.emit();
        show_banner("GAMEPLAY_BANNER_ARENA_CLEARED");
        refresh_labels();
    }
    (void)t;
}

// Pays 400 for a flag that was still down. Null is allowed, because raise_nearest_flag passes null
// when no flag in its span qualifies.
void MissionRunner::raise_flag(LiberationFlag* flag) {
    if (!flag || flag->is_raised()) return;
    flag->raise_lion();
    award(400);
}

// Picks among the flags still down whose column lies in `cols`, both ends included: for {10, 20} a
// flag on column 20 counts and one on 21 does not, however near it is to `x`.
void MissionRunner::raise_nearest_flag(engine::Vector2i cols, float x) {
    LiberationFlag* best = nullptr;
    float best_d = 0.0f;
    for (auto& ref : _flags) {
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

// Both marks must appear in the level's rows; otherwise `_has_shrine` stays false and no zone is
// made. The zone runs from the trigger marker to the shrine's east column.
void MissionRunner::build_shrine() {
    if (count_in_rows('W') == 0 || count_in_rows('Y') == 0) return;
    _has_shrine = true;
    const Vector2 y_marker = _spawns.point("shrine_trigger");
    add_trigger_zone(y_marker.x, static_cast<float>(_level->shrine_col.y * TILE), 128.0f, [this] { enter_shrine(); });
}

// Sets everything up in a resting state: the pen's limits go in before the event enters the tree,
// and the two barriers are added sunk. enter_muster raises them and starts the event.
void MissionRunner::build_muster() {
    if (!_level->has_muster) return;  // no pen, no trigger, no barriers
    auto muster = std::make_unique<MusterEvent>();
    muster->quota = _level->muster_quota;
    muster->pen_min_x = static_cast<float>(_level->muster_col.x * TILE);
    muster->pen_max_x = static_cast<float>(_level->muster_col.y * TILE);
    _muster = engine::Ref<MusterEvent>(add_child(std::move(muster)));
    // Half a tile is added so that each barrier stands in the middle of its column. These stand on
    // the pen's end columns themselves, unlike the shrine's, which raise_barriers puts one column
    // outside.
    for (int c : {_level->muster_col.x, _level->muster_col.y})
        _muster_barriers.emplace_back(add_gate({static_cast<float>(c * TILE + TILE / 2), _ground_y}, false));
    add_trigger_zone(static_cast<float>(_level->muster_trigger.x * TILE),
                     static_cast<float>(_level->muster_trigger.y * TILE), 112.0f, [this] { enter_muster(); });
}

// Runs once per attempt: `_muster_live` blocks it during the fight and `_muster_done`, set by
// on_muster_ended, blocks it afterwards.
void MissionRunner::enter_muster() {
    if (_muster_live || _muster_done) return;
    _muster_live = true;
    if (auto* player = dynamic_cast<Player*>(_hero.get())) player->retire_chariot();
    for (auto& ref : _muster_barriers)
        if (ArenaGate* g = ref.get()) g->raise_gate();
    if (MusterEvent* m = _muster.get())
        m->start({static_cast<float>(_level->muster_center_col * TILE), _ground_y});
    show_banner("GAMEPLAY_BANNER_MUSTER");
}

// The live flag is set at once and the building is deferred, so a second call in the same frame
// cannot queue a second boss. The wait also keeps new nodes from being added from within the
// zone's body_entered signal.
void MissionRunner::enter_shrine() {
    if (_shrine_live || _shrine_done) return;
    _shrine_live = true;
    call_deferred([this] { build_shrine_boss(); });
}

// The boss record's "cols" counts only as an array of at least two entries whose first two are
// whole numbers; anything else falls back to the shrine's columns. Column 0 is accepted, as the
// test asks whether a number was read, not whether it differs from zero.
engine::Vector2i MissionRunner::shrine_span() const {
    if (!_level) return {};
    const engine::JsonValue& boss = _level->boss;
    if (auto it = boss.find("cols"); it != boss.end() && it->is_array() && it->size() >= 2) {
        const auto first = engine::Json::as_whole((*it)[0]), last = engine::Json::as_whole((*it)[1]);
        if (first && last) return {static_cast<int>(*first), static_cast<int>(*last)};  // the loader kept them in the level
    }
    return _level->shrine_col;
}

// The key "jamb_west_col" in the boss record decides the fight: with it comes NistaDar, without it
// the Warden. If the scene is not registered or is of another type no boss is added, though
// barriers and banner still follow.
void MissionRunner::build_shrine_boss() {
    const engine::JsonValue& boss = _level->boss;
    const engine::Vector2i cols = shrine_span();
    if (boss.contains("jamb_west_col")) {
        // The boss reads its record and the ground the moment it enters, so both go in first.
        if (engine::SceneRegistry::has(NistaDar::SCENE_PATH)) {
            std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(NistaDar::SCENE_PATH);
            // `gate` only borrows the node that `made` owns, so it is filled in before the move.
            // On a failed cast `made` frees the node.
            if (auto* gate = dynamic_cast<NistaDar*>(made.get())) {
                gate->boss_spec = boss;
                gate->ground_row = _level->ground_row;
                gate->level_size = {_level->width, _level->height};
                add_child(std::move(made));
            }
        }
        // This boss gets barriers only when its record names the columns; the Warden's fight gets
        // them in every case.
        if (boss.contains("cols")) raise_barriers(cols, _shrine_barriers);
        show_banner("GAMEPLAY_BANNER_NISTA_DAR");
        // Makes any field printable: a missing key gives "?", a string comes without quotes, and a
        // number such as 12 comes as its JSON text.
        auto text = [&](const char* key) {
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
            // The leash and position go in before add_child, so the warden enters the tree with
            // its limits already set.
            warden->leash_min = static_cast<float>(cols.x * TILE);
            warden->leash_max = static_cast<float>(cols.y * TILE);
            warden->set_position(_spawns.point("warden"));
            add_child(std::move(made));
        }
    }
    raise_barriers(cols, _shrine_barriers);
    show_banner("GAMEPLAY_BANNER_WARDEN");
}

// The barriers stand one column outside the span, leaving the whole span to the fight: {30, 40}
// puts them on columns 29 and 41. They are added to `into`, which sink_barriers empties later.
void MissionRunner::raise_barriers(engine::Vector2i cols, std::vector<engine::Ref<ArenaGate>>& into) {
    for (int c : {cols.x - 1, cols.y + 1})
        into.emplace_back(add_gate({static_cast<float>(c * TILE + TILE / 2), _ground_y}, true));
}

void MissionRunner::sink_barriers(std::vector<engine::Ref<ArenaGate>>& barriers) {
    for (auto& ref : barriers)
        if (ArenaGate* g = ref.get()) g->sink_gate();
    // Drops only the references; the gates remain children of the runner. A second call finds
    // nothing to sink.
    barriers.clear();
}

// Ends the hold that enter_shrine began and bars another fight. The stone is unsealed here, so the
// boss has to fall first.
void MissionRunner::on_warden_died() {
    _shrine_live = false;
    _shrine_done = true;
    sink_barriers(_shrine_barriers);
    if (LedgerStone* stone = _ledger.get()) stone->unseal();
    show_banner("GAMEPLAY_BANNER_SEAL_SPENT");
    refresh_labels();
}

// The span includes both ends. Its flags go through raise_flag and are paid on top of the 1500, so
// two flags still down make 2300 in all.
void MissionRunner::on_beat_restored(int from, int to) {
    _ledgers_restored += 1;
    award(1500);
    for (auto& ref : _flags)
        if (LiberationFlag* f = ref.get(); f && f->col >= from && f->col <= to) raise_flag(f);
    auto* gold = dynamic_cast<engine::TileLayer*>(find_child("GoldTiles", false));
    auto* cold = dynamic_cast<engine::TileLayer*>(find_child("ColdTiles", false));
    if (gold && cold)
        for (engine::Vector2i cell : cold->used_cells())
            if (cell.x >= from && cell.x <= to) {
                // The atlas coordinates are read from the cold cell, so the copy must come before
                // the erase.
                gold->set_cell(cell, cold->cell_atlas_coords(cell));
                cold->erase_cell(cell);
            }
    show_banner("GAMEPLAY_BANNER_LEDGER_AMENDED");
}

// `kind` becomes part of a translation key: "smith" asks for "GAMEPLAY_CIVILIAN_SMITH". Each new
// kind therefore needs its own text.
void MissionRunner::on_civilian_freed(const std::string& kind) {
    _souls_freed += 1;
    award(750);
    show_banner("GAMEPLAY_BANNER_SOUL_FREED", {translate_key("GAMEPLAY_CIVILIAN_" + upper_case(kind))});
    if (_souls_total > 0 && _souls_freed >= _souls_total) {
        if (Events* ev = Events::instance()) ev->all_civilians_freed.emit(_souls_freed);
        show_banner("GAMEPLAY_BANNER_ALL_SOULS");
    }
    refresh_labels();
}

LedgerStone* MissionRunner::ledger_stone() const { return _ledger.get(); }
MusterEvent* MissionRunner::muster() const { return _muster.get(); }

void MissionRunner::award(int points) {
    if (ScoreKeeper* keeper = score_keeper()) keeper->award(points);
}

// Joins the game-wide events to the runner's counters and handlers. Without an Events instance
// nothing is connected, and the counters fed from here stay at their starting values.
void MissionRunner::connect_goal_events() {
    Events* ev = Events::instance();
    if (!ev) return;
    ev->civilian_freed.connect(this, [this](const std::string& kind, Vector2) { on_civilian_freed(kind); });
    ev->shepherd_freed.connect(this, [this](Vector2) {
        _shepherd_freed = true;
        award(1000);
        show_banner("GAMEPLAY_BANNER_SHEPHERD_FREED");
        refresh_labels();
    });
    ev->zhiyan_freed.connect(this, [this](Vector2) { show_banner("GAMEPLAY_BANNER_ZHIYAN_FREED"); });
    // The win counts every flag it raises at once; their rising afterwards is not counted again.
    ev->flag_raised.connect(this, [this](Vector2) {
        if (!_won) _flags_raised += 1;
    });
    ev->score_awarded.connect(this, [this](int points, Vector2) { award(points); });
    ev->shepherd_kill.connect(this, [this](Vector2) { _shepherd_kills += 1; });
    ev->checkpoint_reached.connect(this, [this](Vector2) { show_banner("GAMEPLAY_BANNER_CHAPAR"); });
    ev->beat_restored.connect(this, [this](int from, int to, Vector2) { on_beat_restored(from, to); });
    ev->secret_found.connect(this, [this](Vector2) { _secrets += 1; });
    ev->combo_changed.connect(this, [this](int count, int) { _best_combo = std::max(_best_combo, count); });
    ev->enemy_killed.connect(this, [this](int) { _kills += 1; });
    ev->warden_died.connect(this, [this](Vector2) { on_warden_died(); });
    ev->muster_ended.connect(this, [this] { on_muster_ended(); });
}

// An end reported while no muster is live is ignored, so a repeated event cannot pay the 2500
// twice.
void MissionRunner::on_muster_ended() {
    if (!_muster_live) return;
    _muster_live = false;
    _muster_done = true;
    sink_barriers(_muster_barriers);
    award(2500);
    show_banner("GAMEPLAY_BANNER_MUSTER_ENDED");
    refresh_labels();
}

// Takes the numbers as they stand at the call, so on_ledger_broken calls it only after the last
// award and the multiplier. Deaths and score read 0 when their service is absent.
engine::JsonValue MissionRunner::tally() const {
    engine::JsonValue t = engine::JsonValue::object();
    t["kills"] = _kills;
    t["best_combo"] = _best_combo;
    t["captives"] = _captives;
    t["souls_freed"] = _souls_freed;
    t["souls_total"] = _souls_total;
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
        const engine::JsonValue stats = feats->stats();
        // Written last, so a feat field with the same name as a key above replaces it.
        for (const auto& [k, v] : stats.items()) t[k] = v;
    }
    return t;
}

// The order carries the result: `_won` is set first, so repeats return and the flag_raised handler
// stops counting; then come the fixed award, the flags, the bonus on the total so far, the tally,
// and last the events that send it out.
void MissionRunner::on_ledger_broken() {
    if (_won) return;
    _won = true;
    award(5000);
    auto* gold = dynamic_cast<engine::TileLayer*>(find_child("GoldTiles", false));
    auto* cold = dynamic_cast<engine::TileLayer*>(find_child("ColdTiles", false));
    if (gold && cold) {
        // The cold cells are not erased here as in on_beat_restored: the gold is painted whole
        // while the cold layer fades out over 1.2 s.
        for (engine::Vector2i cell : cold->used_cells()) gold->set_cell(cell, cold->cell_atlas_coords(cell));
        auto* fade = create_tween();
        fade->set_parallel();
        for (engine::CanvasItem* item : {static_cast<engine::CanvasItem*>(cold),
                                         dynamic_cast<engine::CanvasItem*>(find_child("Fissure", false))}) {
            if (!item) continue;
            // The tween outlasts this call, so it holds a Ref and checks it, in case the item is
            // freed during the fade.
            engine::Ref<engine::CanvasItem> ref(item);
            fade->tween_method<float>([ref](float a) {
                if (engine::CanvasItem* it = ref.get()) it->set_modulate(it->modulate().with_alpha(a));
            }, 1.0f, 0.0f, 1.2);
        }
    }
    // Grows by 0.12 s for each flag still down; flags already up take no step. Three flags rise at
    // 0, 0.12 and 0.24 s, but all are counted and paid now, so the tally below includes them.
    double delay = 0.0;
    for (auto& ref : _flags) {
        LiberationFlag* f = ref.get();
        if (!f || f->is_raised()) continue;
        _flags_raised += 1;
        award(400);
        f->claim();  // counted and paid here: the hero's touch no longer raises it for another 200
        if (delay <= 0.0) {
            f->raise_lion();  // the westmost rises at once
        } else {
            engine::Ref<LiberationFlag> flag = ref;
            tree()->create_timer(delay, MISSION_DELAY, this)->timeout.connect(this, [flag] {
                if (LiberationFlag* fl = flag.get()) fl->raise_lion();
            });
        }
        delay += 0.12;
    }
    show_banner("GAMEPLAY_BANNER_LEDGER_BROKEN", {}, BannerHold::HELD);
    _souls_multiplier = 1.0;
    if (_souls_total > 0 && _souls_freed >= _souls_total) {
        _souls_multiplier = 1.5;
        // Half the total is added to reach the 1.5: at 12000 the award is 6000. It must follow the
        // win and flag awards, or they would miss the bonus. The check on `_souls_total` keeps a
        // level with no souls from earning it with 0 of 0.
        if (ScoreKeeper* keeper = score_keeper()) award(keeper->total() / 2);
    }
    engine::JsonValue t = tally();
    if (DebugArgs::has_flag("--qa-stats")) {
        engine::Log::info(engine::strfmt("[stats] mission_stats, %d keys", static_cast<int>(t.size())));
        for (const auto& [k, v] : t.items()) engine::Log::info(engine::strfmt("[stats]   %s = %s", k, v.dump()));
    }
    if (Events* ev = Events::instance()) {
        // The stats go out before the win, so a listener to mission_won can already have the
        // tally.
        ev->mission_stats.emit(t);
        ev->mission_won.emit();
    }
    refresh_labels();
    // Without a results menu in the scene the runner leads back to the title itself after 4 s,
    // starting a new run first. The tree is checked again then, because the runner may have left
    // it during the wait.
    if (!find_child("ResultsMenu", true) && tree()) {
        tree()->create_timer(4.0, MISSION_DELAY, this)->timeout.connect(this, [this] {
            if (GameState* gs = GameState::instance()) gs->start_new_run();
            if (is_inside_tree() && engine::SceneRegistry::has("src/ui/title/title")) tree()->change_scene("src/ui/title/title");
        });
    }
}
