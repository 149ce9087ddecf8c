/*
 * Drives a falling stone through one-way states: ARMED, SHAKING, FALLING, LANDED. Each trigger
 * path (walk-under signal, hit, sweep, stand check) tests for ARMED before it calls arm(), so a
 * column fires once. From then on _physics_process does the work: it counts down the shake, then
 * on each step moves the node, carries riders and strikes what the crush box meets, until land()
 * swaps in the rubble slab. Settings must be in place before _ready, as build() picks children and
 * collision layers from them.
 */
#include "src/levels/props/falling_column.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/fx/kit/one_shot_fx.hpp"
#include "src/levels/props/prop_kit.hpp"
#include "src/levels/props/shard.hpp"
#include "src/lib/palette.hpp"

using engine::Vector2;

namespace {

constexpr float WALK_UNDER_WIDTH = 32.0f;  // px
constexpr float WALK_UNDER_MIN_HEIGHT = 16.0f;
// The stand box covers the 8 px above the slab's top and is 2 px narrower than the slab on each
// side, so a bare overlap at a corner does not count.
constexpr Vector2 STAND_SIZE{44.0f, 8.0f};
constexpr Vector2 STAND_CENTRE{0.0f, -4.0f};
constexpr Vector2 RUBBLE_CENTRE{0.0f, 8.0f};
constexpr Vector2 CRUSH_CENTRE{0.0f, 24.0f};
// A telegraph counted down in 1/60 s steps ends on its 24th step, not one later for a rounding.
constexpr double TIMER_EPSILON = 1e-9;

bool is_player(const engine::Node* n) { return n && n->is_in_group(Groups::PLAYER); }

}  // namespace

FallingColumn::Trigger FallingColumn::trigger_from_text(std::string_view mode) {
    if (mode == "stood_on") return Trigger::STOOD_ON;
    if (mode == "scripted") return Trigger::SCRIPTED;
    return Trigger::WALK_UNDER;
}

const char* FallingColumn::trigger_name(Trigger trigger) {
    switch (trigger) {
        case Trigger::STOOD_ON:
            return "STOOD_ON";
        case Trigger::SCRIPTED:
            return "SCRIPTED";
        default:
            return "WALK_UNDER";
    }
}

FallingColumn::FallingColumn() : engine::Node2D("FallingColumn") {}

void FallingColumn::_ready() {
    // _rubble doubles as the mark of a built column, so a second _ready adds no second set of
    // children.
    if (_rubble) return;
    // Floor keeps columns left of zero apart: x 40 gives 2 and x -8 gives -1, where truncation
    // would give 0.
    _col = static_cast<int>(std::floor(position().x / TILE));
    // Seeding from x makes the dust repeat for a column at the same place. The step through
    // int64_t matters for x of -1 or less, which has no defined direct conversion from float to
    // unsigned.
    _random.set_seed(static_cast<uint64_t>(static_cast<int64_t>(position().x)));
    add_to_group(GROUP);
    if (!group_id.empty()) add_to_group(engine::strfmt(SWEEP_GROUP, group_id));
    build();
}

void FallingColumn::build() {
    _visual = build_visual(!is_upright());

    _rubble = make_child<engine::StaticBody2D>("Rubble");
    // An upright column is not solid until land() moves its rubble to the terrain layer; a slab
    // must be solid now to be stood on.
    _rubble->set_collision_layer(is_upright() ? 0 : CollisionLayers::TERRAIN);
    _rubble->set_collision_mask(0);
    _rubble->add_shape(engine::Shape2D::rectangle(RUBBLE_SIZE), RUBBLE_CENTRE, "Shape");

    _crush = PropKit::area(this, "CrushArea", 0, CollisionLayers::PLAYER | CollisionLayers::HITBOX, CRUSH_SIZE,
                           CRUSH_CENTRE);
    _crush->set_monitoring(false);

    if (is_upright()) {
        // The trigger reaches from the column's top to the ground line: at y 40 with ground_y 200
        // it is 160 px tall, centred 80 px down. The minimum keeps the height positive when
        // ground_y is not below the column.
        const float d = std::max(ground_y - position().y, WALK_UNDER_MIN_HEIGHT);
        _walk_under = PropKit::area(this, "WalkUnderTrigger", 0, CollisionLayers::PLAYER, {WALK_UNDER_WIDTH, d},
                                    {0.0f, d * 0.5f});
        _walk_under->body_entered.connect(this, [this](engine::PhysicsBody2D* body) {
            if (_state == State::ARMED && is_player(body)) arm("walk_under");
        });
        if (ceiling_hung)
            _shot = PropKit::area(this, "ShotHitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT, CRUSH_SIZE,
                                  CRUSH_CENTRE);
    } else {
        // Scripted slabs get this area too: it does not arm them, but the fall reads it to find
        // riders.
        _stand = PropKit::area(this, "StandTrigger", 0, CollisionLayers::PLAYER, STAND_SIZE, STAND_CENTRE);
    }
}

engine::Node2D* FallingColumn::build_visual(bool slab) {
    auto* v = make_child<engine::Node2D>("Visual");
    const float half = TILE * 0.5f;
    if (!atlas) {
        if (slab)
            PropKit::rect(v, "Stone", {-24, 0}, {24, 16}, Palette::INK);
        else
            PropKit::rect(v, "Stone", {-7, 0}, {7, 48}, Palette::INK);
        return v;
    }
    if (slab) {
        for (int i = 0; i < SEGMENTS; ++i) {
            const float cx = static_cast<float>((i - 1) * TILE);
            engine::Sprite2D* s = PropKit::tile(v, atlas, "col_shaft", {cx - half, 0.0f});
            s->set_rotation(engine::PI * 0.5f);
        }
    } else if (ceiling_hung) {
        // Shafts at y 0, 16 and 32 with the cap at 48, or below, the cap at 0 and shafts at 16, 32
        // and 48: both fill the 64 px of UPRIGHT_HEIGHT.
        for (int i = 0; i < SEGMENTS; ++i) PropKit::tile(v, atlas, "col_shaft", {-half, float(i * TILE)});
        PropKit::tile(v, atlas, "col_cap", {-half, float(SEGMENTS * TILE)})->set_flip_v(true);
    } else {
        PropKit::tile(v, atlas, "col_cap", {-half, 0.0f});
        for (int i = 1; i <= SEGMENTS; ++i) PropKit::tile(v, atlas, "col_shaft", {-half, float(i * TILE)});
    }
    return v;
}

void FallingColumn::trigger_sweep() {
    if (_state == State::ARMED) arm("scripted");
}

void FallingColumn::take_hit(int) {
    if (_state == State::ARMED) arm("shot");
}

void FallingColumn::arm(const char* source) {
    // The state changes before the signal goes out, so a listener that triggers this column again
    // finds it no longer ARMED.
    _state = State::SHAKING;
    _timer = TELEGRAPH;
    engine::Log::info(
        engine::strfmt("[column] col %d armed — trigger=%s mode=%s", _col, source, trigger_name(trigger_mode)));
    if (Events* bus = Events::instance()) bus->column_telegraphed.emit(global_position());
}

bool FallingColumn::player_on_stand() const {
    if (!_stand) return false;
    for (engine::PhysicsBody2D* b : _stand->overlapping_bodies())
        if (is_player(b)) return true;
    return false;
}

void FallingColumn::_physics_process(double delta) {
    // Arming here runs on into the SHAKING case of the same step, so the first delta is taken off
    // the telegraph at once.
    if (_state == State::ARMED && trigger_mode == Trigger::STOOD_ON && player_on_stand()) arm("stood_on");
    switch (_state) {
        case State::SHAKING: {
            _timer -= delta;
            if (_visual)
                _visual->set_position({std::sin(static_cast<float>(_timer) * SHAKE_RATE) * SHAKE_AMPLITUDE, 0.0f});
            if (_timer > TIMER_EPSILON) break;
            // The sine rarely ends on zero, so the art is put back on the column's axis before the
            // fall, which starts on the next step.
            if (_visual) _visual->set_position({});
            _state = State::FALLING;
            _crush->set_monitoring(true);
            // Riders are gathered once, as the fall starts; carry() moves just these.
            if (_stand)
                for (engine::PhysicsBody2D* b : _stand->overlapping_bodies())
                    if (is_player(b)) _riders.emplace_back(b);
            break;
        }
        case State::FALLING: {
            const float dt = static_cast<float>(delta);
            // Speed grows before the move: at 60 steps a second the first step reaches about 19.2
            // px/s and drops 0.32 px, the second 38.3 px/s and 0.64 px.
            _speed += FALL_GRAVITY * dt;
            const float dy = _speed * dt;
            set_position(position() + Vector2{0.0f, dy});
            // The order counts: the rubble's body follows the node, riders shift by the same dy,
            // and the crush box is placed from the new position. Landing is tested last, so the
            // final step still crushes.
            _rubble->force_update_transform();
            carry(dy);
            crush();
            if (position().y + height() >= ground_y) land();
            break;
        }
        default:
            break;
    }
}

// Shifts riders by the column's own move. Their vertical speed is zeroed so that it does not build
// up on top of that shift, and a rider freed during the fall is skipped.
void FallingColumn::carry(float dy) {
    if (dy == 0.0f) return;
    for (const auto& ref : _riders) {
        engine::Node2D* rider = ref.get();
        if (!rider || rider->is_queued_for_deletion()) continue;
        rider->set_position(rider->position() + Vector2{0.0f, dy});
        if (auto* body = dynamic_cast<engine::CharacterBody2D*>(rider)) {
            body->velocity.y = 0.0f;
            body->force_update_transform();
        }
    }
}

void FallingColumn::crush() {
    if (!is_inside_tree()) return;
    engine::ShapeQuery q;
    q.shape = engine::Shape2D::rectangle(CRUSH_SIZE);
    q.transform = engine::Transform2D::make(global_position() + CRUSH_CENTRE, 0.0f, {1.0f, 1.0f});
    // The query borrows the area's mask, so players are found as bodies and hitboxes as areas.
    q.collision_mask = _crush->collision_mask();
    q.collide_with_bodies = true;
    q.collide_with_areas = true;
    std::vector<engine::Ref<engine::Node>> players, owners;
    for (const engine::ShapeHit& hit : tree()->ext<engine::PhysicsWorld>().intersect_shape(q)) {
        if (hit.collider->is_area()) {
            engine::Node* owner = hit.collider->parent();
            // A hitbox stands for its parent, which takes the strike. A ceiling-hung column's own
            // ShotHitbox fills this same box, so the column must leave itself out.
            if (owner && owner != this && answers<HitTaker>(owner)) owners.emplace_back(owner);
        } else if (is_player(hit.collider)) {
            players.emplace_back(hit.collider);
        }
    }
    // Hits are dealt after the query, as each may free or move what the query found.
    for (const auto& ref : players) {
        engine::Node* body = ref.get();
        if (!body) continue;
        // die() is called on each falling step that finds the player; the flag holds the log line
        // and the count to one.
        if (!_player_crushed) engine::Log::info(engine::strfmt("[column] col %d crushed the player", _col));
        _player_crushed = true;
        if (DieReceiver* hero = answers<DieReceiver>(body))
            hero->die(global_position(), Shieldable::NO, DeathTag::FALLING_COLUMN);
    }
    for (const auto& ref : owners) {
        engine::Node* owner = ref.get();
        if (!owner) continue;
        // The insert succeeds only at the first meeting: an owner overlapped for five steps is
        // logged and counted once, while strike() runs on all five.
        if (_crushed.insert(owner->object_id()).second)
            engine::Log::info(engine::strfmt("[column] col %d crushed %s", _col, owner->name()));
        strike(owner, {CRUSH_DAMAGE, global_position(), HitKind::ENV, StrikeWith::PLAIN_ONLY});
    }
}

int FallingColumn::targets_hit() const { return static_cast<int>(_crushed.size()) + (_player_crushed ? 1 : 0); }

void FallingColumn::land() {
    _state = State::LANDED;
    _crush->set_monitoring(false);
    engine::Log::info(engine::strfmt("[column] col %d landed — hit %d target(s)", _col, targets_hit()));

    // Coming to rest takes back any overshoot: a slab 3 px too low moves up 3 px and carry(-3)
    // lifts its riders with it. SLAB_HEIGHT is used because height() still says 64 for an upright
    // column.
    const float before = position().y;
    set_position({position().x, ground_y - SLAB_HEIGHT});
    carry(position().y - before);

    if (_visual) {
        // Freeing is deferred, so the old art is hidden first or it could show together with the
        // new slab.
        _visual->hide();
        _visual->queue_free();
    }
    _visual = build_visual(true);
    // A new child goes last; moving it to the front keeps "Visual" ahead of the rubble and the
    // triggers.
    move_child(_visual, 0);
    _rubble->set_collision_layer(CollisionLayers::TERRAIN);
    _rubble->force_update_transform();

    const float x = position().x;
    OneShotFX::spawn(parent(), EXPLOSION, 6, EXPLOSION_FPS, {x, ground_y - 8.0f});
    Shard::burst(parent(), {x, ground_y - 4.0f}, DUST, DUST_CHIPS, _random);
    if (Events* bus = Events::instance()) bus->column_fell.emit({x, ground_y});
}

void FallingColumn::sweep(const std::vector<engine::Ref<engine::Node>>& columns, double stagger) {
    int k = 0;
    for (const auto& ref : columns) {
        auto* column = dynamic_cast<FallingColumn*>(ref.get());
        // k grows only for live columns: with a stagger of 0.2 and a list of live, freed, live,
        // they fire at 0 and 0.2 s.
        if (!column || column->is_queued_for_deletion()) continue;
        if (k == 0 || stagger <= 0.0 || !column->is_inside_tree()) {
            column->trigger_sweep();
        } else {
            // The timer may outlive the column, so the callback holds a reference it can test, not
            // a bare pointer.
            engine::Ref<FallingColumn> later(column);
            engine::TimerFlags flags;
            flags.process_always = false;
            engine::Ref<engine::SceneTreeTimer> timer = column->tree()->create_timer(k * stagger, flags, column);
            if (engine::SceneTreeTimer* t = timer.get())
                t->timeout.connect(column, [later] {
                    if (FallingColumn* c = later.get()) c->trigger_sweep();
                });
        }
        ++k;
    }
}

int FallingColumn::sweep_group(engine::SceneTree& tree, const std::string& group_id, double stagger) {
    std::vector<engine::Node*> members = tree.nodes_in_group(engine::strfmt(SWEEP_GROUP, group_id));
    std::vector<FallingColumn*> found;
    for (engine::Node* n : members)
        if (auto* c = dynamic_cast<FallingColumn*>(n)) found.push_back(c);
    // Columns at the same x keep the order in which the tree listed them.
    std::stable_sort(found.begin(), found.end(),
                     [](const FallingColumn* a, const FallingColumn* b) { return a->position().x < b->position().x; });
    std::vector<engine::Ref<engine::Node>> refs(found.begin(), found.end());
    sweep(refs, stagger);
    // Counts the members found, including those no longer ARMED, on which trigger_sweep() does
    // nothing.
    const int count = static_cast<int>(found.size());
    engine::Log::info(engine::strfmt("[column] sweep_group '%s' — fired %d column(s)", group_id, count));
    return count;
}
