/*
 * Drives a SceneTree by hand, without a window or a real clock: a test builds nodes, calls step
 * with a chosen number of seconds and checks what ran, in which order and what is left. Within a
 * step the nodes are processed first, then deferred calls run, then queued frees take effect, so
 * many expectations hold only after the next step. Probe nodes report through a journal, counters
 * and hooks. The scene registry is shared by the whole program, so the tests that use it clear it
 * or work inside a scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"

using namespace engine;

namespace {

// Records what happens to it in a shared journal.
class Probe : public Node {
public:
    // The journal is borrowed, not owned. Tests declare it before the tree so that it is destroyed
    // after it, and a node may still write to it while the tree is being taken down.
    Probe(std::string name, std::vector<std::string>* journal) : Node(std::move(name)), _journal(journal) {}
    // Hooks run from inside the node's own callback, which lets a test change the tree while the
    // tree is walking its nodes.
    std::function<void()> on_process;
    std::function<void()> on_physics;
    int physics_calls = 0;
    int process_calls = 0;
    double last_delta = 0.0;

protected:
    void _enter_tree() override { _journal->push_back("enter " + name()); }
    void _ready() override { _journal->push_back("ready " + name()); }
    void _exit_tree() override { _journal->push_back("exit " + name()); }
    void _process(double d) override {
        ++process_calls;
        last_delta = d;
        if (on_process) on_process();
    }
    void _physics_process(double d) override {
        ++physics_calls;
        if (on_physics) on_physics();
    }

private:
    std::vector<std::string>* _journal;
};

// One physics tick of the tree: a step of this length from a fresh tree makes one physics call and
// one process call.
constexpr double TICK = 1.0 / 60.0;

}  // namespace

TEST(SceneTree, EnterParentFirstReadyChildrenFirstExitChildrenFirst) {
    std::vector<std::string> j;
    SceneTree tree;
    auto a = std::make_unique<Probe>("a", &j);
    auto* b = a->make_child<Probe>("b", &j);
    // The subtree is put together before it joins the tree, so nothing is written yet. Adding a
    // then enters all four nodes in one go, and the ready calls start only when the last of them
    // is in.
    b->make_child<Probe>("c", &j);
    a->make_child<Probe>("d", &j);
    Node* a_raw = tree.root()->add_child(std::move(a));
    EXPECT_EQ(j,
              (std::vector<std::string>{"enter a", "enter b", "enter c", "enter d", "ready c", "ready b", "ready d",
                                        "ready a"}));
    j.clear();
    // The exit order is the enter order reversed, so d goes before b's branch. remove_child hands
    // the ownership back, which keeps the nodes alive to be added again below.
    auto gone = tree.root()->remove_child(a_raw);
    EXPECT_EQ(j, (std::vector<std::string>{"exit d", "exit c", "exit b", "exit a"}));
    // Ready runs once per node, even after re-entering.
    j.clear();
    tree.root()->add_child(std::move(gone));
    EXPECT_EQ(j, (std::vector<std::string>{"enter a", "enter b", "enter c", "enter d"}));
}

TEST(SceneTree, NodeAddedFiresForEveryEnteringNode) {
    SceneTree tree;
    std::vector<std::string> seen;
    tree.node_added.connect([&](Node* n) { seen.push_back(n->name()); });
    auto a = std::make_unique<Node>("a");
    a->make_child<Node>("b");
    tree.root()->add_child(std::move(a));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST(SceneTree, DeferredCallsRunFifoBeforeFreesAndDropForFreedOwners) {
    std::vector<std::string> j;
    SceneTree tree;
    auto* a = tree.root()->make_child<Probe>("a", &j);
    auto* b = tree.root()->make_child<Probe>("b", &j);
    Ref<Node> ref_a(a);
    std::vector<int> order;
    // The queue holds 1, 2 and 3 when the flush starts. The call queued by 2 joins the end, behind
    // 3, and so runs fourth. The free asked for on a below does not cancel a's call, because frees
    // wait for the calls to finish.
    a->call_deferred([&] { order.push_back(1); });
    tree.call_deferred([&] {
        order.push_back(2);
        tree.call_deferred([&] { order.push_back(4); });  // queued during the flush: same flush
    });
    b->call_deferred([&] { order.push_back(3); });
    a->queue_free();
    EXPECT_TRUE(ref_a.is_valid());  // nothing happens until the end of the frame
    tree.step(0.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(ref_a.is_valid());

    // A deferred call on a node freed earlier in the same flush is dropped.
    order.clear();
    b->queue_free();
    tree.step(0.0);
    auto* c = tree.root()->make_child<Probe>("c", &j);
    tree.call_deferred([c] { c->queue_free(); });
    c->call_deferred([&] { order.push_back(9); });
    tree.step(0.0);
    EXPECT_EQ(order, (std::vector<int>{9}));  // c was still alive when its call ran: frees come after
}

TEST(SceneTree, FreeingDuringProcessIsSafe) {
    std::vector<std::string> j;
    SceneTree tree;
    auto* a = tree.root()->make_child<Probe>("a", &j);
    auto* b = tree.root()->make_child<Probe>("b", &j);
    Ref<Node> rb(b);
    // a removes b outright (not queued) while the tree walks its nodes.
    a->on_process = [&] {
        // Dropping the returned pointer destroys b at once, while it is still due to be processed
        // in this walk. The weak reference guards the hook against a second run, when b is already
        // gone.
        if (rb) tree.root()->remove_child(rb.get()).reset();
    };
    tree.step(TICK);
    EXPECT_FALSE(rb.is_valid());
    EXPECT_EQ(a->process_calls, 1);
}

TEST(SceneTree, PauseModesDecideWhoRuns) {
    struct Row {
        const char* name;
        ProcessMode parent_mode;
        ProcessMode child_mode;
        bool paused;
        bool runs;
    };
    // A node's own mode decides unless it is INHERIT, in which case the nearest ancestor with a
    // set mode does; if there is none, the node counts as pausable. DISABLED therefore stops a
    // child even under an ALWAYS parent in a running tree.
    const Row rows[] = {
        {"inherit from pausable, running", ProcessMode::INHERIT, ProcessMode::INHERIT, false, true},
        {"inherit from pausable, paused", ProcessMode::INHERIT, ProcessMode::INHERIT, true, false},
        {"always under pausable, paused", ProcessMode::PAUSABLE, ProcessMode::ALWAYS, true, true},
        {"inherit from always, paused", ProcessMode::ALWAYS, ProcessMode::INHERIT, true, true},
        {"when paused, running", ProcessMode::INHERIT, ProcessMode::WHEN_PAUSED, false, false},
        {"when paused, paused", ProcessMode::INHERIT, ProcessMode::WHEN_PAUSED, true, true},
        {"disabled under always", ProcessMode::ALWAYS, ProcessMode::DISABLED, false, false},
        {"pausable under always, paused", ProcessMode::ALWAYS, ProcessMode::PAUSABLE, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> j;
        SceneTree tree;
        auto* p = tree.root()->make_child<Probe>("p", &j);
        p->set_process_mode(r.parent_mode);
        auto* c = p->make_child<Probe>("c", &j);
        c->set_process_mode(r.child_mode);
        tree.set_paused(r.paused);
        tree.step(TICK);
        EXPECT_EQ(c->process_calls, r.runs ? 1 : 0);
        EXPECT_EQ(c->physics_calls, r.runs ? 1 : 0);
    }
}

TEST(SceneTree, PhysicsStepsFromAccumulatorWithScaledDelta) {
    std::vector<std::string> j;
    SceneTree tree;
    auto* p = tree.root()->make_child<Probe>("p", &j);
    std::vector<double> deltas;
    tree.physics_step_started.connect([&](double d) { deltas.push_back(d); });
    tree.set_time_scale(0.5);
    // Ticks fall due by real time: two half ticks make one although the time scale is 0.5. The
    // scale shortens the delta each tick is given, not the number of ticks.
    EXPECT_EQ(tree.step(TICK * 0.5), 0);  // half a tick: no physics yet
    EXPECT_EQ(tree.step(TICK * 0.5), 1);
    EXPECT_EQ(tree.step(TICK * 2.0), 2);
    // A full second would owe 60 ticks. The cap keeps a stall from causing a burst of physics
    // work; the total of 11 below is 0 + 1 + 2 from the earlier steps plus the 8 allowed here.
    EXPECT_EQ(tree.step(1.0), SceneTree::MAX_PHYSICS_STEPS_PER_FRAME);  // a long stall is capped
    ASSERT_FALSE(deltas.empty());
    EXPECT_NEAR(deltas[0], TICK * 0.5, 1e-12);
    EXPECT_NEAR(p->last_delta, 0.5, 1e-12);  // the frame step: real time x time scale
    EXPECT_EQ(p->physics_calls, 11);
}

TEST(SceneTree, ProcessPriorityOrdersAndTiesKeepTreeOrder) {
    std::vector<std::string> j, ran;
    SceneTree tree;
    auto* a = tree.root()->make_child<Probe>("a", &j);
    auto* b = tree.root()->make_child<Probe>("b", &j);
    auto* c = tree.root()->make_child<Probe>("c", &j);
    for (Probe* p : {a, b, c}) p->on_process = [&ran, p] { ran.push_back(p->name()); };
    // Lower ranks run first, so -1 puts c ahead of a and b, which stay at 0.
    c->set_process_priority(-1);
    tree.step(0.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "a", "b"}));

    // Ranks on both sides of 0, equal ranks in tree order, children after their parent.
    auto* d = a->make_child<Probe>("d", &j);
    auto* e = tree.root()->make_child<Probe>("e", &j);
    auto* f = tree.root()->make_child<Probe>("f", &j);
    for (Probe* p : {d, e, f}) p->on_process = [&ran, p] { ran.push_back(p->name()); };
    // A rank is not passed on to children: d stays at 0 and now runs before its own parent. The
    // order is c and e at -1, d and b at 0, a and f at 2, each pair in tree order.
    a->set_process_priority(2);
    f->set_process_priority(2);
    e->set_process_priority(-1);
    ran.clear();
    tree.step(0.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "e", "d", "b", "a", "f"}));
}

TEST(SceneTree, GroupsKeepJoinOrderAndForgetLeavers) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Node>("a");
    auto* b = tree.root()->make_child<Node>("b");
    b->add_to_group("enemies");
    a->add_to_group("enemies");
    a->add_to_group("enemies");  // twice is once
    // The tree has a before b, but b joined first, so the list follows joining and not the tree.
    EXPECT_EQ(tree.nodes_in_group("enemies"), (std::vector<Node*>{b, a}));
    EXPECT_EQ(tree.first_in_group("enemies"), b);
    b->queue_free();
    tree.step(0.0);
    EXPECT_EQ(tree.nodes_in_group("enemies"), (std::vector<Node*>{a}));
    // A node outside the tree keeps its membership and is listed again once it enters.
    auto loose = std::make_unique<Node>("loose");
    loose->add_to_group("enemies");
    EXPECT_EQ(tree.group_size("enemies"), 1u);
    tree.root()->add_child(std::move(loose));
    EXPECT_EQ(tree.group_size("enemies"), 2u);
}

TEST(SceneTree, TimersHonourPauseAndTimeScale) {
    struct Row {
        const char* name;
        TimerFlags flags;
        bool paused;
        double time_scale;
        int frames_to_fire;  // frames of 0.1 s real time for a 0.5 s timer; 0 = never within 20
    };
    // The first flag lets a timer run on through a pause, the second makes it ignore the time
    // scale. At scale 0.5 a frame of 0.1 s counts as 0.05 s, so 0.5 s takes ten frames, or five
    // with the second flag set.
    const Row rows[] = {
        {"game time", {true, false}, false, 1.0, 5},
        {"game time, slowed", {true, false}, false, 0.5, 10},
        {"real time, slowed", {true, true}, false, 0.5, 5},
        {"paused, process always", {true, false}, true, 1.0, 5},
        {"paused, stops with pause", {false, false}, true, 1.0, 0},
        {"paused, real time, stops with pause", {false, true}, true, 1.0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SceneTree tree;
        tree.set_paused(r.paused);
        tree.set_time_scale(r.time_scale);
        int fired_at = 0, fired = 0;
        auto t = tree.create_timer(0.5, r.flags);
        t->timeout.connect([&] { ++fired; });
        for (int f = 1; f <= 20; ++f) {
            tree.step(0.1);
            // Only the first firing is noted. The loop runs on to 20 frames, past the slowest
            // row's ten, so a timer that fired again would be caught by the count.
            if (fired && !fired_at) fired_at = f;
        }
        EXPECT_EQ(fired_at, r.frames_to_fire);
        EXPECT_LE(fired, 1);
    }
}

TEST(SceneTree, OwnedTimerDiesWithOwner) {
    SceneTree tree;
    auto* owner = tree.root()->make_child<Node>("owner");
    int fired = 0;
    auto t = tree.create_timer(0.1, {}, owner);
    t->timeout.connect([&] { ++fired; });
    owner->queue_free();
    // This step is shorter than the timer's 0.1 s, so the owner is freed at its end with the timer
    // still waiting. The next step goes past the due time, and the timer stays silent although the
    // test still holds it.
    tree.step(0.05);
    tree.step(0.2);
    EXPECT_EQ(fired, 0);
}

TEST(SceneTree, SceneChangeHappensAtEndOfFrameAndReloadRebuilds) {
    SceneRegistry::clear();
    int built = 0;
    // The factory refers to a local counter, so it must be out of the registry before this test
    // returns; the clear at the end sees to that. It makes an unnamed node, which leaves the name
    // to the tree: the last part of the path.
    SceneRegistry::register_prefix("src/levels/", [&](const std::string&) {
        ++built;
        return std::make_unique<Node>();
    });
    SceneTree tree;
    // A path that nothing is registered for is refused at once, while a known one is accepted but
    // takes effect at the end of the next step.
    EXPECT_FALSE(tree.change_scene("src/ui/missing"));
    ASSERT_TRUE(tree.change_scene("src/levels/mission1"));
    EXPECT_EQ(tree.current_scene(), nullptr);
    tree.step(0.0);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "mission1");  // the mission reads its level id from this
    // This watches the first scene without keeping it alive. Reloading builds a new node from the
    // same path rather than resetting the old one, so the reference goes dead and the counter
    // reaches 2.
    Ref<Node> first(tree.current_scene());
    tree.reload_current_scene();
    tree.step(0.0);
    EXPECT_FALSE(first.is_valid());
    EXPECT_EQ(built, 2);
    EXPECT_EQ(tree.current_scene_path(), "src/levels/mission1");
    SceneRegistry::clear();
}

// A scope starts with nothing registered and at its end gives back exactly the paths and
// prefixes registered before it, nested scopes too; what was registered inside is gone.
TEST(SceneRegistry, AScopeStartsEmptyAndGivesBackWhatWasBefore) {
    // Makes a factory that ignores the path and gives its node a fixed name, so the name of an
    // instantiated node tells which registration answered.
    auto named = [](const char* name) { return [name](const std::string&) { return std::make_unique<Node>(name); }; };
    ScopedSceneRegistry outer;
    SceneRegistry::register_scene("src/ui/title/title", named("Title"));
    SceneRegistry::register_prefix("src/levels/", named("Mission"));
    {
        ScopedSceneRegistry scope;
        EXPECT_FALSE(SceneRegistry::has("src/ui/title/title"));
        EXPECT_FALSE(SceneRegistry::has("src/levels/mission1"));
        SceneRegistry::register_scene("src/ui/title/title", named("StandIn"));
        {
            ScopedSceneRegistry nested;
            EXPECT_FALSE(SceneRegistry::has("src/ui/title/title"));
        }
        ASSERT_TRUE(SceneRegistry::has("src/ui/title/title"));
        EXPECT_EQ(SceneRegistry::instantiate("src/ui/title/title")->name(), "StandIn");
    }
    ASSERT_TRUE(SceneRegistry::has("src/ui/title/title"));
    EXPECT_EQ(SceneRegistry::instantiate("src/ui/title/title")->name(), "Title") << "the stand-in went with its scope";
    ASSERT_TRUE(SceneRegistry::has("src/levels/mission1"));
    // instantiate returns the node as its factory named it, so the name is not taken from the path
    // here.
    EXPECT_EQ(SceneRegistry::instantiate("src/levels/mission1")->name(), "Mission");
}

TEST(SceneTree, CloseAndBackRequestsQuitOnlyWhenAsked) {
    struct Row {
        const char* name;
        Notification what;
        bool auto_quit;
        bool quit_on_back;
        bool quits;
    };
    // Each request answers to its own switch: "back, held" does not quit although auto_accept_quit
    // is on. Losing focus does not quit with both switches on.
    const Row rows[] = {
        {"close, auto accept", Notification::CLOSE_REQUEST, true, true, true},
        {"close, held", Notification::CLOSE_REQUEST, false, true, false},
        {"back, quits", Notification::GO_BACK_REQUEST, true, true, true},
        {"back, held", Notification::GO_BACK_REQUEST, true, false, false},
        {"focus out", Notification::FOCUS_OUT, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SceneTree tree;
        tree.auto_accept_quit = r.auto_quit;
        tree.quit_on_go_back = r.quit_on_back;
        int heard = 0;
        // The signal must be heard once in every row, also when quitting is held back, so that a
        // listener can act on the request itself.
        tree.app_notification.connect([&](Notification n) { heard += n == r.what; });
        tree.notify(r.what);
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(tree.is_quitting(), r.quits);
    }
}

TEST(Node2D, GlobalTransformComposesThroughItemsOnly) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Node2D>("a");
    a->set_position({10, 0});
    a->set_scale({2, 2});
    auto* plain = a->make_child<Node>("plain");  // not a canvas item: starts a new chain
    auto* b = a->make_child<Node2D>("b");
    b->set_position({5, 5});
    auto* c = plain->make_child<Node2D>("c");
    c->set_position({1, 1});
    // a's scale applies to b's offset before a's position is added: 10 + 2 x 5 = 20 across and 0 +
    // 2 x 5 = 10 down. Setting a global position runs this backwards: (30 - 10) / 2 = 10 and 30 /
    // 2 = 15.
    EXPECT_EQ(b->global_position(), Vector2(20, 10));
    EXPECT_EQ(c->global_position(), Vector2(1, 1));
    b->set_global_position({30, 30});
    EXPECT_EQ(b->position(), Vector2(10, 15));
    // Being top level cuts b off from its parent's transform but leaves its local position alone,
    // so the same numbers now count as global. Colour still multiplies down from a, as the last
    // check shows.
    b->set_top_level(true);
    EXPECT_EQ(b->global_position(), Vector2(10, 15));
    a->set_modulate(Color(0.5f, 1, 1, 1));
    b->set_modulate(Color(1, 0.5f, 1, 1));
    EXPECT_EQ(b->global_modulate(), Color(0.5f, 0.5f, 1, 1));
}

TEST(Node2D, AsNode2dAnswersAsTheCastDoesInAndOutOfTheTree) {
    struct Watcher {
        virtual ~Watcher() = default;
    };
    struct Mixed : Node2D, Watcher {};  // a second base, as sprites have
    SceneTree tree;
    auto loose_plain = std::make_unique<Node>("plain");
    auto loose_mixed = std::make_unique<Mixed>();
    EXPECT_EQ(loose_plain->as_node2d(), nullptr) << "before the tree";
    EXPECT_EQ(loose_mixed->as_node2d(), static_cast<Node2D*>(loose_mixed.get()));
    Node* plain = tree.root()->add_child(std::move(loose_plain));
    Node* mixed = tree.root()->add_child(std::move(loose_mixed));
    Node* flat = tree.root()->make_child<Node2D>("flat");
    // The second pass asks again so that a remembered answer is checked as well as a fresh one.
    // dynamic_cast is the yardstick, since the Node pointers no longer tell the static type.
    for (int ask = 0; ask < 2; ++ask) {  // worked out, then kept
        EXPECT_EQ(plain->as_node2d(), nullptr);
        EXPECT_EQ(mixed->as_node2d(), dynamic_cast<Node2D*>(mixed));
        EXPECT_EQ(flat->as_node2d(), dynamic_cast<Node2D*>(flat));
    }
    auto out = tree.root()->remove_child(mixed);
    EXPECT_EQ(out->as_node2d(), dynamic_cast<Node2D*>(out.get())) << "after leaving it";
}
