/*
 * Lights, merges, ages and removes burning patches through one shared list of references. ignite()
 * first prunes that list, then refreshes a near pool of the same side or evicts until there is
 * room and adds a new one. Each pool then counts its own life down in the physics step and runs a
 * damage check at intervals. Leaving the tree and destruction both take it off the list.
 */
#include "src/weapons/naphtha_pool.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/deferred_add.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Vector2;

namespace {
// Lives for the process: the pools lit and not yet gone, oldest first.
std::vector<engine::Ref<NaphthaPool>>& pools() {
    static std::vector<engine::Ref<NaphthaPool>> list;
    return list;
}
constexpr int BEHIND_ACTORS = -1;  // z
}  // namespace

std::vector<NaphthaPool*> NaphthaPool::registry() {
    std::vector<NaphthaPool*> out;
    // References that no longer resolve are skipped, but a pool already queued for freeing is
    // still reported until it is forgotten.
    for (const auto& ref : pools())
        if (NaphthaPool* p = ref.get()) out.push_back(p);
    return out;
}

void NaphthaPool::forget(const NaphthaPool* pool) {
    auto& list = pools();
    // Matches by object id and does nothing when the pool is absent, so eviction, _exit_tree and
    // the destructor can each remove the same pool in turn.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [pool](const engine::Ref<NaphthaPool>& r) { return r.id() == pool->object_id(); }),
               list.end());
}

NaphthaPool* NaphthaPool::ignite(engine::Node* parent, Vector2 at, Side side, float longer) {
    if (!parent || !parent->is_inside_tree()) return nullptr;
    auto& list = pools();
    // A pool that has burnt out or is on its way out is gone already: a re-light beside it makes
    // a new pool (and says so) instead of refreshing a pool that is about to vanish.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const engine::Ref<NaphthaPool>& r) {
                                  NaphthaPool* p = r.get();
                                  return !p || p->is_gone();
                              }),
               list.end());
    // The prune above leaves only references that resolve, which is why get() is used without a
    // null test from here on.
    for (const auto& ref : list) {
        NaphthaPool* p = ref.get();
        if (p->_side != side) continue;
        // Compares lit points, since a pool lit earlier in this frame may not be in the tree yet.
        // A pool lit at x = 100 is refreshed by a light at x = 112, while x = 113 on the same
        // level is exactly MERGE_DIST away and makes a new one.
        if (p->_spawn_point.distance_to(at) < MERGE_DIST) {
            // Must come before refresh(), which works the full life out from `_longer`.
            p->_longer = std::max(p->_longer, longer);
            p->refresh();
            return p;
        }
    }
    while (list.size() >= MAX_POOLS) {
        size_t oldest = 0;
        // Starts below any age so that even a list of pools aged 0 yields a candidate. The strict
        // comparison leaves ties to the pool lit first.
        float oldest_age = -1.0f;
        for (size_t i = 0; i < list.size(); ++i) {
            NaphthaPool* p = list[i].get();
            const float a = p->is_inside_tree() ? p->_age : 0.0f;
            if (a > oldest_age) {
                oldest_age = a;
                oldest = i;
            }
        }
        NaphthaPool* evicted = list[oldest].get();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(oldest));
        evicted->queue_free();
    }
    auto pool = std::make_unique<NaphthaPool>(side);
    pool->_longer = longer;
    // The constructor worked the life out with a factor of 1, so it is set again here: a friendly
    // pool with `longer` 1.5 gets 7.5 s.
    pool->_life = pool->full_life();
    pool->_spawn_point = at;
    pool->set_position(at);
    NaphthaPool* made = add_child_at_frame_end(parent, std::move(pool));
    // Listed at once, though the node joins the tree at frame end, so another light in the same
    // frame can merge with it.
    list.emplace_back(made);
    if (Events* bus = Events::instance()) bus->naphtha_ignited.emit(at);
    return made;
}

// full_life() reads `_side` and `_longer`, so both must stay declared before `_life` in the class.
NaphthaPool::NaphthaPool(Side side) : engine::Area2D("NaphthaPool"), _side(side), _life(full_life()) {}

// Covers a pool destroyed without ever having entered the tree, for which _exit_tree does not run.
NaphthaPool::~NaphthaPool() { forget(this); }

void NaphthaPool::refresh() {
    _life = full_life();
    engine::Color tint = modulate();
    tint.a = 1.0f;
    set_modulate(tint);
}

void NaphthaPool::_ready() {
    set_global_position(_spawn_point);
    set_collision_layer(0);
    set_collision_mask(CollisionLayers::PLAYER | CollisionLayers::HITBOX);
    add_shape(engine::Shape2D::rectangle(CONTACT_BOX), {0.0f, -RAISE}, "Contact");
    set_z_index(BEHIND_ACTORS);
    auto frames = std::make_shared<engine::SpriteFrames>();
    SpriteStrips::add_strip(*frames, ANIMATION, STRIP, STRIP_FRAMES, STRIP_FPS, true);
    _flames = make_child<engine::AnimatedSprite2D>();
    _flames->set_name("Flames");
    _flames->set_sprite_frames(std::move(frames));
    _flames->set_position({0.0f, -RAISE});
    _flames->play(ANIMATION);
    // The tint sits on the sprite itself, leaving the pool's own modulate free for the fade.
    if (!friendly()) _flames->set_self_modulate(HOSTILE_TINT);
    add_to_group(Groups::NAPHTHA_POOLS);
}

void NaphthaPool::_exit_tree() { forget(this); }

void NaphthaPool::_physics_process(double delta) {
    if (is_gone()) return;
    const float dt = static_cast<float>(delta);
    _age += dt;
    _life -= dt;
    if (_life <= 0.0f) {
        queue_free();
        return;
    }
    engine::Color tint = modulate();
    // Fully opaque until 1.2 s remain, then linear: 0.6 s left gives 0.5.
    tint.a = std::clamp(_life / FADE_TAIL, 0.0f, 1.0f);
    set_modulate(tint);

    _tick -= dt;
    if (_tick > 0.0f) return;
    // Set rather than added to, so a long frame leads to one check and not several.
    _tick = TICK;
    burn_check();
}

void NaphthaPool::burn_check() {
    const Vector2 at = global_position();
    if (friendly()) {
        const std::vector<engine::Area2D*> hitboxes = overlapping_areas();
        // Held as ids and looked up just before each strike, because one strike may remove a later
        // owner. An owner with two overlapping hitboxes is listed twice.
        std::vector<engine::ObjectId> owners;
        for (engine::Area2D* a : hitboxes)
            if (engine::Node* owner = a->parent()) owners.push_back(owner->object_id());
        const Strike burn{BURN_DAMAGE, at, HitKind::ENV, StrikeWith::PLAIN_ONLY, Fireproof::SPARED};
        for (engine::ObjectId id : owners) strike(dynamic_cast<engine::Node*>(engine::Object::from_id(id)), burn);
        return;
    }
    const std::vector<engine::PhysicsBody2D*> bodies = overlapping_bodies();
    std::vector<engine::Ref<engine::Node>> heroes;
    for (engine::PhysicsBody2D* b : bodies)
        if (b->is_in_group(Groups::PLAYER)) heroes.emplace_back(b);
    for (const auto& ref : heroes)
        if (auto* hero = answers<DieReceiver>(ref.get())) hero->die(at, Shieldable::NO, DeathTag::GREEN_FIRE);
}
