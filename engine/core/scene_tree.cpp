#include "engine/core/scene_tree.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/input_event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {
SceneTree* g_current = nullptr;

struct RegistryData {
    std::map<std::string, SceneFactory> exact;
    std::vector<std::pair<std::string, SceneFactory>> prefixes;
};
RegistryData& registry() {
    static RegistryData data;
    return data;
}
const SceneFactory* find_factory(const std::string& path) {
    auto& r = registry();
    if (auto it = r.exact.find(path); it != r.exact.end()) return &it->second;
    const SceneFactory* best = nullptr;
    size_t best_len = 0;
    for (const auto& [prefix, f] : r.prefixes)
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= best_len) {
            best = &f;
            best_len = prefix.size();
        }
    return best;
}
}  // namespace

void SceneRegistry::register_scene(const std::string& path, SceneFactory factory) {
    registry().exact[path] = std::move(factory);
}

void SceneRegistry::register_prefix(const std::string& prefix, SceneFactory factory) {
    auto& p = registry().prefixes;
    std::erase_if(p, [&](const auto& e) { return e.first == prefix; });
    p.emplace_back(prefix, std::move(factory));
}

bool SceneRegistry::has(const std::string& path) { return find_factory(path) != nullptr; }

void SceneRegistry::unregister(const std::string& path) { registry().exact.erase(path); }

std::unique_ptr<Node> SceneRegistry::instantiate(const std::string& path) {
    const SceneFactory* f = find_factory(path);
    if (!f) return nullptr;
    std::unique_ptr<Node> scene = (*f)(path);
    if (!scene) return nullptr;
    size_t slash = path.rfind('/');
    if (scene->name().empty()) scene->set_name(slash == std::string::npos ? path : path.substr(slash + 1));
    scene->set_scene_path(path);
    return scene;
}

void SceneRegistry::clear() {
    registry().exact.clear();
    registry().prefixes.clear();
}

SceneTree* SceneTree::current() { return g_current; }
void SceneTree::set_current(SceneTree* tree) { g_current = tree; }

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
    _root->set_process_mode(ProcessMode::PAUSABLE);
    if (!g_current) g_current = this;
    _root->propagate_enter(this);
    _root->propagate_ready();
}

SceneTree::~SceneTree() {
    _root->propagate_exit();
    _root.reset();
    _tweens.clear();
    _timers.clear();
    _deferred.clear();
    // Modules last: nodes may talk to them while leaving.
    while (!_ext_order.empty()) _ext_order.pop_back();
    _ext.clear();
    if (g_current == this) g_current = nullptr;
}

void SceneTree::set_current_scene(std::unique_ptr<Node> scene) {
    if (Node* old = _current_scene.get()) {
        std::unique_ptr<Node> gone = _root->remove_child(old);
        gone.reset();
    }
    _current_scene = Ref<Node>();
    if (!scene) return;
    if (!scene->scene_path().empty()) _current_scene_path = scene->scene_path();
    Node* raw = _root->add_child(std::move(scene));
    _current_scene = Ref<Node>(raw);
    scene_changed.emit();
}

bool SceneTree::change_scene(const std::string& path) {
    if (!SceneRegistry::has(path)) {
        Log::error(strfmt("SceneTree: no scene '%s'; staying on the current one.", path));
        return false;
    }
    _pending_scene = path;
    _pending_reload = false;
    return true;
}

void SceneTree::reload_current_scene() {
    if (_current_scene_path.empty()) return;
    _pending_scene = _current_scene_path;
    _pending_reload = true;
}

void SceneTree::apply_scene_change() {
    if (_pending_scene.empty()) return;
    std::string path = std::move(_pending_scene);
    _pending_scene.clear();
    _pending_reload = false;
    // The old scene leaves before the new one is built, so it never sees its successor.
    if (Node* old = _current_scene.get()) {
        std::unique_ptr<Node> gone = _root->remove_child(old);
        gone.reset();
        _current_scene = Ref<Node>();
    }
    _current_scene_path = path;
    std::unique_ptr<Node> scene = SceneRegistry::instantiate(path);
    if (!scene) {
        Log::error(strfmt("SceneTree: scene '%s' could not be built.", path));
        return;
    }
    Node* raw = _root->add_child(std::move(scene));
    _current_scene = Ref<Node>(raw);
    scene_changed.emit();
}

int SceneTree::step(double real_delta) {
    if (real_delta < 0.0) real_delta = 0.0;
    _real_delta = real_delta;
    const double tick = 1.0 / PHYSICS_TICKS_PER_SECOND;
    _accumulator += real_delta;
    int steps = 0;
    while (_accumulator + 1e-9 >= tick && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
        _accumulator -= tick;
        physics_step(tick * _time_scale);
        ++steps;
    }
    // Past the cap the game slows down instead of spiralling.
    if (steps == MAX_PHYSICS_STEPS_PER_FRAME && _accumulator > tick) _accumulator = std::fmod(_accumulator, tick);
    if (_accumulator < 0.0) _accumulator = 0.0;
    process_step(real_delta * _time_scale, real_delta);
    flush_end_of_frame();
    return steps;
}

const std::vector<Node*>& SceneTree::ordered_nodes() {
    if (_order_dirty) {
        // Tree order (parent before children), then by process priority with ties in tree
        // order. Nearly every node keeps priority 0: those stay in one run as walked, and only
        // the few others are sorted, then placed before or after the run.
        _order_stack.assign(1, {_root.get(), _root->effective_process_mode()});
        _order_plain.clear();
        _order_ranked.clear();
        while (!_order_stack.empty()) {
            OrderItem it = _order_stack.back();
            _order_stack.pop_back();
            (it.node->_process_priority == 0 ? _order_plain : _order_ranked).push_back(it);
            for (size_t i = it.node->_children.size(); i-- > 0;) {
                Node* c = it.node->_children[i].get();
                _order_stack.push_back({c, c->_process_mode == ProcessMode::INHERIT ? it.mode : c->_process_mode});
            }
        }
        std::stable_sort(_order_ranked.begin(), _order_ranked.end(), [](const OrderItem& a, const OrderItem& b) {
            return a.node->_process_priority < b.node->_process_priority;
        });
        const size_t total = _order_plain.size() + _order_ranked.size();
        _order.clear();
        _order_ids.clear();
        _order_modes.clear();
        _order.reserve(total);
        _order_ids.reserve(total);
        _order_modes.reserve(total);
        auto put = [&](const OrderItem& it) {
            _order.push_back(it.node);
            _order_ids.push_back(it.node->object_id());
            _order_modes.push_back(it.mode);
        };
        auto first_after = std::find_if(_order_ranked.begin(), _order_ranked.end(),
                                        [](const OrderItem& it) { return it.node->_process_priority > 0; });
        for (auto it = _order_ranked.begin(); it != first_after; ++it) put(*it);
        for (const OrderItem& it : _order_plain) put(it);
        for (auto it = first_after; it != _order_ranked.end(); ++it) put(*it);
        _order_dirty = false;
    }
    return _order;
}

SceneTree::Walk& SceneTree::begin_walk() {
    // A snapshot of the order in a buffer kept from walk to walk.
    ordered_nodes();
    if (_walks.size() <= _walk_depth) _walks.emplace_back();
    Walk& w = _walks[_walk_depth++];
    w.nodes.assign(_order.begin(), _order.end());
    w.ids.assign(_order_ids.begin(), _order_ids.end());
    w.modes.assign(_order_modes.begin(), _order_modes.end());
    return w;
}

void SceneTree::run_nodes(Step step, double delta) {
    // Walk a snapshot; once the tree's shape changes under us, check each node is still there.
    Walk& w = begin_walk();
    const std::vector<Node*>& order = w.nodes;
    const std::vector<ObjectId>& ids = w.ids;
    const std::vector<ProcessMode>& modes = w.modes;
    uint64_t version = _structure_version;
    for (size_t i = 0; i < order.size(); ++i) {
        bool changed = _structure_version != version;
        if (changed && !Object::is_alive(ids[i])) continue;
        Node* n = order[i];
        if (!n->_tree || !(step == Step::PHYSICS ? n->_physics_enabled : n->_process_enabled)) continue;
        if (changed ? !n->can_process() : !mode_runs(modes[i])) continue;
        if (step == Step::PHYSICS) n->_physics_process(delta);
        else n->_process(delta);
    }
    end_walk();
}

void SceneTree::physics_step(double delta) {
    _in_physics = true;
    ++_physics_frames;
    physics_step_started.emit(delta);
    run_nodes(Step::PHYSICS, delta);
    physics_step_finished.emit(delta);
    _in_physics = false;
}

void SceneTree::process_step(double delta, double real_delta) {
    ++_process_frames;
    process_step_started.emit(delta);
    run_timers(delta, real_delta);
    run_tweens(delta, real_delta);
    run_nodes(Step::FRAME, delta);
    process_step_finished.emit(delta);
}

bool SceneTree::mode_runs(ProcessMode mode) const {
    switch (mode) {
        case ProcessMode::DISABLED: return false;
        case ProcessMode::ALWAYS: return true;
        case ProcessMode::WHEN_PAUSED: return _paused;
        default: return !_paused;
    }
}

void SceneTree::run_timers(double scaled, double real) {
    size_t n = _timers.size();  // timers made by a timeout wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        SceneTreeTimer* t = _timers[i].get();
        if (t->_done) continue;
        if (t->_has_owner && !Object::is_alive(t->_owner)) {
            t->_done = true;
            continue;
        }
        if (_paused && !t->_flags.process_always) continue;
        t->_time_left -= t->_flags.ignore_time_scale ? real : scaled;
        if (t->_time_left <= 1e-9) {  // sums of frame times drift by an ulp or two
            t->_done = true;
            t->_time_left = 0.0;
            t->timeout.emit();
        }
    }
    std::erase_if(_timers, [](const std::unique_ptr<SceneTreeTimer>& t) { return t->_done; });
}

void SceneTree::run_tweens(double scaled, double real) {
    size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* tw = _tweens[i].get();
        if (!tw->is_valid() || !tw->should_run(_paused)) continue;
        tw->custom_step(tw->ignores_time_scale() ? real : scaled);
    }
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return !t->is_valid(); });
}

void SceneTree::flush_end_of_frame() {
    // Deferred calls first (FIFO; calls queued meanwhile run in this flush), then frees.
    for (size_t i = 0; i < _deferred.size(); ++i) {
        Deferred d = std::move(_deferred[i]);
        if (d.owner != 0 && !Object::is_alive(d.owner)) continue;
        if (d.fn) d.fn();
    }
    _deferred.clear();
    while (!_free_queue.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(_free_queue);
        for (ObjectId id : batch) {
            auto* node = dynamic_cast<Node*>(Object::from_id(id));
            if (!node) continue;
            if (node == _root.get()) continue;
            // A node without a parent belongs to whoever holds it; only tree members are ours.
            if (Node* p = node->_parent) {
                std::unique_ptr<Node> gone = p->remove_child(node);
                gone.reset();
            }
        }
    }
    apply_scene_change();
    frame_finished.emit();
}

Ref<SceneTreeTimer> SceneTree::create_timer(double seconds, TimerFlags flags, const Object* owner) {
    auto t = std::make_unique<SceneTreeTimer>();
    t->_time_left = seconds;
    t->_flags = flags;
    if (owner) {
        t->_owner = owner->object_id();
        t->_has_owner = true;
    }
    Ref<SceneTreeTimer> ref(t.get());
    _timers.push_back(std::move(t));
    return ref;
}

Tween* SceneTree::create_tween() {
    _tweens.push_back(std::make_unique<Tween>(this, 0));
    return _tweens.back().get();
}

Tween* SceneTree::create_tween_bound(Node* node) {
    _tweens.push_back(std::make_unique<Tween>(this, node ? node->object_id() : 0));
    return _tweens.back().get();
}

void SceneTree::call_deferred(std::function<void()> fn, ObjectId owner) { _deferred.push_back({std::move(fn), owner}); }

void SceneTree::queue_free(Node* node) {
    if (!node) return;
    node->_queued_free = true;
    _free_queue.push_back(node->object_id());
}

std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) const {
    auto it = _groups.find(group);
    return it == _groups.end() ? std::vector<Node*>{} : it->second;
}

Node* SceneTree::first_in_group(std::string_view group) const {
    auto it = _groups.find(group);
    return it == _groups.end() || it->second.empty() ? nullptr : it->second.front();
}

size_t SceneTree::group_size(std::string_view group) const {
    auto it = _groups.find(group);
    return it == _groups.end() ? 0 : it->second.size();
}

void SceneTree::group_add(const std::string& group, Node* node) {
    auto& members = _groups[group];
    if (std::find(members.begin(), members.end(), node) == members.end()) members.push_back(node);
}

void SceneTree::group_remove(const std::string& group, Node* node) {
    auto it = _groups.find(group);
    if (it == _groups.end()) return;
    std::erase(it->second, node);
}

void SceneTree::node_entered(Node* node) {
    ++_structure_version;
    _order_dirty = true;
    node_added.emit(node);
}

void SceneTree::node_exiting(Node* node) {
    ++_structure_version;
    _order_dirty = true;
    node_removed.emit(node);
}

void SceneTree::dispatch_input(InputEvent& event) {
    ordered_nodes();
    std::vector<Node*> order = _order;
    std::vector<ObjectId> ids = _order_ids;
    for (int pass = 0; pass < 2 && !event.is_handled(); ++pass) {
        for (size_t i = order.size(); i-- > 0;) {
            if (!Object::is_alive(ids[i])) continue;
            Node* n = order[i];
            if (!n->_tree || !n->can_process()) continue;
            if (pass == 0) n->_input(event);
            else n->_unhandled_input(event);
            if (event.is_handled()) return;
        }
    }
}

void SceneTree::notify(Notification what) {
    ordered_nodes();
    std::vector<Node*> order = _order;
    std::vector<ObjectId> ids = _order_ids;
    for (size_t i = 0; i < order.size(); ++i) {
        if (!Object::is_alive(ids[i])) continue;
        if (order[i]->_tree) order[i]->_notification(what);
    }
    app_notification.emit(what);
    if ((what == Notification::CLOSE_REQUEST && auto_accept_quit) ||
        (what == Notification::GO_BACK_REQUEST && quit_on_go_back))
        quit(0);
}

void SceneTree::quit(int exit_code) {
    _quit = true;
    _exit_code = exit_code;
}

}  // namespace engine
