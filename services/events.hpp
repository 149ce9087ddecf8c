#pragma once
// Events: the game's one event bus. Gameplay code announces what happened (an enemy died, a
// flag rose, the column shrank) and never knows who listens; effects, sound, the HUD, the
// results screen, the score keeper, the feat tracker, the allies, the play bot and the mission
// runner listen. A global service for the whole process (Events::instance()).
//
// Every event is a public engine::Signal with typed arguments:
// - emit(...) calls every listener at once, in the order they connected, and returns after the
//   last; nothing waits, and an event nobody hears costs nothing.
// - connect(owner, fn) binds the listener to its owner node: when the node is freed (a mission
//   scene ending or reloading) its listening ends with it.
// - By name: has_event(name) answers whether the bus declares an event of that name, and
//   connect_by_name<Args...>(name, owner, fn) adds a listener only when it does.
//
// Argument kinds: integer `int`, real `float`, truth `bool`, id and text `std::string`,
// position and direction `engine::Vector2` (pixels, y down), record `Events::Record`.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/io/json.hpp"
#include "services/service_slot.hpp"

class Events {
public:
    using Vector2 = engine::Vector2;
    using Id = std::string;            // a short lower-case identifier: `naphtha`, `gold_wind`, a hit kind
    using Text = std::string;          // a translation key, a node, perk, robe or civilian id
    using Record = engine::JsonValue;  // key/value fields named by the announcer (the mission tally)
    template <typename... Args>
    using Event = engine::Signal<Args...>;

    // What start-up needs from the rest of the program. The translation hooks are the seam to
    // the text module; left empty, no catalogue is loaded and the locale is left alone.
    struct Startup {
        std::string data_dir;                // packaged data root (holds assets/i18n)
        std::vector<std::string> user_args;  // the user part of the command line
        bool debug_build = false;
        // Adds one catalogue file to the translation service; false when missing or unreadable.
        std::function<bool(const std::string& path)> add_catalogue;
        std::function<void(const std::string& locale)> set_locale;
    };

    // The gameplay catalogues, relative to the packaged data root, in the order they load.
    static constexpr const char* GAMEPLAY_CATALOGUES[] = {
        "assets/i18n/gameplay.en",
        "assets/i18n/gameplay.fa",
    };
    static constexpr std::string_view LOCALE_ARG = "--locale=";
    static constexpr int EVENT_COUNT = 82;

    // Declares every event; loads nothing (see start()).
    Events();
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // The installed bus; null before start-up and in tests that installed none.
    static Events* instance() { return ServiceSlot<Events>::get(); }

    // Once, when the global service is created: adds "gameplay.en" then "gameplay.fa" (a
    // missing or unreadable one is skipped without a message), then, in a debug build only,
    // sets the locale from every "--locale=" argument in order (the last one wins).
    void start(const Startup& startup);

    bool has_event(std::string_view name) const { return _registry.has(name); }
    std::vector<std::string> event_names() const { return _registry.names(); }
    // The event of this name when it carries exactly these argument types, else null.
    template <typename... Args>
    Event<Args...>* find(std::string_view name) const {
        return _registry.template find<Args...>(name);
    }
    // Adds `fn` to the named event, bound to `owner` (may be null), when the bus declares it;
    // false (nothing added) for an undeclared name. A declared name asked for with other
    // argument types is a programmer error: one warning naming it, nothing added.
    template <typename... Args>
    bool connect_by_name(std::string_view name, const engine::Object* owner,
                         std::type_identity_t<std::function<void(Args...)>> fn) {
        if (!has_event(name)) return false;
        Event<Args...>* event = find<Args...>(name);
        if (!event) {
            engine::Log::warn(
                engine::strfmt("Events: '%s' carries other arguments; the listener is not added.", std::string(name)));
            return false;
        }
        event->connect(owner, std::move(fn));
        return true;
    }

    // Kills and enemies. An enemy's death is always enemy_killed_by, enemy_killed, enemy_slain.
    Event<int, Id, Vector2> enemy_killed_by;  // points, kill kind (the blow's hit kind), where
    Event<int> enemy_killed;                  // points: the mission's kill count
    Event<Id, Id, Vector2> enemy_slain;       // archetype, kill kind, where: for feats
    Event<Vector2> seal_blocked;
    Event<Vector2> seal_broken;
    Event<Vector2, Vector2> beam_telegraphed;  // from, to
    Event<Vector2, Vector2> beam_fired;        // from, to
    Event<Vector2> hollowed_freed;
    Event<Vector2> hollowed_joined;
    Event<Vector2, Vector2> ambush_incoming;  // side the pack comes from (unit step on x), den

    // The player and the column.
    Event<Id, Vector2> player_hit;  // source's death tag, direction source -> hero
    Event<> player_died;
    Event<Text, Id, Text> promoted;  // name key, passive, passive's text key
    Event<int> column_changed;       // members left; 0: the column is spent

    // Weapons and loadout.
    Event<Id, int> weapon_changed;  // Loadout kind, ammo (-1: the endless bow)
    Event<int> shield_changed;      // charges
    Event<Vector2> shield_absorbed;
    Event<int> grenades_changed;  // pots carried
    Event<Vector2> pot_thrown;
    Event<Id, Vector2> pickup_collected;      // Loadout kind, where
    Event<Vector2> aim_changed;               // direction
    Event<Vector2, int> melee_swung;          // where, facing (1 right, -1 left)
    Event<Id, int, Vector2, int> melee_arc;   // strike's tag, chain step, where, facing
    Event<Vector2, float> explosion_spawned;  // where, power (1.0 pot, 1.4 cascade, 1.6 chariot)
    Event<Vector2> naphtha_ignited;

    // The chariot.
    Event<Vector2> chariot_mounted;
    Event<Vector2, int> chariot_wrecked;  // where, hits taken
    Event<Vector2> chariot_trample_kill;

    // Props and the world.
    Event<Vector2> amphora_broken;
    Event<Vector2> banner_torn;
    Event<Vector2> secret_found;
    Event<Vector2> column_telegraphed;
    Event<Vector2> column_fell;    // on the ground line
    Event<Vector2> water_entered;  // the hero's position
    Event<Vector2> water_exited;
    Event<Vector2> checkpoint_reached;
    Event<Vector2> flag_raised;
    Event<int, Vector2> score_awarded;       // points, where
    Event<Id> ambient_state;                 // `gold_wind` west of the seam, `cold_ash` at or east
    Event<int, int, Vector2> beat_restored;  // from column, to column, where
    Event<> ledger_unlocked;

    // Arenas and the muster.
    Event<int> arena_started;   // enemies in the arena
    Event<int> arena_progress;  // enemies left
    Event<> arena_cleared;
    Event<Vector2> muster_started;  // centre
    Event<> muster_cue_finished;
    Event<> muster_ended;

    // Score.
    Event<int> score_changed;             // total
    Event<int, int> combo_changed;        // count, multiplier (0, 1 when the chain closed)
    Event<Id, int, Vector2> style_bonus;  // `sagaris` or `airborne`, points, where

    // Captives, civilians and allies.
    Event<Vector2> captive_freed;
    Event<Id, Vector2> captive_type;  // a civilian kind or `shepherd`, where
    Event<Id, Vector2> civilian_freed;
    Event<Id, Vector2> civilian_performed;
    Event<int> all_civilians_freed;  // count
    Event<Vector2> shepherd_freed;
    Event<Id, Vector2> shepherd_summoned;  // `rescue` or `whistle`, where
    Event<Vector2> shepherd_kill;
    Event<Vector2> shepherd_departed;
    Event<Vector2> zhiyan_freed;
    Event<Id, Vector2> zhiyan_summoned;  // `relief`, where
    Event<Vector2> zhiyan_kill;
    Event<Vector2> zhiyan_departed;
    Event<Vector2> zhiyan_roared;

    // Bosses.
    Event<Vector2> warden_spawned;
    Event<Id, Vector2> boss_spawned;           // `warden` or `nista_dar`, where
    Event<int, Vector2> warden_phase;          // phase number, where
    Event<int, int> warden_damaged;            // hit points, most hit points
    Event<Vector2> warden_died;                // the shrine boss, warden or gate boss
    Event<Id, Vector2> nista_dar_jamb_fallen;  // `west` or `east`, where
    Event<float> slowmo_started;               // duration, seconds of real time
    Event<> slowmo_ended;

    // The mission's end: mission_stats always just before mission_won.
    Event<Record> mission_stats;  // the mission tally
    Event<> mission_won;

    // Progress, announced by the settlement and the progression rules.
    Event<Text, bool> node_cleared;     // node id, first clear
    Event<int, Record> darics_awarded;  // amount, breakdown
    Event<Text, Text> upgrade_bought;   // hero id, node id
    Event<Text> perk_unlocked;          // perk id
    Event<Text, Text> khalat_dropped;   // drop id, rarity
    Event<Text> freed_recorded;         // civilian id

    // The player's files: whether a write of the save or the options reached the disk. The
    // one that failed is still pending in memory and is tried again later.
    Event<Text> save_written;      // file name: "save.json", "settings.cfg"
    Event<Text, int> save_failed;  // file name, the system's error number

private:
    engine::SignalRegistry _registry;
};
