#pragma once
// CampaignAutoplay: the tester's whole-game run of a debug build ("--autoplay=campaign"). From a
// new user folder it passes every screen as a player would, with key presses only: the notice,
// the language choice, the intro (skipped), the title's Start, the first mission (played by the
// play bot), the tally and the reveals, the campaign map (where it picks the first node again, or
// the node given with "--autoplay-node="), the muster's Embark and into the mission once more.
// With "--autoplay-onward" it keeps walking the map instead: after each won mission it picks the
// next node of the road it took (the first open one of the cleared node's links), plays it, and
// so on until the last node is cleared, when it prints "[campaign] the campaign is won". Then it
// prints each scene it reached and the saved progress (an onward run also where the road ended,
// the perk slots and the act-3 tier), and quits. A step that does not come
// within its time fails the run: a "[campaign] stuck ..." line and exit code 1.
//
// It lives beside the scenes, under the tree's root, and runs while the game is paused.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/input/keys.hpp"

class CampaignAutoplay : public engine::Node {
public:
    static constexpr std::string_view SWITCH = "--autoplay=campaign";
    static constexpr const char* REPLAY_NODE = "n01";                 // the node it picks on the map
    static constexpr std::string_view NODE_ARG = "--autoplay-node=";  // another node to pick
    static constexpr std::string_view ONWARD = "--autoplay-onward";   // walk the map to the end
    static constexpr double PRESS_EVERY = 0.4;                        // s between presses on a screen
    static constexpr double SCREEN_LIMIT = 45.0;                      // s of real play a screen may take
    static constexpr double MISSION_LIMIT = 900.0;                    // s a mission may take the bot
    static constexpr double SECOND_VISIT_HOLD = 3.0;                  // s in the mission before the run ends

    // In a debug build, when the switch is given.
    static bool requested();
    // Adds the run to the tree's root (once).
    static CampaignAutoplay* attach(engine::SceneTree& tree);

    CampaignAutoplay();

    const std::vector<std::string>& scenes() const { return _scenes; }
    const std::string& node() const { return _node; }
    // The node the onward run plays next: down the road of cleared nodes from the first one, the
    // first that is not cleared, taking the first open link at a fork not yet walked; "" once the
    // road's last node is cleared.
    static std::string next_on_road();
    bool is_done() const { return _done; }
    bool failed() const { return _failed; }
    // The closing lines: the scenes in order, then the saved progress.
    std::vector<std::string> summary() const;

protected:
    void _process(double delta) override;

private:
    void on_scene(const std::string& path);
    void act(double delta);
    void press(int scancode);
    void walk_cursor(const std::string& at);
    static std::optional<engine::Scancode> first_press_toward(const std::string& from, const std::string& to);
    void finish(bool ok, const std::string& why);

    std::string _node = REPLAY_NODE;
    std::vector<std::string> _scenes;
    std::string _path;
    double _in_scene = 0.0;  // s in the current scene
    double _since_press = 0.0;
    int _missions = 0;  // missions entered
    bool _onward = false;
    std::string _cursor_seen;  // where the map's cursor stood at the last press
    int _stalled = 0;          // presses that left the cursor where it was
    bool _done = false;
    bool _failed = false;
};
