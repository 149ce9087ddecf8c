#include "src/levels/sleep_watch.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/viewport.hpp"
#include "src/actors/hit_protocol.hpp"

SleepWatch::SleepWatch() : engine::Node("SleepWatch") {}

SleepWatch* SleepWatch::of(const engine::Node& any) {
    engine::SceneTree* t = any.tree();
    return t ? dynamic_cast<SleepWatch*>(t->first_in_group(GROUP)) : nullptr;
}

void SleepWatch::_enter_tree() {
    add_to_group(GROUP);
    engine::SceneTree* t = tree();
    t->physics_step_started.connect(this, [this](double delta) { on_physics_step(delta); });
    t->process_step_started.connect(this, [this](double delta) {
        if (!tree()->is_paused()) _frame_clock += delta;
    });
    t->node_added.connect(this, [this](engine::Node* node) { on_node_added(node); });
    if (engine::Node* holder = parent())
        for (engine::Node* c : holder->children()) on_node_added(c);
}

void SleepWatch::_exit_tree() {
    if (engine::SceneTree* t = tree()) {
        t->physics_step_started.disconnect_owner(this);
        t->process_step_started.disconnect_owner(this);
        t->node_added.disconnect_owner(this);
    }
}

void SleepWatch::on_node_added(engine::Node* node) {
    if (!node || node->parent() != parent()) return;
    if (auto* sleeper = dynamic_cast<Sleeper*>(node))
        if (auto* body = dynamic_cast<engine::Node2D*>(node)) watch(body, sleeper);
}

void SleepWatch::watch(engine::Node2D* node, Sleeper* sleeper) {
    if (!node || !_watched.insert(node->object_id()).second) return;
    Entry e;
    e.node = engine::Ref<engine::Node2D>(node);
    e.sleeper = sleeper;
    _entries.push_back(std::move(e));
}

bool SleepWatch::is_watched(const engine::Node* node) const {
    return node && _watched.count(node->object_id()) && std::any_of(_entries.begin(), _entries.end(), [node](const Entry& e) {
        return e.node.get() == node;
    });
}

bool SleepWatch::is_asleep(const engine::Node* node) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [node](const Entry& e) { return e.asleep && e.node.get() == node; });
}

size_t SleepWatch::asleep_count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) {
        return e.asleep && e.node.get();
    }));
}

void SleepWatch::set_enabled(bool on) {
    _enabled = on;
    if (!on) wake_all();
}

void SleepWatch::wake_all() {
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!e.asleep) continue;
        if (e.node.get()) wake(e);
        else e.asleep = false;
    }
    forget_old_steps();
}

bool SleepWatch::find_span(std::pair<float, float>& span) {
    engine::SceneTree* t = tree();
    // The hero is the first of "player", as the clergy find it; cast again only when another.
    engine::Node* first = t->first_in_group(Groups::PLAYER);
    const engine::ObjectId first_id = first ? first->object_id() : 0;
    if (first_id != _hero_id) {
        _hero_id = first_id;
        _hero = dynamic_cast<engine::Node2D*>(first);
    }
    engine::Node2D* hero = first ? _hero : nullptr;
    if (!hero) return false;  // what the clergy do without a hero is not idling in place
    float lo = hero->global_position().x, hi = lo;
    const engine::Rect2 view = t->ext<engine::Viewport>().visible_world_rect();
    lo = std::min(lo, view.position.x);
    hi = std::max(hi, view.end().x);
    for (const char* group : {Groups::PLAYER_PROJECTILES, Groups::NAPHTHA_POOLS, Groups::SHEPHERD, Groups::ZHIYAN})
        for (engine::Node* n : t->nodes_in_group(group))
            if (auto* striker = dynamic_cast<engine::Node2D*>(n)) {
                const float x = striker->global_position().x;
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    span = {lo - MARGIN, hi + MARGIN};
    return true;
}

void SleepWatch::on_physics_step(double delta) {
    engine::SceneTree* t = tree();
    if (!t || t->is_paused()) return;  // the mission's things do not step while paused
    std::pair<float, float> span;
    const bool found = _enabled && find_span(span);
    if (!found) {
        wake_all();
        _span = {1.0f, 0.0f};
    } else {
        _span = span;
        auto inside = [&span](float x) { return x >= span.first && x <= span.second; };
        // Every sleeper is looked at each step, by the place it fell asleep at: one that the span
        // reaches must not miss a step. One that went away meanwhile is forgotten then.
        bool gone = false, woke = false;
        for (size_t i = 0; i < _entries.size(); ++i) {
            Entry& e = _entries[i];
            if (!e.asleep || !inside(e.x)) continue;
            woke = true;
            if (e.node.get() && e.node->is_inside_tree()) wake(e);
            else e.asleep = false, gone = true;
        }
        // Awake things are looked at in turn: one that stays awake a little longer costs only time.
        const size_t n = _entries.size();
        for (size_t k = 0; k < std::min<size_t>(n, AWAKE_CHECKS_PER_STEP); ++k) {
            Entry& e = _entries[(_turn + k) % n];
            if (e.asleep) continue;
            engine::Node2D* node = e.node.get();
            if (!node || !node->is_inside_tree()) {
                gone = true;
                continue;
            }
            const float x = node->global_position().x;
            if (!inside(x) && (!e.sleeper || e.sleeper->may_sleep())) fall_asleep(e, x);
        }
        _turn = n ? (_turn + AWAKE_CHECKS_PER_STEP) % n : 0;
        if (gone)
            std::erase_if(_entries, [this](const Entry& e) {
                if (e.asleep || (e.node.get() && e.node->is_inside_tree())) return false;
                _watched.erase(e.node.id());
                return true;
            });
        if (woke) forget_old_steps();  // the oldest sleeper may be awake now
    }
    // This step is the first one a new sleeper misses.
    if (!_steps.empty() && _steps.back().delta == delta) ++_steps.back().count;
    else _steps.push_back({_step_count, delta, 1});
    ++_step_count;
}

void SleepWatch::fall_asleep(Entry& e, float x) {
    engine::Node2D* node = e.node.get();
    e.asleep = true;
    e.x = x;
    e.mode = node->process_mode();
    e.since_step = _step_count;
    e.since_frame = _frame_clock;
    node->set_process_mode(engine::ProcessMode::DISABLED);
}

void SleepWatch::wake(Entry& e) {
    // The entry is done with before the sleeper is called: what it does may add to the list.
    e.asleep = false;
    engine::Node2D* node = e.node.get();
    node->set_process_mode(e.mode);
    const SleptTime slept = slept_since(e);
    catch_up_strips(*node, slept.frame_seconds);
    if (Sleeper* sleeper = e.sleeper) sleeper->wake_up(slept);
}

void SleepWatch::catch_up_strips(engine::Node& root, double seconds) {
    // The strips that slept with it (those that inherit its mode) play on by the frame time
    // they missed, in one go: the frame they show is the one they would show, but for the
    // rounding of one sum against many. Emitters keep the particles they had.
    std::vector<engine::Node*> open{&root};
    while (!open.empty()) {
        engine::Node* n = open.back();
        open.pop_back();
        if (_strip_classes.of(*n, [](engine::Node& c) { return dynamic_cast<engine::AnimatedSprite2D*>(&c) != nullptr; }))
            static_cast<engine::AnimatedSprite2D*>(n)->advance(seconds);
        for (int i = 0; i < n->child_count(); ++i)
            if (engine::Node* c = n->child(i); c->process_mode() == engine::ProcessMode::INHERIT) open.push_back(c);
    }
}

SleptTime SleepWatch::slept_since(const Entry& e) const {
    SleptTime slept;
    slept.frame_seconds = _frame_clock - e.since_frame;
    for (const Run& r : _steps) {
        const uint64_t end = r.first + r.count;
        if (end <= e.since_step) continue;
        const uint64_t from = std::max(r.first, e.since_step);
        slept.steps.push_back({r.delta, end - from});
    }
    return slept;
}

void SleepWatch::forget_old_steps() {
    uint64_t oldest = _step_count;
    for (const Entry& e : _entries)
        if (e.asleep) oldest = std::min(oldest, e.since_step);
    // Runs that end before the oldest sleeper fell asleep are no one's any more.
    auto keep = std::find_if(_steps.begin(), _steps.end(), [oldest](const Run& r) { return r.first + r.count > oldest; });
    _steps.erase(_steps.begin(), keep);
}
