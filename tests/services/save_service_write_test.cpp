// Writing the save: the wait after the last change, the writes at once on application
// events, the backup rule, failures, and the QA hold.
#include "engine/core/scene_tree.hpp"
#include "services/save_fixture.hpp"

using engine::JsonValue;
using engine::Notification;
using engine::SceneTree;
using WriteWhen = SaveService::WriteWhen;

// Attaches the service to a tree that the tests drive by hand: stepping it moves the wait on, and
// notify delivers application events. writes counts the save_written signals, so a write that
// fails is not counted.
class SaveWrite : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        save = std::make_unique<SaveService>();
        save->attach(tree);
        save->save_written.connect([this] { ++writes; });
    }
    void TearDown() override {
        // The service goes first, while the tree it is attached to still exists.
        save.reset();
        SaveFixture::TearDown();
    }
    // Frames of `dt` real seconds until `seconds` have passed.
    void run(double seconds, double dt = 1.0 / 60.0) {
        // The 1e-9 absorbs rounding in the summed steps. run(0.05) is meant to be three frames of
        // 1/60 s, and a sum a hair below 0.05 would otherwise add a fourth.
        for (double t = 0.0; t < seconds - 1e-9; t += dt) tree.step(dt);
    }

    SceneTree tree;
    std::unique_ptr<SaveService> save;
    int writes = 0;
};

// Every change starts the one-second wait again, so a burst of changes ends in a single write.
TEST_F(SaveWrite, TenChangesWithinHalfASecondMakeOneWriteASecondAfterTheLast) {
    for (int i = 0; i < 10; ++i) {
        save->earn_darics(1);
        run(0.05);
    }
    // The last change came at 0.45 s; its wait ends at 1.45 s.
    run(0.9);
    // The time is now 1.40 s. A wait counted from the first change would have ended at 1.0 s and
    // already written.
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(save->is_dirty());
    // Moves on to 1.55 s, past the end of the wait at 1.45 s.
    run(0.15);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(save->is_dirty());
    // The single write carries all ten darics, not just the last change.
    EXPECT_EQ(read_json(SaveService::SAVE_FILE)["data"]["meta"]["currency"]["darics_earned_total"], 10);
    run(3.0);
    EXPECT_EQ(writes, 1);
}

TEST_F(SaveWrite, TheWaitStopsWhileTheGameIsPausedAndIgnoresTimeScale) {
    // If the scale counted, one second of waiting would take 20 real seconds and the write
    // expected at the end would not come.
    tree.set_time_scale(0.05);  // slow motion does not stretch the wait
    save->set_hero_selected("arda");
    run(0.5);
    tree.set_paused(true);
    run(5.0);
    EXPECT_EQ(writes, 0);
    tree.set_paused(false);
    // The wait has now run 0.5 + 0.45 = 0.95 s, as the 5 s of pause do not count. The next 0.1 s
    // takes it past one second.
    run(0.45);
    EXPECT_EQ(writes, 0);
    run(0.1);
    EXPECT_EQ(writes, 1);
}

// Events that may come before the game goes away write at once. Events that mark a return leave
// the change to the ordinary wait.
TEST_F(SaveWrite, ApplicationEventsWriteAPendingChangeAtOnce) {
    struct Row {
        const char* name;
        Notification what;
        bool writes;
    };
    const Row rows[] = {
        {"sent to the background", Notification::APP_PAUSED, true},
        {"focus lost", Notification::FOCUS_OUT, true},
        {"close request", Notification::CLOSE_REQUEST, true},
        {"back request", Notification::GO_BACK_REQUEST, true},
        {"resumed", Notification::APP_RESUMED, false},
        {"focus gained", Notification::FOCUS_IN, false},
    };
    // Both are turned off for the close and back rows, since the same tree goes on serving the
    // rows after them.
    tree.auto_accept_quit = false;
    tree.quit_on_go_back = false;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writes = 0;
        save->earn_pages(1);
        // Still well inside the one-second wait, so a write counted right after notify can only
        // come from the event.
        run(0.2);
        tree.notify(r.what);
        EXPECT_EQ(writes, r.writes ? 1 : 0);
        run(1.5);  // the wait's later expiry writes nothing more
        // Both kinds of row end at one write: either the event made it, or the wait ran out during
        // these 1.5 s.
        EXPECT_EQ(writes, 1);
        tree.notify(r.what);  // nothing pending: nothing to write
        EXPECT_EQ(writes, 1);
    }
}

TEST_F(SaveWrite, OrdinaryWriteRollsTheBackup) {
    save->earn_darics(1);
    save->save_game(WriteWhen::NOW);
    EXPECT_FALSE(exists(SaveService::BAK_FILE));  // fresh start: no backup yet
    // The bytes of the first save. The second write must leave exactly these in the backup, so the
    // backup is always one save behind.
    const std::string first = read(SaveService::SAVE_FILE);
    save->earn_darics(1);
    save->save_game(WriteWhen::NOW);
    EXPECT_EQ(read(SaveService::BAK_FILE), first);
    EXPECT_FALSE(exists(SaveService::TMP_FILE));
    EXPECT_EQ(read_json(SaveService::SAVE_FILE)["data"]["meta"]["currency"]["darics_earned_total"], 2);
}

// Makes one step of the atomic write fail in each row and checks the warnings, the untouched save
// and the change that stays pending.
TEST_F(SaveWrite, AFailedWriteKeepsTheSaveOnDiskAndTheChangePending) {
    using Step = engine::Files::AtomicStep;
    using Fault = engine::Files::Fault;
    // The base amount on disk is 7. Each of the three rows then earns one more that cannot be
    // written.
    save->earn_darics(7);
    save->save_game(WriteWhen::NOW);
    const std::string on_disk = read(SaveService::SAVE_FILE);
    struct Row {
        const char* name;
        Step step;
        std::vector<std::string> warnings;
    };
    // clang-format off
    const Row rows[] = {
        {"write stage cannot be opened", Step::OPEN_TEMP,
         {engine::strfmt("SaveService: could not open %s for write (13)", path(SaveService::TMP_FILE))}},
        {"disk full", Step::WRITE,
         {engine::strfmt("SaveService: could not write %s (28); the save on disk is kept", path(SaveService::TMP_FILE))}},
        // The backup rolls only once the save has landed; the write stage stays for the next load.
        {"rename refused", Step::RENAME,
         {"SaveService: atomic rename failed (18)",
          engine::strfmt("SaveService: cannot move '%s' over '%s' (Invalid cross-device link); '%s' is kept and "
                         "holds the newest progress.",
                         path(SaveService::TMP_FILE), path(SaveService::SAVE_FILE), path(SaveService::TMP_FILE))}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The hook is global and refers to this row's r, so it is removed at the end of each pass,
        // before r goes away.
        engine::Files::set_atomic_fault_hook_for_tests([&](Step s) { return s == r.step ? Fault::FAIL : Fault::NONE; });
        engine::LogCapture log;
        writes = 0;
        save->earn_darics(1);
        save->save_game(WriteWhen::NOW);
        EXPECT_EQ(log.texts(engine::LogLevel::WARN), r.warnings);
        EXPECT_EQ(writes, 0);
        EXPECT_TRUE(save->is_dirty());
        // Compared byte for byte with the save made before any fault, so even a partly written
        // file would be noticed.
        EXPECT_EQ(read(SaveService::SAVE_FILE), on_disk);
        engine::Files::set_atomic_fault_hook_for_tests(nullptr);
    }
    // The next application event tries again.
    tree.notify(Notification::FOCUS_OUT);
    EXPECT_EQ(writes, 1);
    // 7 + 1 + 1 + 1 = 10: one good write brings in what the three failed ones left behind.
    EXPECT_EQ(read_json(SaveService::SAVE_FILE)["data"]["meta"]["currency"]["darics_earned_total"], 10);
}

// Wiping removes the files, tells listeners, and then reports a fresh load in the same call.
TEST_F(SaveWrite, WipeDeletesTheFilesAndStartsFresh) {
    save->earn_darics(3);
    save->save_game(WriteWhen::NOW);
    save->earn_darics(3);
    // A second save is needed for a backup file to exist, because the first one makes none.
    save->save_game(WriteWhen::NOW);
    // Ordinary saves do not create this file, so it is planted by hand to give wipe something to
    // delete.
    put(SaveService::CORRUPT_FILE, "x");
    std::vector<std::string> events;
    save->wiped.connect([&] { events.push_back("wiped"); });
    save->save_loaded.connect([&](bool fresh) { events.push_back(fresh ? "loaded(fresh)" : "loaded"); });
    save->wipe();
    // The order matters to listeners: wiped comes first, and the load signal then announces the
    // fresh state.
    EXPECT_EQ(events, (std::vector<std::string>{"wiped", "loaded(fresh)"}));
    for (const char* f :
         {SaveService::SAVE_FILE, SaveService::BAK_FILE, SaveService::TMP_FILE, SaveService::CORRUPT_FILE})
        EXPECT_FALSE(exists(f)) << f;
    EXPECT_EQ(save->daric_balance(), 0);
    EXPECT_TRUE(save->is_fresh());
    // Longer than the wait, so this shows that wiping leaves no pending change that would bring
    // the save file back.
    run(2.0);
    EXPECT_FALSE(exists(SaveService::SAVE_FILE));
}

// QA screens change progress in memory only, but only in a debug build: a release player who
// starts the game with such a switch keeps saving.
TEST_F(SaveWrite, QaScreenHoldsWritesInDebugBuildsOnly) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool debug;
        bool held;
        std::vector<std::string> warnings;
    };
    // clang-format off
    const Row rows[] = {
        {"debug, --qa-screen=results", {"--qa-screen=results"}, true, true, {}},
        {"debug, --qa-tree", {"--qa-tree"}, true, true, {}},
        {"debug, empty name", {"--qa-screen="}, true, false, {}},
        {"release, --qa-screen=results", {"--qa-screen=results"}, false, false,
         {"QaScreen: QA screen 'results' ignored in a release build; the save and settings files are written as usual."}},
        {"release, no switch", {}, false, false, {}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        (void)engine::Files::remove(path(SaveService::SAVE_FILE));
        engine::Os::set_user_args(r.args);
        // The scope object lasts for one pass of the loop, so the build kind of one row does not
        // reach the next.
        engine::DebugBuildScope build(r.debug);
        // Reset only after the new arguments and build kind are in place.
        UiQa::reset_for_tests();
        engine::LogCapture log;
        writes = 0;
        save->earn_darics(1);
        save->save_game(WriteWhen::NOW);
        tree.notify(Notification::FOCUS_OUT);
        save->earn_darics(1);
        run(1.5);
        EXPECT_EQ(exists(SaveService::SAVE_FILE), !r.held);
        // Without a hold, save_game writes once, the focus event finds nothing pending, and the
        // last change is written by the wait, making 2. With a hold, none of the three writes and
        // the change stays dirty.
        EXPECT_EQ(writes, r.held ? 0 : 2);
        EXPECT_EQ(save->is_dirty(), r.held);
        EXPECT_EQ(log.texts(engine::LogLevel::WARN), r.warnings);
        save->save_game(WriteWhen::NOW);  // settle what the row left pending
    }
}

// The hold covers writing progress, not the rescue of a damaged file: the bad bytes are still
// moved aside and the backup is still read.
TEST_F(SaveWrite, QaScreenStillQuarantinesADamagedSaveAtLoad) {
    // Loading happens in the constructor, so the service from SetUp goes and a new one is built
    // once the switch and both files are in place.
    save.reset();
    engine::Os::set_user_args({"--qa-map"});
    engine::DebugBuildScope build(true);
    put(SaveService::SAVE_FILE, "garbage");
    put_save(SaveService::BAK_FILE, save_with_darics(40));
    SaveService held;
    // The 40 darics can only come from the backup, as the main file holds no readable save.
    EXPECT_EQ(held.daric_balance(), 40);
    EXPECT_EQ(read(SaveService::CORRUPT_FILE), "garbage");
    EXPECT_FALSE(exists(SaveService::SAVE_FILE));  // the write-back is held too
}
