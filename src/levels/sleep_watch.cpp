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
    _awake.push_back(e);
}

bool SleepWatch::is_watched(const engine::Node* node) const {
    auto is = [node](const Entry& e) { return e.node.get() == node; };
    return node && _watched.count(node->object_id()) &&
        (std::any_of(_awake.begin(), _awake.end(), is) || std::any_of(_asleep.begin(), _asleep.end(), is));
}

bool SleepWatch::is_asleep(const engine::Node* node) const {
    return node && std::any_of(_asleep.begin(), _asleep.end(), [node](const Entry& e) { return e.node.get() == node; });
}

size_t SleepWatch::asleep_count() const {
    return static_cast<size_t>(
        std::count_if(_asleep.begin(), _asleep.end(), [](const Entry& e) { return e.node.get(); }));
}

void SleepWatch::set_enabled(bool on) {
    _enabled = on;
    if (!on) wake_all();
}

void SleepWatch::wake_all() {
    wake_range(0, _asleep.size());
    forget_old_steps();
}

void SleepWatch::wake_range(size_t first, size_t last) {
    if (first >= last) return;
    // Taken out first: what a sleeper does on waking may add to the lists.
    std::vector<Entry> woken(std::make_move_iterator(_asleep.begin() + long(first)),
                             std::make_move_iterator(_asleep.begin() + long(last)));
    _asleep.erase(_asleep.begin() + long(first), _asleep.begin() + long(last));
    for (Entry& e : woken) {
        if (!e.node.get() || !e.node->is_inside_tree()) {
            _watched.erase(e.node.id());  // gone while asleep
            continue;
        }
        _awake.push_back(e);
        wake(e);
    }
}

bool SleepWatch::find_span(std::pair<float, float>& span) {
    engine::SceneTree* t = tree();
    // The hero is the first of "player", as the clergy find it; cast again only when another.
    engine::Node* first = t->first_in_group(Groups::PLAYER);
    const engine::ObjectId first_id = first ? first->object_id() : 0;
    if (first_id != _hero_id) {
        _hero_id = first_id;
        _hero = first ? first->as_node2d() : nullptr;
    }
    engine::Node2D* hero = first ? _hero : nullptr;
    if (!hero) return false;  // what the clergy do without a hero is not idling in place
    float lo = hero->global_position().x, hi = lo;
    const engine::Rect2 view = t->ext<engine::Viewport>().visible_world_rect();
    lo = std::min(lo, view.position.x);
    hi = std::max(hi, view.end().x);
    for (const char* group : {Groups::PLAYER_PROJECTILES, Groups::NAPHTHA_POOLS, Groups::SHEPHERD, Groups::ZHIYAN})
        if (t->group_size(group) > 0)  // mostly empty: no copy of the list then
            for (engine::Node* n : t->nodes_in_group(group))
                if (auto* striker = n->as_node2d()) {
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
        // Every sleeper the span reaches wakes now, by the place it fell asleep at: it must not
        // miss a step.
        auto by_x = [](const Entry& e, float x) { return e.x < x; };
        const size_t first =
            size_t(std::lower_bound(_asleep.begin(), _asleep.end(), span.first, by_x) - _asleep.begin());
        size_t last = first;
        while (last < _asleep.size() && _asleep[last].x <= span.second) ++last;
        const bool woke = first < last;
        wake_range(first, last);
        // Awake things are looked at in turn: one that stays awake a little longer costs only time.
        std::vector<std::pair<size_t, float>> to_sleep;
        bool gone = false;
        const size_t n = _awake.size();
        for (size_t k = 0; k < std::min<size_t>(n, AWAKE_CHECKS_PER_STEP); ++k) {
            const size_t i = (_turn + k) % n;
            const Entry& e = _awake[i];
            engine::Node2D* node = e.node.get();
            if (!node || !node->is_inside_tree()) {
                gone = true;
                continue;
            }
            const float x = node->global_position().x;
            if ((x < span.first || x > span.second) && (!e.sleeper || e.sleeper->may_sleep()))
                to_sleep.emplace_back(i, x);
        }
        _turn = n ? (_turn + AWAKE_CHECKS_PER_STEP) % n : 0;
        // From the back, so the indices taken stay good.
        std::sort(to_sleep.begin(), to_sleep.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [i, x] : to_sleep) {
            const Entry e = _awake[i];
            _awake.erase(_awake.begin() + long(i));
            fall_asleep(e, x);
        }
        if (gone)
            std::erase_if(_awake, [this](const Entry& e) {
                if (e.node.get() && e.node->is_inside_tree()) return false;
                _watched.erase(e.node.id());
                return true;
            });
        // The oldest sleeper may be awake now; the log is only cut once it has grown.
        if (woke && _steps.size() > STEP_RUNS_KEPT) forget_old_steps();
    }
    // This step is the first one a new sleeper misses.
    if (!_steps.empty() && _steps.back().delta == delta)
        ++_steps.back().count;
    else
        _steps.push_back({_step_count, delta, 1});
    ++_step_count;
}

void SleepWatch::fall_asleep(Entry e, float x) {
    engine::Node2D* node = e.node.get();
    e.x = x;
    e.mode = node->process_mode();
    e.since_step = _step_count;
    e.since_frame = _frame_clock;
    node->set_process_mode(engine::ProcessMode::DISABLED);
    auto at = std::upper_bound(_asleep.begin(), _asleep.end(), x, [](float v, const Entry& o) { return v < o.x; });
    _asleep.insert(at, e);
}

void SleepWatch::wake(Entry& e) {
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
        if (_strip_classes.of(*n,
                              [](engine::Node& c) { return dynamic_cast<engine::AnimatedSprite2D*>(&c) != nullptr; }))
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
    for (const Entry& e : _asleep) oldest = std::min(oldest, e.since_step);
    // Runs that end before the oldest sleeper fell asleep are no one's any more.
    auto keep =
        std::find_if(_steps.begin(), _steps.end(), [oldest](const Run& r) { return r.first + r.count > oldest; });
    _steps.erase(_steps.begin(), keep);
}
