// The physics and frame walks are kept up to date as the tree changes, not made again each
// step. Whatever the edits, each walk must run the nodes the plain way would: every node of the
// tree in tree order, sorted by priority (ties in tree order), that has the step, has it
// switched on and may run under the pause. That plain way is the oracle here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"

using namespace engine;

namespace {

constexpr double TICK = 1.0 / 60.0;

// Writes "P name" / "F name" into a shared log when it runs; `during_physics` runs inside
// its physics step (edits made while the walk is under way).
class Recorder : public Node2D {
public:
    Recorder(std::string name, std::vector<std::string>* log) : Node2D(std::move(name)), log(log) {}
    virtual bool has_physics() const = 0;
    virtual bool has_frame() const = 0;
    std::function<void()> during_physics;
    std::vector<std::string>* log;

protected:
    void record_physics() {
        log->push_back("P " + name());
        if (during_physics) during_physics();
    }
    void record_frame() { log->push_back("F " + name()); }
};

class Both : public Recorder {
public:
    using Recorder::Recorder;
    bool has_physics() const override { return true; }
    bool has_frame() const override { return true; }

protected:
    void _physics_process(double) override { record_physics(); }
    void _process(double) override { record_frame(); }
};

class FrameOnly : public Recorder {
public:
    using Recorder::Recorder;
    bool has_physics() const override { return false; }
    bool has_frame() const override { return true; }

protected:
    void _process(double) override { record_frame(); }
};

class PhysicsOnly : public Recorder {
public:
    using Recorder::Recorder;
    bool has_physics() const override { return true; }
    bool has_frame() const override { return false; }

protected:
    void _physics_process(double) override { record_physics(); }
};

// The mode the node runs by, worked out up the parent chain.
ProcessMode resolved_mode(const Node* n) {
    for (; n; n = n->parent())
        if (n->process_mode() != ProcessMode::INHERIT) return n->process_mode();
    return ProcessMode::PAUSABLE;
}

// What a walk should run, in order, worked out from the tree as it stands.
std::vector<std::string> oracle(SceneTree& tree, bool physics) {
    std::vector<Node*> order, stack{tree.root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (int i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
    }
    std::stable_sort(order.begin(), order.end(),
                     [](Node* a, Node* b) { return a->process_priority() < b->process_priority(); });
    std::vector<std::string> out;
    for (Node* n : order) {
        auto* r = dynamic_cast<Recorder*>(n);
        if (!r || !(physics ? r->has_physics() && r->is_physics_processing() : r->has_frame() && r->is_processing()))
            continue;
        ProcessMode m = resolved_mode(n);
        bool runs = m == ProcessMode::ALWAYS || (m == ProcessMode::WHEN_PAUSED && tree.is_paused()) ||
            ((m == ProcessMode::PAUSABLE) && !tree.is_paused());
        if (runs) out.push_back((physics ? "P " : "F ") + n->name());
    }
    return out;
}

// root > scene (a Node2D, no steps) > a [a1, a2 (frame only)], b (physics only) [b1],
// c (a plain Node) [c1], d.
struct Fixture {
    std::vector<std::string> log;
    SceneTree tree;
    Node2D* scene = nullptr;
    Recorder *a, *a1, *a2, *b, *b1, *c1, *d;
    Node* c;
    std::unique_ptr<Node> held;  // a node taken out of the tree and kept

    Fixture() {
        scene = tree.root()->make_child<Node2D>("scene");
        a = scene->make_child<Both>("a", &log);
        a1 = a->make_child<Both>("a1", &log);
        a2 = a->make_child<FrameOnly>("a2", &log);
        b = scene->make_child<PhysicsOnly>("b", &log);
        b1 = b->make_child<Both>("b1", &log);
        c = scene->make_child<Node>("c");
        c1 = c->make_child<Both>("c1", &log);
        d = scene->make_child<Both>("d", &log);
    }
    template <typename T = Both>
    Recorder* add(Node* parent, const std::string& name) {
        return parent->make_child<T>(name, &log);
    }
    // One frame with exactly one physics step; what ran, in order.
    std::vector<std::string> step() {
        log.clear();
        tree.step(TICK);
        return log;
    }
    // No more edits from inside the walks.
    void disarm() {
        std::vector<Node*> stack{tree.root()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (auto* r = dynamic_cast<Recorder*>(n)) r->during_physics = nullptr;
            for (int i = 0; i < n->child_count(); ++i) stack.push_back(n->child(i));
        }
    }
    std::vector<std::string> expected() {
        std::vector<std::string> e = oracle(tree, true), f = oracle(tree, false);
        e.insert(e.end(), f.begin(), f.end());
        return e;
    }
};

}  // namespace

TEST(SceneTreeWalk, EditsBetweenStepsRunAsTheTreeStands) {
    struct Row {
        const char* name;
        std::function<void(Fixture&)> edit;
    };
    const Row rows[] = {
        {"nothing", [](Fixture&) {}},
        {"a child added at the end", [](Fixture& f) { f.add(f.a1, "n"); }},
        {"a subtree added under a plain node", [](Fixture& f) { f.add(f.add(f.c, "n"), "n1"); }},
        {"a frame-only child added first of several", [](Fixture& f) { f.add<FrameOnly>(f.scene, "n"); }},
        {"a node without steps holding one that has them",
         [](Fixture& f) { f.add(f.scene->make_child<Node2D>("holder"), "n"); }},
        {"a subtree removed", [](Fixture& f) { f.scene->remove_child(f.b).reset(); }},
        {"a node freed at the end of the frame",
         [](Fixture& f) {
             f.a1->queue_free();
             f.tree.flush_end_of_frame();
         }},
        {"moved to the front of its siblings", [](Fixture& f) { f.scene->move_child(f.d, 0); }},
        {"reparented", [](Fixture& f) { f.c1->reparent(f.a); }},
        {"priorities on both sides of 0",
         [](Fixture& f) {
             f.d->set_process_priority(-1);
             f.a1->set_process_priority(1);
             f.b1->set_process_priority(-1);
         }},
        {"a priority set and set back",
         [](Fixture& f) {
             f.a->set_process_priority(3);
             f.a->set_process_priority(0);
         }},
        {"a subtree disabled", [](Fixture& f) { f.a->set_process_mode(ProcessMode::DISABLED); }},
        {"paused, with an always branch and a when-paused node",
         [](Fixture& f) {
             f.c->set_process_mode(ProcessMode::ALWAYS);
             f.d->set_process_mode(ProcessMode::WHEN_PAUSED);
             f.tree.set_paused(true);
         }},
        {"a mode set on a parent after its child chose one",
         [](Fixture& f) {
             f.a1->set_process_mode(ProcessMode::ALWAYS);
             f.a->set_process_mode(ProcessMode::DISABLED);
             f.tree.set_paused(true);
         }},
        {"a node added under a disabled one",
         [](Fixture& f) {
             f.b->set_process_mode(ProcessMode::DISABLED);
             f.add(f.b1, "n");
         }},
        {"steps switched off",
         [](Fixture& f) {
             f.a->set_physics_process(false);
             f.d->set_process(false);
         }},
        {"a node moved out of a disabled branch",
         [](Fixture& f) {
             f.a->set_process_mode(ProcessMode::DISABLED);
             f.a1->reparent(f.d);
         }},
        {"removed and added again elsewhere, then its old place filled",
         [](Fixture& f) {
             std::unique_ptr<Node> held = f.scene->remove_child(f.b);
             f.add(f.scene, "n");
             f.c1->add_child(std::move(held));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        f.step();  // settled: what the nodes' classes do not use is known
        r.edit(f);
        std::vector<std::string> want = f.expected();
        EXPECT_EQ(f.step(), want);
        EXPECT_EQ(f.step(), want);  // and stays so
    }
}

TEST(SceneTreeWalk, ManyEditsInARowMatchTheOracleEveryStep) {
    Fixture f;
    std::vector<Recorder*> made;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // A fixed mix of adds, removals, moves and priorities, as a level's comings and goings.
        Node* parents[] = {f.scene, f.a, f.b1, f.c, f.d};
        Recorder* n = f.add(parents[i % 5], "n" + std::to_string(i));
        made.push_back(n);
        if (i % 3 == 0 && made.size() > 2) {
            made[made.size() - 3]->queue_free();
            made.erase(made.end() - 3);
        }
        if (i % 7 == 0) f.scene->move_child(f.scene->child(-1), 1);
        if (i % 11 == 0) n->set_process_priority(i % 2 ? 1 : -1);
        if (i % 13 == 0) f.tree.set_paused(!f.tree.is_paused());
        std::vector<std::string> want = f.expected();
        EXPECT_EQ(f.step(), want);
    }
}

TEST(SceneTreeWalk, EditsDuringTheWalk) {
    using V = std::vector<std::string>;
    struct Row {
        const char* name;
        std::function<void(Fixture&)> arm;  // sets up what runs during the walk
        V physics;                          // what the physics walk runs meanwhile
    };
    const Row rows[] = {
        // Added while the walk is under way: first runs in the next walk (the frame walk here).
        {"a node added ahead of the cursor",
         [](Fixture& f) { f.a->during_physics = [&f] { f.add(f.d, "n"); }; },
         {"P a", "P a1", "P b", "P b1", "P c1", "P d"}},
        // Removed ahead: not run; nothing after it is skipped.
        {"a node freed ahead of the cursor",
         [](Fixture& f) { f.a->during_physics = [&f] { f.scene->remove_child(f.b).reset(); }; },
         {"P a", "P a1", "P c1", "P d"}},
        // Removed behind: the rest runs once each.
        {"a node freed behind the cursor",
         [](Fixture& f) { f.b->during_physics = [&f] { f.scene->remove_child(f.a).reset(); }; },
         {"P a", "P a1", "P b", "P b1", "P c1", "P d"}},
        {"the running node taken out of the tree",
         [](Fixture& f) { f.b->during_physics = [&f] { f.held = f.scene->remove_child(f.b); }; },
         {"P a", "P a1", "P b", "P c1", "P d"}},
        {"a node added and freed within the walk",
         [](Fixture& f) { f.a->during_physics = [&f] { f.scene->remove_child(f.add(f.scene, "n")).reset(); }; },
         {"P a", "P a1", "P b", "P b1", "P c1", "P d"}},
        // The order of this walk stays; the next one is sorted anew.
        {"a priority changed",
         [](Fixture& f) { f.a->during_physics = [&f] { f.d->set_process_priority(-1); }; },
         {"P a", "P a1", "P b", "P b1", "P c1", "P d"}},
        {"children moved",
         [](Fixture& f) { f.a1->during_physics = [&f] { f.scene->move_child(f.d, 0); }; },
         {"P a", "P a1", "P b", "P b1", "P c1", "P d"}},
        {"freed behind the cursor after a move",
         [](Fixture& f) {
             f.b->during_physics = [&f] {
                 f.scene->move_child(f.d, 0);
                 f.scene->remove_child(f.a).reset();
             };
         },
         {"P a", "P a1", "P b", "P b1", "P c1", "P d"}},
        // A pause or a mode takes effect at once.
        {"the tree paused",
         [](Fixture& f) { f.a1->during_physics = [&f] { f.tree.set_paused(true); }; },
         {"P a", "P a1"}},
        {"a branch disabled",
         [](Fixture& f) { f.a->during_physics = [&f] { f.b->set_process_mode(ProcessMode::DISABLED); }; },
         {"P a", "P a1", "P c1", "P d"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        f.step();
        r.arm(f);
        V ran = f.step();
        V physics(ran.begin(), std::find_if(ran.begin(), ran.end(), [](const std::string& s) { return s[0] == 'F'; }));
        EXPECT_EQ(physics, r.physics);
        // The frame walk that follows, and the next step, run as the tree now stands.
        V frame(ran.begin() + static_cast<long>(physics.size()), ran.end());
        EXPECT_EQ(frame, oracle(f.tree, false));
        f.disarm();
        std::vector<std::string> want = f.expected();
        EXPECT_EQ(f.step(), want);
    }
}
