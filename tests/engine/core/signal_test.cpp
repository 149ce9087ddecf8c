/*
 * Checks what listeners may do to a signal while it is being emitted, each one writing to a local
 * list or counter that shows who ran and in what order. The last tests cover lookup of signals by
 * name and argument types, and references that turn null once their node is freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

using namespace engine;

TEST(Signal, CallsInConnectionOrderAndDropsDeadOwners) {
    Signal<int> s;
    std::vector<int> got;
    auto owner = std::make_unique<Node>("owner");
    s.connect([&](int v) { got.push_back(v * 1); });
    s.connect(owner.get(), [&](int v) { got.push_back(v * 10); });
    s.connect([&](int v) { got.push_back(v * 100); });
    s.emit(1);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 100}));
    // Freeing the node is the only disconnect here. The count of 2 below shows that its entry
    // leaves the list and is not just passed over.
    owner.reset();
    got.clear();
    s.emit(2);
    EXPECT_EQ(got, (std::vector<int>{2, 200}));
    EXPECT_EQ(s.listener_count(), 2u);
}

TEST(Signal, ReentrantEmissionWithConnectsAndDisconnects) {
    Signal<> s;
    std::vector<char> got;
    Connection second;
    int depth = 0;
    s.connect([&] {
        got.push_back('a');
        s.disconnect(second);                    // removed before its turn: not called
        s.connect([&] { got.push_back('n'); });  // new: waits for the next emission
        // Only the very first call sees depth 0, so the nesting stops at one level and the later
        // emission does not nest at all.
        if (depth++ == 0) s.emit();              // re-entrant, once
    });
    // The first listener holds `second` by reference, so it disconnects the connection stored
    // here, although it was connected earlier.
    second = s.connect([&] { got.push_back('b'); });
    s.connect([&] { got.push_back('c'); });
    s.emit();
    // Outer a -> inner a, c and the n the outer a added (the inner a's own n waits) -> outer c.
    EXPECT_EQ(got, (std::vector<char>{'a', 'a', 'c', 'n', 'c'}));
    got.clear();
    s.emit();
    EXPECT_EQ(got.front(), 'a');
    EXPECT_EQ(std::count(got.begin(), got.end(), 'b'), 0);
}

TEST(Signal, OwnerFreedDuringEmissionIsNotCalledAfter) {
    Signal<> s;
    auto victim = std::make_unique<Node>("victim");
    int victim_calls = 0;
    s.connect([&] { victim.reset(); });
    s.connect(victim.get(), [&] { ++victim_calls; });
    s.emit();
    EXPECT_EQ(victim_calls, 0);
}

TEST(SignalRegistry, FindsByNameOnlyWithMatchingTypes) {
    SignalRegistry reg;
    Signal<int, float> scored;
    reg.declare("score_changed", &scored);
    EXPECT_TRUE(reg.has("score_changed"));
    EXPECT_EQ((reg.find<int, float>("score_changed")), &scored);
    // Same name but other argument types gives null, not a pointer of the wrong signal type.
    EXPECT_EQ((reg.find<int>("score_changed")), nullptr);
    EXPECT_EQ((reg.find<int, float>("nope")), nullptr);
}

TEST(Ref, AnswersNullAfterFree) {
    auto n = std::make_unique<Node>("n");
    Ref<Node> r(n.get());
    EXPECT_EQ(r.get(), n.get());
    n.reset();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.get(), nullptr);
}
