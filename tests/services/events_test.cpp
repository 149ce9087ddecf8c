/*
 * Tests the Events bus through its public calls: which events it declares and with which argument
 * types, how listeners are connected and called, which bus is the installed one, and what start
 * does with its settings. A table pairs event names with typed checks and is compared with the bus
 * in both directions, so the two have to change together. The startup tests run against a
 * temporary data folder and hand start recording callbacks, then compare what was recorded. Most
 * tests build a bus of their own, so listeners do not carry over from one to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "services/events.hpp"

using engine::Vector2;
using Id = Events::Id;
using Record = Events::Record;

namespace {

using Check = bool (*)(const Events&, const char*);

// Turns a list of argument types into a plain function of one fixed signature, so rows with
// different types fit in one array. The types are compiled into the instantiation: carries<int,
// Id, Vector2> looks the name up with exactly those three, and a null result fails the row.
template <typename... Args>
bool carries(const Events& events, const char* name) {
    return events.find<Args...>(name) != nullptr;
}

// One table row. The function pointer holds the argument types, which a run-time field could not
// store directly.
struct Declared {
    const char* name;
    Check carries_its_arguments;
};

// Every event the game announces, with the argument types listeners connect with by name.
const Declared DECLARED[] = {
    {"enemy_killed_by", carries<int, Id, Vector2>},
    {"enemy_killed", carries<int>},
    {"enemy_slain", carries<Id, Id, Vector2>},
    {"seal_blocked", carries<Vector2>},
    {"seal_broken", carries<Vector2>},
    {"beam_telegraphed", carries<Vector2, Vector2>},
    {"beam_fired", carries<Vector2, Vector2>},
    {"hollowed_freed", carries<Vector2>},
    {"hollowed_joined", carries<Vector2>},
    {"ambush_incoming", carries<Vector2, Vector2>},
    {"player_hit", carries<Id, Vector2>},
    {"player_died", carries<>},
    {"promoted", carries<std::string, Id, std::string>},
    {"column_changed", carries<int>},
    {"weapon_changed", carries<Id, int>},
    {"shield_changed", carries<int>},
    {"shield_absorbed", carries<Vector2>},
    {"grenades_changed", carries<int>},
    {"pot_thrown", carries<Vector2>},
    {"pickup_collected", carries<Id, Vector2>},
    {"aim_changed", carries<Vector2>},
    {"melee_swung", carries<Vector2, int>},
    {"melee_arc", carries<Id, int, Vector2, int>},
    {"explosion_spawned", carries<Vector2, float>},
    {"naphtha_ignited", carries<Vector2>},
    {"chariot_mounted", carries<Vector2>},
    {"chariot_wrecked", carries<Vector2, int>},
    {"chariot_trample_kill", carries<Vector2>},
    {"amphora_broken", carries<Vector2>},
    {"banner_torn", carries<Vector2>},
    {"secret_found", carries<Vector2>},
    {"column_telegraphed", carries<Vector2>},
    {"column_fell", carries<Vector2>},
    {"water_entered", carries<Vector2>},
    {"water_exited", carries<Vector2>},
    {"checkpoint_reached", carries<Vector2>},
    {"flag_raised", carries<Vector2>},
    {"score_awarded", carries<int, Vector2>},
    {"ambient_state", carries<Id>},
    {"beat_restored", carries<int, int, Vector2>},
    {"ledger_unlocked", carries<>},
    {"arena_started", carries<int>},
    {"arena_progress", carries<int>},
    {"arena_cleared", carries<>},
    {"muster_started", carries<Vector2>},
    {"muster_cue_finished", carries<>},
    {"muster_ended", carries<>},
    {"score_changed", carries<int>},
    {"combo_changed", carries<int, int>},
    {"style_bonus", carries<Id, int, Vector2>},
    {"captive_freed", carries<Vector2>},
    {"captive_type", carries<Id, Vector2>},
    {"civilian_freed", carries<Id, Vector2>},
    {"civilian_performed", carries<Id, Vector2>},
    {"all_civilians_freed", carries<int>},
    {"shepherd_freed", carries<Vector2>},
    {"shepherd_summoned", carries<Id, Vector2>},
    {"shepherd_kill", carries<Vector2>},
    {"shepherd_departed", carries<Vector2>},
    {"zhiyan_freed", carries<Vector2>},
    {"zhiyan_summoned", carries<Id, Vector2>},
    {"zhiyan_kill", carries<Vector2>},
    {"zhiyan_departed", carries<Vector2>},
    {"zhiyan_roared", carries<Vector2>},
    {"warden_spawned", carries<Vector2>},
    {"boss_spawned", carries<Id, Vector2>},
    {"warden_phase", carries<int, Vector2>},
    {"warden_damaged", carries<int, int>},
    {"warden_died", carries<Vector2>},
    {"nista_dar_jamb_fallen", carries<Id, Vector2>},
    {"slowmo_started", carries<float>},
    {"slowmo_ended", carries<>},
    {"mission_stats", carries<Record>},
    {"mission_won", carries<>},
    {"node_cleared", carries<std::string, bool>},
    {"darics_awarded", carries<int, Record>},
    {"upgrade_bought", carries<std::string, std::string>},
    {"perk_unlocked", carries<std::string>},
    {"khalat_dropped", carries<std::string, std::string>},
    {"freed_recorded", carries<std::string>},
    {"save_written", carries<std::string>},
    {"save_failed", carries<std::string, int>},
};

}  // namespace

TEST(Events, DeclaresEveryEventWithItsArguments) {
    Events events;
    std::set<std::string> names;
    for (const Declared& row : DECLARED) {
        SCOPED_TRACE(row.name);
        // Checked apart from the argument types, so a failure tells an unknown name from a known
        // name with other types.
        EXPECT_TRUE(events.has_event(row.name));
        EXPECT_TRUE(row.carries_its_arguments(events, row.name));
        names.insert(row.name);
    }
    // The set folds equal names together, so a row entered twice leaves it smaller than the array.
    EXPECT_EQ(names.size(), std::size(DECLARED));  // no row twice
    // A new event on the bus needs its row in the table too, or this count and the set comparison
    // below fail.
    EXPECT_EQ(static_cast<int>(names.size()), Events::EVENT_COUNT);
    const std::vector<std::string> declared = events.event_names();
    // Both sides are sets, so the order in which the bus lists its names does not matter.
    EXPECT_EQ(std::set<std::string>(declared.begin(), declared.end()), names);  // and nothing else
}

TEST(Events, ConnectByNameOnlyForDeclaredEvents) {
    Events events;
    struct Row {
        const char* name;
        bool declared;
    };
    // The sound conductor's fourteen names: the bus declares eleven.
    const Row rows[] = {
        {"warden_spawned", true},    {"warden_died", true},        {"warden_phase", true},
        {"ledger_unlocked", true},   {"checkpoint_reached", true}, {"platform_started", false},
        {"platform_stopped", false}, {"combo_changed", true},      {"captive_freed", true},
        {"ambient_state", true},     {"style_bonus", true},        {"slowmo_started", true},
        {"slowmo_ended", true},      {"zone_changed", false},      {"muster_started", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(events.has_event(r.name), r.declared);
    }
    // Both listeners write to this one counter, so it has to outlive the emit below.
    int heard = 0;
    // An undeclared name is refused with a false result, not created on demand.
    EXPECT_FALSE(events.connect_by_name<>("zone_changed", nullptr, std::function<void()>([&] { ++heard; })));
    EXPECT_TRUE(events.connect_by_name<Vector2>("muster_started", nullptr,
                                                std::function<void(Vector2)>([&](Vector2 c) { heard += int(c.x); })));
    // Emitted through the member, not the name, which shows that the connection by name reached
    // this same event. With x = 7 the sum is 7 after one call; two calls would give 14, and none
    // would leave 0.
    events.muster_started.emit({7, 0});
    EXPECT_EQ(heard, 7);
}

TEST(Events, ConnectByNameWithWrongArgumentsWarnsAndAddsNothing) {
    Events events;
    // Has to exist before the connect call, since the warning is logged during it.
    engine::LogCapture log;
    EXPECT_FALSE(events.connect_by_name<int>("muster_started", nullptr, std::function<void(int)>([](int) {})));
    EXPECT_TRUE(log.contains("Events: 'muster_started' carries other arguments; the listener is not added."));
    // The refusal has to leave the event's listener list untouched, besides returning false.
    EXPECT_EQ(events.muster_started.listener_count(), 0u);
}

TEST(Events, EventsNobodyHearsCanBeAnnounced) {
    Events events;
    events.melee_arc.emit("sagaris_2", 2, {1, 2}, -1);
    events.boss_spawned.emit("nista_dar", {});
    events.zhiyan_roared.emit({});
    events.node_cleared.emit("n05", true);
    events.darics_awarded.emit(120, Record{{"mission", 100}, {"milestone", 20}});
    // There is no value to compare: the test passes by getting through each emit with no listener
    // connected.
    SUCCEED();
}

TEST(Events, ListenersHearInOrderAndEndWithTheirOwner) {
    Events events;
    std::vector<std::string> heard;
    // A scene's listeners, as the runner's results screen and feat tracker connect them.
    auto scene = std::make_unique<engine::Node>("mission");
    // The scene node is passed as the owner, and the listener ends when that node is destroyed.
    events.mission_stats.connect(scene.get(),
                                 [&](const Record& tally) { heard.push_back("stats " + tally["kills"].dump()); });
    events.mission_won.connect(scene.get(), [&] { heard.push_back("won 1"); });
    // Connected without an owner, so destroying the scene does not remove it.
    events.mission_won.connect([&] { heard.push_back("won process"); });
    events.mission_stats.emit(Record{{"kills", 12}});
    events.mission_won.emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"stats 12", "won 1", "won process"}));

    // The scene reloads: the old listeners are gone, the new scene's are each called once.
    scene = std::make_unique<engine::Node>("mission");
    // Joins behind the ownerless listener, which kept its place, so "won process" is now heard
    // before "won 2".
    events.mission_won.connect(scene.get(), [&] { heard.push_back("won 2"); });
    // Drops the first round's entries, so the comparison below sees this one emission alone.
    heard.clear();
    events.mission_won.emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"won process", "won 2"}));
}

TEST(Events, InstanceIsTheInstalledBus) {
    // Holds only while no other bus is installed in the process, so a test that installs one must
    // also take it down.
    EXPECT_EQ(Events::instance(), nullptr);
    {
        ScopedService<Events> events;
        EXPECT_EQ(Events::instance(), events.get());
        {
            ScopedService<Events> inner;
            EXPECT_EQ(Events::instance(), inner.get());
        }
        // The end of the inner scope brings the outer bus back; it does not clear the instance to
        // null.
        EXPECT_EQ(Events::instance(), events.get());
    }
    EXPECT_EQ(Events::instance(), nullptr);
}

namespace {

// What start passed to its callbacks, each list in call order.
struct StartupRun {
    std::vector<std::string> added;
    std::vector<std::string> locales;
};

// Runs start once on a fresh bus and returns what the callbacks received. The callbacks write into
// the local run by reference, so they are good only within this call.
StartupRun start_bus(const std::string& data_dir, std::vector<std::string> args, bool debug) {
    StartupRun run;
    Events::Startup startup;
    startup.data_dir = data_dir;
    startup.user_args = std::move(args);
    startup.debug_build = debug;
    startup.add_catalogue = [&](const std::string& path) {
        // Keeps the file name alone, so expected values need not include the temporary folder's
        // path.
        run.added.push_back(std::filesystem::path(path).filename().string());
        // Each catalogue is reported as added, so these tests do not cover a refusal.
        return true;
    };
    startup.set_locale = [&](const std::string& locale) { run.locales.push_back(locale); };
    Events events;
    events.start(startup);
    return run;
}

// A packaged data folder holding the named gameplay catalogues.
struct DataDir {
    std::filesystem::path root;
    explicit DataDir(std::vector<std::string> catalogues) {
        // Counts the folders made by this process. Together with the process id it keeps names
        // apart, both between tests and between test processes running at once: the first ends in
        // _0, the next in _1.
        static int made = 0;
        root = std::filesystem::temp_directory_path() /
            ("immortals_events_" + std::to_string(::getpid()) + "_" + std::to_string(made++));
        // Comes before the writes because ofstream does not create missing folders. It also gives
        // an empty list a real, empty i18n folder.
        std::filesystem::create_directories(root / "assets/i18n");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // start looks for it.
        for (const auto& name : catalogues) std::ofstream(root / "assets/i18n" / name) << "msgid \"\"\nmsgstr \"\"\n";
    }
    ~DataDir() { std::filesystem::remove_all(root); }
};

}  // namespace

TEST(Events, StartAddsTheGameplayCataloguesThatExistEnglishFirst) {
    struct Row {
        const char* name;
        std::vector<std::string> present;
        std::vector<std::string> added;
    };
    // The "both" row creates the Persian file first yet expects the English one first, so the
    // order has to come from start and not from the order of creation.
    const Row rows[] = {
        {"both", {"gameplay.fa", "gameplay.en"}, {"gameplay.en", "gameplay.fa"}},
        {"only persian", {"gameplay.fa"}, {"gameplay.fa"}},
        {"none", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DataDir dir(r.present);
        engine::LogCapture log;
        EXPECT_EQ(start_bus(dir.root.string(), {}, true).added, r.added);
        EXPECT_TRUE(log.lines().empty());  // missing catalogues are skipped without a message
    }
}

TEST(Events, LocaleArgumentActsOnlyInDebugBuilds) {
    DataDir dir({});
    // An unrelated argument sits between two locales: it has to be passed over without ending the
    // scan, and both locales are applied in the order given, "fa" then "en".
    const std::vector<std::string> args = {"--locale=fa", "--qa-map", "--locale=en"};
    EXPECT_EQ(start_bus(dir.root.string(), args, true).locales, (std::vector<std::string>{"fa", "en"}));
    // The same arguments with only the debug flag changed, so the flag alone accounts for the
    // empty list.
    EXPECT_TRUE(start_bus(dir.root.string(), args, false).locales.empty());
}

TEST(Events, StartsWithoutTranslationHooks) {
    Events events;
    // A default Startup sets neither callback, and start has to get through without them; the
    // lookup afterwards shows that the bus still answers.
    events.start(Events::Startup{});
    EXPECT_TRUE(events.has_event("mission_won"));
}
