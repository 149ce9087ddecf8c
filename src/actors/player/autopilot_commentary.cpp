/*
 * Turns the mission's events into log lines and running totals for the bot. start subscribes to
 * the event bus and clears the totals, the listeners log or count as events arrive, and the win
 * prints the summary from what they gathered. The hooks supply the hero and the clock, and carry
 * one event back to the bot: the warden's dash. Every subscription leaves an undo step in
 * _listeners, which stop runs, so start and stop can be repeated in pairs.
 */
#include "src/actors/player/autopilot_commentary.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/player/player.hpp"

using engine::Log;
using engine::strfmt;
using engine::Vector2;

namespace {

// Adds a listener bound to `owner` and remembers how to stop it.
template <typename... Args, typename Fn>
void listen_to(engine::Signal<Args...>& event, const engine::Object* owner, std::vector<std::function<void()>>& stops,
               Fn fn) {
    // Wrapping the callable in a std::function with the signal's own argument types lets plain
    // lambdas be passed by the callers.
    const engine::Connection c = event.connect(owner, std::function<void(Args...)>(std::move(fn)));
    // The signal is captured by reference and the connection by value, so this undo step may run
    // only while the signal's owner still exists; stop checks that.
    stops.push_back([&event, c] { event.disconnect(c); });
}

}  // namespace

// Stopping first keeps a second start from subscribing twice and counting each event double.
// Without a bus the totals are still reset, but nothing is logged or counted.
void AutopilotCommentary::start(const engine::Object* owner, Hooks hooks) {
    stop();
    _hooks = std::move(hooks);
    _score = _best_chain = _trampled = _mauled = _flags = _pickups = _captives = 0;
    // The column a mission starts with, so a win without a fall says how many stood ready.
    _largest_column = GameState::COLUMN_SIZE;
    Events* bus = Events::instance();
    if (!bus) return;
    // Kept so stop can tell whether the bus it subscribed to is still the current one.
    _bus = bus;
    auto& s = _listeners;
    listen_to(bus->arena_started, owner, s,
              [](int total) { Log::info(strfmt("[autoplay] arena engaged, %d hostiles", total)); });
    listen_to(bus->arena_cleared, owner, s, [] { Log::info("[autoplay] arena cleared"); });
    listen_to(bus->checkpoint_reached, owner, s,
              [](Vector2 at) { Log::info(strfmt("[autoplay] Chapar Station banked at col %d", col_of(at.x))); });
    listen_to(bus->warden_spawned, owner, s,
              [](Vector2 at) { Log::info(strfmt("[autoplay] Warden of the Ledger at col %d", col_of(at.x))); });
    // Logs nothing itself: it passes on the x of one particular phase and ignores the others, as
    // it does when no hook was given.
    listen_to(bus->warden_phase, owner, s, [this](int phase, Vector2 at) {
        if (phase == WARDEN_DASH_PHASE && _hooks.warden_dashes) _hooks.warden_dashes(at.x);
    });
    listen_to(bus->warden_died, owner, s,
              [this](Vector2) { Log::info(strfmt("[autoplay] Warden down at %.1fs", _hooks.elapsed())); });
    listen_to(bus->ledger_unlocked, owner, s, [] { Log::info("[autoplay] ledger unsealed"); });
    // The hero may be gone by now, in which case the line shows x=0 and an empty killer.
    listen_to(bus->player_died, owner, s, [this] {
        const Player* hero = _hooks.hero();
        const int x = hero ? static_cast<int>(hero->global_position().x) : 0;
        Log::info(strfmt("[autoplay] Immortal down at x=%d t=%.1fs — %s", x, _hooks.elapsed(),
                         hero ? hero->last_killer() : std::string()));
    });
    listen_to(bus->chariot_mounted, owner, s,
              [](Vector2 at) { Log::info(strfmt("[autoplay] mounted the chariot at col %d", col_of(at.x))); });
    // _trampled is not reset between chariots: after 3 kills with the first and 2 with the second,
    // the second wreck reports 5.
    listen_to(bus->chariot_wrecked, owner, s, [this](Vector2 at, int hits) {
        Log::info(
            strfmt("[autoplay] chariot wrecked at col %d after %d hits, %d trampled", col_of(at.x), hits, _trampled));
    });
    listen_to(bus->chariot_trample_kill, owner, s, [this](Vector2) { ++_trampled; });
    listen_to(bus->ambush_incoming, owner, s, [](Vector2 side, Vector2 den) {
        Log::info(
            strfmt("[autoplay] AMBUSH INCOMING from the %s at col %d", side.x < 0.0f ? "west" : "east", col_of(den.x)));
    });
    listen_to(bus->flag_raised, owner, s, [this](Vector2 at) {
        ++_flags;
        Log::info(strfmt("[autoplay] LION AND SUN up at col %d", col_of(at.x)));
    });
    listen_to(bus->shepherd_summoned, owner, s, [](const std::string& source, Vector2 at) {
        Log::info(strfmt("[autoplay] Shirdel is loose (%s) at col %d", source, col_of(at.x)));
    });
    // Like the trampled count, this runs over the whole mission, so each departure line gives the
    // total so far.
    listen_to(bus->shepherd_kill, owner, s, [this](Vector2) { ++_mauled; });
    listen_to(bus->shepherd_departed, owner, s,
              [this](Vector2) { Log::info(strfmt("[autoplay] Shirdel ran off — %d mauled", _mauled)); });
    listen_to(bus->muster_started, owner, s, [](Vector2 centre) {
        Log::info(strfmt("[autoplay] MUSTER — the reckoning call at col %d", col_of(centre.x)));
    });
    listen_to(bus->muster_ended, owner, s,
              [this] { Log::info(strfmt("[autoplay] muster survived at %.1fs", _hooks.elapsed())); });
    listen_to(bus->captive_freed, owner, s, [this](Vector2 at) {
        ++_captives;
        Log::info(strfmt("[autoplay] captive freed at col %d", col_of(at.x)));
    });
    listen_to(bus->pickup_collected, owner, s, [this](const std::string&, Vector2) { ++_pickups; });
    // Those remaining plus those fallen give the column's full size: 8 left after 2 deaths is 10.
    // Keeping the maximum means losses do not shrink it while reinforcements raise it.
    listen_to(bus->column_changed, owner, s, [this](int remaining) {
        const GameState* gs = GameState::instance();
        _largest_column = std::max(_largest_column, remaining + (gs ? gs->deaths() : 0));
    });
    // The event carries the new total, so it replaces the old score instead of being added.
    listen_to(bus->score_changed, owner, s, [this](int total) { _score = total; });
    listen_to(bus->combo_changed, owner, s, [this](int count, int) { _best_chain = std::max(_best_chain, count); });
    listen_to(bus->mission_won, owner, s, [this] { print_summary(); });
}

void AutopilotCommentary::stop() {
    // The bus may have gone before a bot that outlived its tree (tests tear down in any order).
    if (_bus && _bus == Events::instance())
        for (auto& stop : _listeners) stop();
    // Cleared even when the bus has gone: the undo steps then refer to signals that no longer
    // exist and must not be run later.
    _listeners.clear();
    _bus = nullptr;
}

// Taking the larger of column and deaths keeps the line from reading like "12 of 10". Without a
// GameState the deaths show as 0. The three pieces are joined first, so they come out as one log
// line.
void AutopilotCommentary::print_summary() const {
    const GameState* gs = GameState::instance();
    const int deaths = gs ? gs->deaths() : 0;
    Log::info(strfmt("[autoplay] MISSION WON at %.1fs — %d of %d Immortals spent, ", _hooks.elapsed(), deaths,
                     std::max(_largest_column, deaths)) +
              strfmt("%d powerups, %d captives, %d trampled, %d mauled, %d flags, ", _pickups, _captives, _trampled,
                     _mauled, _flags) +
              strfmt("%d points, best chain %d", _score, _best_chain));
}
