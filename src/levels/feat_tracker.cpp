/*
 * Counts a mission's feats by listening to the global events, and adds them to the saved lifetime
 * totals when the mission is won. The handlers only change counters and flags in this node; stats
 * reads them at any moment, while bank writes six of them out once. Muster and fire-chain state
 * spans several events, so those handlers depend on the order in which the events arrive.
 */
#include "src/levels/feat_tracker.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/events.hpp"
#include "services/save_service.hpp"
#include "src/actors/capabilities.hpp"
#include "src/lib/debug_args.hpp"
#include "src/meta/perks.hpp"

FeatTracker::FeatTracker() : engine::Node("FeatTracker") {}

void FeatTracker::_enter_tree() {
    // Entering the tree again must not connect a second time, or each event would count twice.
    // Without an Events instance the flag stays false and the next entry tries again.
    if (!_connected) connect_events();
}

void FeatTracker::connect_events() {
    Events* ev = Events::instance();
    if (!ev) return;
    _connected = true;
    ev->enemy_slain.connect(this, [this](const std::string& archetype, const std::string& kind, engine::Vector2) {
        on_enemy_slain(archetype, kind);
    });
    ev->pot_thrown.connect(this, [this](engine::Vector2) { ++_pots_spent; });
    ev->promoted.connect(this, [this](const std::string&, const std::string&, const std::string&) { ++_promotions; });
    ev->checkpoint_reached.connect(this, [this](engine::Vector2) { ++_checkpoints; });
    ev->secret_found.connect(this, [this](engine::Vector2) { ++_secrets_found; });
    ev->all_civilians_freed.connect(this, [this](int) { _jail_sweep = true; });
    // Deaths are counted afresh for each muster, so with several musters the survival flag tells
    // about the last one that ended.
    ev->muster_started.connect(this, [this](engine::Vector2) {
        _muster_live = true;
        _muster_ran = true;
        _muster_deaths = 0;
    });
    ev->muster_ended.connect(this, [this] {
        // An end without a start is ignored; it would otherwise pass as a survived muster with 0
        // deaths.
        if (!_muster_live) return;
        _muster_live = false;
        _muster_survival = _muster_deaths == 0;
    });
    ev->player_died.connect(this, [this] {
        if (_muster_live) ++_muster_deaths;
    });
    ev->mission_won.connect(this, [this] { bank(); });
}

void FeatTracker::on_enemy_slain(const std::string& archetype, const std::string& kind) {
    if (archetype == "sealbearer") ++_sealbearer_kills;
    if (kind == "melee") {
        // The event names only the kind of kill, so the weapon is read from the player at this
        // moment. With no player in the tree nothing is counted.
        engine::Node* hero = tree() ? tree()->first_in_group("player") : nullptr;
        if (auto* wielder = answers<MeleeWielder>(hero); wielder && wielder->melee_kind() == "sagaris")
            ++_sagaris_kills;
    }
    if (kind == "fire") {
        // Real time: slow motion and hit-stop do not stretch the chain's window.
        auto now = static_cast<int64_t>(engine::Clock::get().ticks_msec());
        // The window is measured from the previous fire kill, not from the first of the chain, so
        // a chain can outlast it. Four kills, each in time after the one before, run the chain 1,
        // 2, 3, 4 and add one multikill, at 2.
        if (now - _last_fire_ms <= static_cast<int64_t>(MULTIKILL_WINDOW_MS)) {
            ++_fire_chain;
            if (_fire_chain == 2) ++_naphtha_multikills;
        } else {
            _fire_chain = 1;
        }
        _last_fire_ms = now;
    }
}

engine::JsonValue FeatTracker::stats() const {
    return {
        {"sealbearer_kills", _sealbearer_kills},
        {"sagaris_kills", _sagaris_kills},
        {"naphtha_multikills", _naphtha_multikills},
        {"pots_spent", _pots_spent},
        {"promotions", _promotions},
        {"checkpoints_banked", _checkpoints},
        {"secrets_total", _secrets_total},
        {"every_secret", every_secret()},
        {"jail_sweep", _jail_sweep},
        {"muster_survival", _muster_survival},
        {"muster_ran", _muster_ran},
    };
}

void FeatTracker::bank() {
    // A second mission_won would add the same counts to the lifetime totals again.
    if (_banked) return;
    _banked = true;
    // These are the saved feat names, and two differ from the keys in stats: "pots_spent_lifetime"
    // and "promotions_survived".
    const std::pair<const char*, int> feats[] = {
        {"sealbearer_kills", _sealbearer_kills},     {"sagaris_kills", _sagaris_kills},
        {"naphtha_multikills", _naphtha_multikills}, {"pots_spent_lifetime", _pots_spent},
        {"promotions_survived", _promotions},        {"checkpoints_banked", _checkpoints},
    };
    const bool log = DebugArgs::has_flag("--qa-stats");
    SaveService* save = SaveService::instance();
    for (const auto& [feat, amount] : feats) {
        // A feat with a zero count is not bumped; the stored total is read so that the log line
        // can still show it.
        int64_t lifetime = save ? save->feat_progress(feat) : 0;
        if (amount > 0) lifetime = Perks::bump_feat(feat, amount);
        if (log)
            engine::Log::info(
                engine::strfmt("[feat] %s += %d -> lifetime %lld", feat, amount, static_cast<long long>(lifetime)));
    }
}
