#pragma once
// SleepWatch: keeps the cost of a mission step to what is near the action, however long the
// level. Before every physics step it works out the awake span: the columns from the camera's
// view, the hero and everything that can strike far (the hero's shots in flight, burning pools,
// the dog and the lion), widened by MARGIN on each side. A watched thing wholly outside that span
// that may sleep (it answers Sleeper and says so, or it is a picture only, like the level's
// dressing) is set DISABLED: no steps, no animation, no area checks. It wakes, before the step
// in which the span reaches it, told how long it slept, so that it stands where it would have;
// its animated strips play on by the time they missed. Only a looping emitter shows otherwise
// than it would: it goes on with the particles it had when it fell asleep.
//
// MARGIN is wider than the farthest reach of anything the watch lets sleep: the clergy wake at
// 290 px from the hero, a choir sings within 300 px of it, the hero's damage reaches 288 px. So
// a sleeper only ever sleeps through steps in which it would have idled; and since the strikers
// that fly are part of the span, nothing strikes a sleeper either.
//
// What never sleeps is simply never watched: the hero and its column, the bot, allies at work,
// shots, scripted events (the muster and its horde, the bosses, arenas and gates), moving
// platforms, timers and the books. The runner makes one watch once its cast is placed; it
// watches every sleeper the runner holds and every one added later, and the effects director
// hands it the dressing it lays.
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "src/actors/capabilities.hpp"
#include "src/lib/class_memo.hpp"

class SleepWatch : public engine::Node {
public:
    static constexpr const char* GROUP = "sleep_watch";
    static constexpr float MARGIN = 448.0f;          // px: 28 columns beyond the span's sources
    static constexpr int AWAKE_CHECKS_PER_STEP = 8;  // awake things looked at per step, in turn
    static constexpr size_t STEP_RUNS_KEPT = 64;     // runs of step deltas kept before old ones are cut

    SleepWatch();

    // The watch of the tree `any` is in, or null.
    static SleepWatch* of(const engine::Node& any);

    // Watches `node`, a Node2D of the mission: it sleeps when `sleeper` allows (null: a picture
    // only, which always may). Watching a node twice changes nothing.
    void watch(engine::Node2D* node, Sleeper* sleeper);
    bool is_watched(const engine::Node* node) const;
    bool is_asleep(const engine::Node* node) const;
    size_t watched_count() const { return _awake.size() + _asleep.size(); }
    size_t asleep_count() const;

    // Off: everything wakes now and nothing sleeps until it is on again.
    void set_enabled(bool on);
    bool is_enabled() const { return _enabled; }
    // Wakes everything now (each told how long it slept); what may sleep sleeps again at the
    // next step.
    void wake_all();

    // The x span (px) kept awake at the last physics step; empty (first > second) before any.
    std::pair<float, float> awake_span() const { return _span; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    struct Entry {
        engine::Ref<engine::Node2D> node;
        Sleeper* sleeper = nullptr;                               // valid while `node` is
        engine::ProcessMode mode = engine::ProcessMode::INHERIT;  // its own, given back on waking
        float x = 0.0f;                                           // px, where it fell asleep
        uint64_t since_step = 0;                                  // the first physics step it missed
        double since_frame = 0.0;                                 // the frame clock when it fell asleep
    };
    struct Run {
        uint64_t first = 0;  // index of its first step
        double delta = 0.0;
        uint64_t count = 0;
    };

    void on_node_added(engine::Node* node);
    void on_physics_step(double delta);
    bool find_span(std::pair<float, float>& span);
    void fall_asleep(Entry e, float x);
    void wake(Entry& e);
    // Wakes the sleepers of [first, last) of _asleep into _awake (forgetting those gone), then
    // drops them from _asleep.
    void wake_range(size_t first, size_t last);
    void catch_up_strips(engine::Node& root, double seconds);
    SleptTime slept_since(const Entry& e) const;
    void forget_old_steps();

    std::vector<Entry> _awake;                      // looked at in turn
    std::vector<Entry> _asleep;                     // by the x where each fell asleep, west to east
    std::unordered_set<engine::ObjectId> _watched;  // the ids of both lists' nodes
    ClassMemo<bool> _strip_classes;                 // which classes of node are animated strips
    std::vector<Run> _steps;                        // the deltas of the steps since the oldest sleeper fell asleep
    uint64_t _step_count = 0;                       // physics steps in which the mission's things ran
    double _frame_clock = 0.0;                      // s of frame steps in which they ran
    size_t _turn = 0;                               // where the round of awake checks goes on
    engine::ObjectId _hero_id = 0;                  // the first of "player" at the last step
    engine::Node2D* _hero = nullptr;                // the same as a 2D node, or null
    bool _enabled = true;
    std::pair<float, float> _span{1.0f, 0.0f};
};
