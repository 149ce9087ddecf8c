#pragma once
// LevelUpdateService: the global service of content updates. It owns the one LevelUpdater
// (its child "LevelUpdater"), through which the title listens to check_finished, and
// remembers whether a check was started and whether the last one started has finished, so
// that the title's Start can wait for a check the player began. It sends nothing until the
// player asks from the title's update plate.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "services/service_slot.hpp"
#include "src/net/level_updater.hpp"

class LevelUpdateService : public engine::Node {
public:
    LevelUpdateService();

    static LevelUpdateService* instance() { return ServiceSlot<LevelUpdateService>::get(); }

    // The updater, or null once it has gone.
    LevelUpdater* updater() const { return _updater.get(); }

    // Starts a check without waiting for it; nothing happens without an updater or while it
    // is busy.
    void check_now(const std::string& base_url = "");
    // Calls `done` once the content check is over: at once when a check has finished since
    // the last start; otherwise, starting one through check_now when none was started, from
    // the updater's check_finished (or at once when no check runs after all).
    void check_once(std::function<void()> done, const std::string& base_url = "");

    bool check_started() const { return _started; }
    bool check_finished() const { return _finished; }

private:
    void on_check_finished();

    engine::Ref<LevelUpdater> _updater;
    bool _started = false;
    bool _finished = false;
    std::vector<std::function<void()>> _waiting;
};
