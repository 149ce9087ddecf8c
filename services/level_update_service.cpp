/*
 * Runs content checks through one child updater and queues callers' callbacks until its
 * check_finished signal releases them.
 */
#include "services/level_update_service.hpp"

#include <memory>
#include <utility>

#include "src/campaign/campaign_data.hpp"

LevelUpdateService::LevelUpdateService() : engine::Node("LevelUpdateService") {
    LevelUpdater* updater = add_child(std::make_unique<LevelUpdater>());
    _updater = updater;
    updater->check_finished.connect(
        this, [this](const std::vector<std::string>&, const std::vector<std::string>&) { on_check_finished(); });
    // The next use of the campaign graph reads the copy just mounted.
    updater->campaign_mounted.connect(this, [] { CampaignData::invalidate_cache(); });
}

void LevelUpdateService::check_now(const std::string& base_url) {
    LevelUpdater* u = updater();
    if (!u || u->is_busy()) return;
    _started = true;
    // Cleared before the call, so a check that ends inside it leaves the flag set.
    _finished = false;
    u->check_for_updates(base_url);
}

void LevelUpdateService::check_once(std::function<void()> done, const std::string& base_url) {
    if (_started && _finished) return done();
    if (!_started) check_now(base_url);
    LevelUpdater* u = updater();
    // A check can end inside check_now; a callback queued after that would miss its signal.
    if (_finished || !u || !u->is_busy()) return done();
    _waiting.push_back(std::move(done));
}

void LevelUpdateService::on_check_finished() {
    _finished = true;
    // Taken out first, so a callback that calls check_once cannot change the list being walked.
    std::vector<std::function<void()>> waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& done : waiting) done();
}
