#pragma once
// TouchGestureQa: the touch controls' scripted self-check ("--fake-touch=script"). Inside a
// running mission it replays a fixed script of finger gestures (finger 7) through the game's
// input as if a touch screen made them, checks the hero's answer after each, prints one
// "[qa-touch] PASS/FAIL" line per check and a summary, and quits the game. The touch layer adds
// it at opening. It keeps running while the game is paused and counts every frame of the loop.
//
// It assumes a hero that starts on open flat ground facing right, with at least one pot and
// room to run 80 px either way.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

class Player;

class TouchGestureQa : public engine::Node {
public:
    using Vector2 = engine::Vector2;

    static constexpr int SETTLE_FRAMES = 60;
    static constexpr int HERO_WAIT_FRAMES = 300;
    static constexpr int FINGER = 7;
    static constexpr int QUIT_FRAMES = 12;
    static constexpr float IMPACT_TOLERANCE = 16.0f;  // px, a tile

    TouchGestureQa();

    int passed() const { return _passed; }
    int failed() const { return _failed; }
    bool finished() const { return _finished; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    // One step of the script: called once a frame until it answers true (done); a step that
    // is done at once lets the next one run in the same frame.
    using Step = std::function<bool()>;

    Player* hero() const;
    std::string hero_state() const;
    void check(const std::string& tag, bool ok, const std::string& message);

    void then(Step step) { _steps.push_back(std::move(step)); }
    // From inside a running step: the steps that `build` adds run next, before the rest.
    void next(const std::function<void()>& build);
    void act(std::function<void()> fn);
    void wait(int frames);
    void wait_until(std::function<bool()> done, int most_frames);
    void press(Vector2 canvas);
    void lift(Vector2 canvas);
    void swipe(Vector2 from, Vector2 to, int steps);
    void finish();

    void build_script();
    void build_tries_g1(int tries_left);
    void build_tries_h1(int tries_left);

    std::deque<Step> _steps;
    int _passed = 0;
    int _failed = 0;
    bool _finished = false;
    engine::Ref<engine::Node> _hero;

    Vector2 _run_plant, _high_left, _aim_plant, _pot_button, _jump_button;
    int _noted_pots = 0;
    float _noted_vy = 0.0f;
    float _noted_meter = 0.0f;
    bool _float_ok = true;
    bool _arc_shown = false;
    std::optional<Vector2> _predicted;
    std::optional<Vector2> _exploded;
    engine::Connection _explosions;
};
