#pragma once
// AutopilotCommentary: the play bot's running commentary and its summary of a won mission, the
// "[autoplay]" lines it prints as it hears the bus, and the counts the summary reports. It
// listens while its bot is in the tree; the bot tells it where the hero is and how long it has
// played, and hears from it when the warden starts its dash.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class Object;
}
class Events;
class Player;

class AutopilotCommentary {
public:
    static constexpr int TILE = 16;  // px per column in the lines
    static constexpr int WARDEN_DASH_PHASE = 3;

    struct Hooks {
        std::function<const Player*()> hero;
        std::function<float()> elapsed;              // s the bot has played
        std::function<void(float x)> warden_dashes;  // the warden's dash starts from x (px)
    };

    AutopilotCommentary() = default;
    ~AutopilotCommentary() { stop(); }
    AutopilotCommentary(const AutopilotCommentary&) = delete;
    AutopilotCommentary& operator=(const AutopilotCommentary&) = delete;

    // Starts listening to the bus, the listeners bound to `owner`; the counts start again.
    void start(const engine::Object* owner, Hooks hooks);
    void stop();
    // Columns in the lines are x / 16, cut toward zero.
    static int col_of(float x) { return static_cast<int>(x / static_cast<float>(TILE)); }

private:
    void print_summary() const;

    Hooks _hooks;
    int _score = 0;
    int _best_chain = 0;
    int _largest_column = 0;
    int _trampled = 0;
    int _mauled = 0;
    int _flags = 0;
    int _pickups = 0;
    int _captives = 0;
    Events* _bus = nullptr;                         // the bus its listeners are on
    std::vector<std::function<void()>> _listeners;  // each stops one listener
};
