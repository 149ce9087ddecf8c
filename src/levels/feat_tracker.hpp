#pragma once
// FeatTracker: counts, during one mission, the deeds behind the lifetime feats (sealbearers
// slain, sagaris kills, fire chains, pots, promotions, checkpoints, secrets, the jail sweep and
// a muster survived). Its counts join the mission tally; on the win it banks six of them into
// the lifetime feats once. A reloaded mission starts a fresh tracker, so a lost one banks nothing.
#include <cstdint>
#include <string>

#include "engine/core/node.hpp"
#include "engine/io/json.hpp"

class FeatTracker : public engine::Node {
public:
    static constexpr uint64_t MULTIKILL_WINDOW_MS = 500;  // real time between two fire kills of a chain

    FeatTracker();

    void set_secrets_total(int total) { _secrets_total = total; }
    bool every_secret() const { return _secrets_total > 0 && _secrets_found >= _secrets_total; }
    // The tracker's part of the mission tally (eleven keys).
    engine::JsonValue stats() const;
    // Banks the six lifetime feats, at most once.
    void bank();

    // Handlers (connected to the bus when the tracker enters the tree).
    void on_enemy_slain(const std::string& archetype, const std::string& kind);

protected:
    void _enter_tree() override;

private:
    void connect_events();

    int _sealbearer_kills = 0;
    int _sagaris_kills = 0;
    int _naphtha_multikills = 0;
    int _pots_spent = 0;
    int _promotions = 0;
    int _checkpoints = 0;
    bool _jail_sweep = false;
    bool _muster_survival = false;
    bool _muster_ran = false;
    bool _muster_live = false;
    int _muster_deaths = 0;
    int _secrets_total = -1;
    int _secrets_found = 0;
    int _fire_chain = 0;
    int64_t _last_fire_ms = -5000;
    bool _banked = false;
    bool _connected = false;
};
