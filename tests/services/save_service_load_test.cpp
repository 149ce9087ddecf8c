// Loading the save: recovery from the backup and the write stage, quarantine, schemas, the
// fill of missing sections and the clamps.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "services/save_fixture.hpp"

using engine::JsonValue;

namespace {

// What one load announced, in order.
struct LoadRecord {
    std::vector<std::string> events;
    // Connect before load_game runs, or the signals of the load are missed; callers therefore
    // build the service with StartLoad::LATER. The handlers hold a pointer to this record, so it
    // must not be copied or moved while the service can still emit.
    explicit LoadRecord(SaveService& save) {
        save.save_loaded.connect([this](bool fresh) { events.push_back(fresh ? "loaded(fresh)" : "loaded"); });
        // The first argument names the copy used instead, "none" when there is none; the second is
        // the reason, so a row can expect "corrupted(none,empty)".
        save.save_corrupted.connect(
            [this](std::string s, std::string r) { events.push_back("corrupted(" + s + "," + r + ")"); });
        save.recovered_from_backup.connect([this](std::string s) { events.push_back("recovered(" + s + ")"); });
        save.save_written.connect([this] { events.push_back("written"); });
    }
};

}  // namespace

class SaveLoad : public SaveFixture {};

// Each row lays out up to three files, loads once, and compares the events, the notice, the
// progress and what is left on disk. The amount of darics tells which copy won, because every good
// copy carries its own.
TEST_F(SaveLoad, RecoversFromTheFirstGoodCopy) {
    const std::string damaged_text = "{\"data\": {\"meta\": ";  // cut off mid-write
    // Whole, well-formed JSON whose checksum is replaced after the envelope was built. It passes
    // the parse and the shape checks, so only the comparison of checksums can turn it down.
    const std::string bad_checksum = SaveService::pretty_text([] {
        JsonValue e = save_with_darics(999);
        e["checksum"] = std::string(64, '0');
        return e;
    }());
    using Notice = SaveService::LoadNotice;
    struct Row {
        const char* name;
        std::string save, bak, tmp;  // NO_FILE for none
        // Also the key to the checks in the loop: 300 stands for a good main file, 200, 100 and
        // 250 for a recovery, and 0 for a new save. A new row with another amount needs those
        // conditions widened.
        int64_t darics;              // the progress loaded
        std::vector<std::string> events;
        Notice notice;  // what the player is told on the next screen
    };
    const std::string s300 = SaveService::pretty_text(save_with_darics(300));
    const std::string s200 = SaveService::pretty_text(save_with_darics(200));
    const std::string s100 = SaveService::pretty_text(save_with_darics(100));
    // A write whose rename never came, after the backup had rolled.
    const std::string s250_later = SaveService::pretty_text([] {
        JsonValue e = save_with_darics(250);
        // updated_at decides between a good backup and a good stage. With 60 seconds added the
        // stage wins and 250 is loaded; s100, which has no such bump, loses to the backup with
        // 200.
        e["updated_at"] = e["updated_at"].get<int64_t>() + 60;
        return e;
    }());
    // A marker of its own, because an empty string is a real case here: a file of zero bytes,
    // reported as "empty".
    const std::string NO_FILE = "<no file>";
    // clang-format off
    const Row rows[] = {
        {"good main", s300, s200, s100, 300, {"loaded"}, Notice::NONE},
        {"damaged main, good backup, a stage no newer", damaged_text, s200, s100, 200,
         {"recovered(bak)", "loaded", "written"}, Notice::RESTORED},
        {"damaged main, a newer whole stage beside the backup", damaged_text, s200, s250_later, 250,
         {"recovered(tmp)", "loaded", "written"}, Notice::RESTORED},
        {"main and backup damaged, good write stage", bad_checksum, damaged_text, s100, 100,
         {"recovered(tmp)", "loaded", "written"}, Notice::RESTORED},
        {"a first write killed before its rename", NO_FILE, NO_FILE, s100, 100, {"recovered(tmp)", "loaded", "written"},
         Notice::NONE},
        {"all damaged", bad_checksum, damaged_text, "null", 0, {"corrupted(none,checksum_mismatch)", "loaded(fresh)"},
         Notice::STARTED_NEW},
        {"blank main", " ", NO_FILE, NO_FILE, 0, {"corrupted(none,parse_error)", "loaded(fresh)"}, Notice::STARTED_NEW},
        {"zero bytes", "", NO_FILE, NO_FILE, 0, {"corrupted(none,empty)", "loaded(fresh)"}, Notice::STARTED_NEW},
        {"top level not an object", "[1,2]", NO_FILE, NO_FILE, 0, {"corrupted(none,parse_error)", "loaded(fresh)"},
         Notice::STARTED_NEW},
        {"no checksum", R"({"data": {}})", NO_FILE, NO_FILE, 0, {"corrupted(none,malformed)", "loaded(fresh)"},
         Notice::STARTED_NEW},
        {"data not an object", R"({"data": 3, "checksum": ""})", NO_FILE, NO_FILE, 0,
         {"corrupted(none,malformed_data)", "loaded(fresh)"}, Notice::STARTED_NEW},
        {"only a damaged backup", NO_FILE, damaged_text, NO_FILE, 0, {"corrupted(none,missing)", "loaded(fresh)"},
         Notice::STARTED_NEW},
        {"nothing at all", NO_FILE, NO_FILE, NO_FILE, 0, {"loaded(fresh)"}, Notice::NONE},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Clears what the row before left behind. An old quarantine file, for one, would make the
        // check for CORRUPT_FILE pass or fail for the wrong reason.
        for (const char* f :
             {SaveService::SAVE_FILE, SaveService::BAK_FILE, SaveService::TMP_FILE, SaveService::CORRUPT_FILE})
            (void)engine::Files::remove(path(f));
        if (r.save != NO_FILE) put(SaveService::SAVE_FILE, r.save);
        if (r.bak != NO_FILE) put(SaveService::BAK_FILE, r.bak);
        if (r.tmp != NO_FILE) put(SaveService::TMP_FILE, r.tmp);

        // Loading waits so that the record and the log capture are in place first.
        SaveService save(SaveService::StartLoad::LATER);
        LoadRecord record(save);
        engine::LogCapture log;
        save.load_game();
        EXPECT_EQ(record.events, r.events);
        EXPECT_EQ(save.load_notice(), r.notice);
        EXPECT_EQ(save.daric_balance(), r.darics);
        EXPECT_EQ(save.is_fresh(), r.darics == 0);
        // True when a main file was there and wasn't the copy loaded. Zero bytes with 0 darics
        // counts as damaged; the first write killed before its rename has no main file, so nothing
        // may be quarantined.
        const bool main_damaged = r.save != NO_FILE && r.darics != 300;
        EXPECT_EQ(exists(SaveService::CORRUPT_FILE), main_damaged);
        if (main_damaged) {
            // The quarantined file keeps its exact content, also when that is blank or empty.
            EXPECT_EQ(read(SaveService::CORRUPT_FILE), r.save);
            // One line names the damage, where the file went and what is used instead.
            ASSERT_EQ(log.texts(engine::LogLevel::WARN).size(), 1u);
            // rfind from position 0 that returns 0 means "starts with"; the reason in the brackets
            // varies by row and isn't compared.
            EXPECT_EQ(log.texts(engine::LogLevel::WARN)[0].rfind("SaveService: 'save.json' is damaged (", 0), 0u);
            EXPECT_NE(log.texts(engine::LogLevel::WARN)[0].find("it is kept as 'save.json.corrupt'"),
                      std::string::npos);
        }
        // A damaged backup or write stage is left where it lies; a good backup is not rolled
        // by the write-back of a recovery.
        if (r.bak != NO_FILE) {
            // Holds for recoveries too. Had the write-back rolled the backup, the good copy would
            // have been replaced by whatever lay under the main name.
            EXPECT_EQ(read(SaveService::BAK_FILE), r.bak);
        }
        const bool wrote_back = r.darics == 200 || r.darics == 100 || r.darics == 250;  // uses the stage up
        if (r.tmp != NO_FILE && !wrote_back) {
            EXPECT_EQ(read(SaveService::TMP_FILE), r.tmp);
        }
        if (wrote_back) {
            // A second service has to find the recovered progress as an ordinary save. In the row
            // that loads 250 the older backup still holds 200, so falling back to it would show.
            SaveService again;
            EXPECT_FALSE(again.is_fresh());
            EXPECT_EQ(again.daric_balance(), r.darics);  // written back to save.json at once
        }
    }
}

TEST_F(SaveLoad, RecoveredSaveWritesAtOnceThenRollsTheBackupFromTheNextWrite) {
    put(SaveService::SAVE_FILE, "garbage");
    put_save(SaveService::BAK_FILE, save_with_darics(200));
    // Two quarantine files already exist, the plain name and number 1. The plain one must
    // therefore move to number 2, the first free number, before "garbage" can take its place.
    put(SaveService::CORRUPT_FILE, "an older quarantine");
    put("save.json.corrupt.1", "the oldest quarantine");
    const std::string bak_before = read(SaveService::BAK_FILE);
    // Built without StartLoad::LATER, so the whole recovery, with its write-back, has happened by
    // the next line.
    SaveService save;
    // The newest damaged file is "save.json.corrupt"; the older ones step aside, none is lost.
    EXPECT_EQ(read(SaveService::CORRUPT_FILE), "garbage");
    EXPECT_EQ(read("save.json.corrupt.2"), "an older quarantine");
    EXPECT_EQ(read("save.json.corrupt.1"), "the oldest quarantine");
    EXPECT_EQ(read(SaveService::BAK_FILE), bak_before);
    EXPECT_EQ(read_json(SaveService::SAVE_FILE)["data"]["meta"]["currency"]["darics_earned_total"], 200);

    // Taken between the two writes: this is the text with 200 darics that the next write must turn
    // into the backup, while the main file goes on to 205.
    const std::string main_before = read(SaveService::SAVE_FILE);
    save.earn_darics(5);
    save.save_game(SaveService::WriteWhen::NOW);
    EXPECT_EQ(read(SaveService::BAK_FILE), main_before);  // now known good: the backup rolls
    EXPECT_EQ(read_json(SaveService::SAVE_FILE)["data"]["meta"]["currency"]["darics_earned_total"], 205);
}

// A save.json that exists but cannot be opened right now (another program holds it, a
// permission slip) may hold the newest progress: it is neither quarantined nor overwritten.
TEST_F(SaveLoad, UnopenableMainIsLeftInPlaceAndNeverWrittenOver) {
    // Runs once with a backup of 200 to fall back on and once with nothing. The main file holds
    // 500 in both runs, and neither may load it or lose it.
    for (bool good_bak : {true, false}) {
        SCOPED_TRACE(good_bak ? "good backup" : "nothing else");
        for (const char* f :
             {SaveService::SAVE_FILE, SaveService::BAK_FILE, SaveService::TMP_FILE, SaveService::CORRUPT_FILE})
            (void)engine::Files::remove(path(f));
        const std::string newest = SaveService::pretty_text(save_with_darics(500));
        put(SaveService::SAVE_FILE, newest);
        if (good_bak) put_save(SaveService::BAK_FILE, save_with_darics(200));
        const std::string main_path = path(SaveService::SAVE_FILE);
        // The fault is injected for the main path alone, so the backup still opens. File
        // permissions would be a weaker way to do this, since a privileged user can read the file
        // regardless.
        engine::Files::set_read_fault_hook_for_tests([&](const std::string& p) { return p == main_path ? EACCES : 0; });

        engine::LogCapture log;
        SaveService save(SaveService::StartLoad::LATER);
        LoadRecord record(save);
        save.load_game();
        // Lifted right after the load, so the refusal to write below comes from what the service
        // remembers and not from a file that still fails to open.
        engine::Files::set_read_fault_hook_for_tests(nullptr);

        EXPECT_EQ(save.load_notice(), SaveService::LoadNotice::UNREADABLE) << "the player is told";
        EXPECT_EQ(save.daric_balance(), good_bak ? 200 : 0);
        EXPECT_FALSE(exists(SaveService::CORRUPT_FILE));
        ASSERT_EQ(log.texts(engine::LogLevel::ERROR).size(), 1u);
        const std::string used = good_bak ? "the copy in 'save.json.bak' is used" : "a new save is used";
        EXPECT_EQ(log.texts(engine::LogLevel::ERROR)[0],
                  engine::strfmt("SaveService: could not open '%s' (open_error:%d); %s for this run and 'save.json' is "
                                 "not written over.",
                                 main_path, EACCES, used));
        // Without a backup the failed open is announced as corruption as well, with the error
        // number in the reason, though the file itself stays where it is.
        if (!good_bak) {
            EXPECT_EQ(record.events[0], engine::strfmt("corrupted(none,open_error:%d)", EACCES));
        }

        // Later changes and application events write nothing over it.
        save.earn_darics(10);
        save.save_game(SaveService::WriteWhen::NOW);
        // The change counts as dealt with although nothing was written; it lives in memory for
        // this run only.
        EXPECT_FALSE(save.is_dirty());
        // Covers the load as well as the save: using the backup must not trigger the usual
        // write-back here.
        EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "written"), 0);
        EXPECT_EQ(read(SaveService::SAVE_FILE), newest);
    }
}

// A name under "save.json" that is no file at all holds no progress (renaming it loses
// nothing): it steps aside like a damaged file, the player is told, and the game saves again.
// One that cannot be moved is named to the player, and the save lands once it is gone.
TEST_F(SaveLoad, NoFileUnderTheSaveNameStepsAsideAndTheGameSavesAgain) {
    using Notice = SaveService::LoadNotice;
    using Stand = NoFile;
    struct Row {
        const char* name;
        Stand stand;
        bool good_bak;
        // False makes the move to the quarantine name fail through the hook below.
        bool movable;
        Notice notice;
    };
    const Row rows[] = {
        {"a folder, good backup", Stand::FOLDER, true, true, Notice::RESTORED},
        {"a folder, nothing else", Stand::FOLDER, false, true, Notice::STARTED_NEW},
        // Read as a file it would wait for a writer for ever, before the first frame.
        {"a named pipe, nothing else", Stand::PIPE, false, true, Notice::STARTED_NEW},
        {"a device, nothing else", Stand::DEVICE, false, true, Notice::STARTED_NEW},
        {"a folder that cannot be moved", Stand::FOLDER, false, false, Notice::BLOCKED},
    };
    const std::string main_path = path(SaveService::SAVE_FILE);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The overload with an error code reports failure without throwing. remove_all is used
        // because a row may leave a folder, which can have content, under one of these names.
        std::error_code ec;
        for (const char* f :
             {SaveService::SAVE_FILE, SaveService::BAK_FILE, SaveService::TMP_FILE, SaveService::CORRUPT_FILE})
            std::filesystem::remove_all(path(f), ec);
        // Only a device may fail to be made, and then its row is passed over; a failure for a
        // folder or a pipe fails the test.
        if (!put_no_file(SaveService::SAVE_FILE, r.stand)) {
            ASSERT_EQ(r.stand, Stand::DEVICE) << "a folder and a pipe can always be made";
            continue;  // making a device takes privileges this run lacks
        }
        if (r.good_bak) put_save(SaveService::BAK_FILE, save_with_darics(200));
        const std::string corrupt = path(SaveService::CORRUPT_FILE);
        // The hook is asked about each step with its target path and answers 0 for "go on". It
        // refuses only the quarantine target in the row that can't be moved, so other writes
        // behave normally.
        engine::Files::set_atomic_error_hook_for_tests(
            [&](engine::Files::AtomicStep, const std::string& to) { return !r.movable && to == corrupt ? EACCES : 0; });

        engine::LogCapture log;
        SaveService save(SaveService::StartLoad::LATER);
        LoadRecord record(save);
        save.load_game();
        // Cleared before the save below, so that the later refusal is the real one: a file can't
        // be renamed over a folder.
        engine::Files::set_atomic_error_hook_for_tests(nullptr);
        // A folder is reported as EISDIR, a pipe or a device as EINVAL; the number shows up in
        // both the event and the log line.
        const int err = r.stand == Stand::FOLDER ? EISDIR : EINVAL;
        EXPECT_EQ(save.load_notice(), r.notice) << "the player is told";
        EXPECT_EQ(save.daric_balance(), r.good_bak ? 200 : 0);
        if (!r.good_bak) {
            EXPECT_EQ(record.events[0], engine::strfmt("corrupted(none,open_error:%d)", err));
        }
        if (r.movable) {
            // Gone, or the backup's progress written back under the name.
            EXPECT_TRUE(!engine::Files::exists(main_path) || engine::Files::is_file(main_path));
            EXPECT_TRUE(exists(SaveService::CORRUPT_FILE)) << "moved aside, not deleted";
            ASSERT_EQ(log.texts(engine::LogLevel::WARN).size(), 1u);
            // Only the start is compared, as the rest of the line depends on which copy is used
            // instead.
            EXPECT_EQ(
                log.texts(engine::LogLevel::WARN)[0].rfind(engine::strfmt(
                    "SaveService: 'save.json' is not a file (open_error:%d); it is kept as 'save.json.corrupt'", err)),
                0u);
        } else {
            EXPECT_TRUE(engine::Files::is_dir(main_path));
            ASSERT_EQ(log.texts(engine::LogLevel::ERROR).size(), 1u);
            // The 21 is EISDIR on Linux, and the one row that gets here uses a folder.
            EXPECT_EQ(log.texts(engine::LogLevel::ERROR)[0],
                      engine::strfmt("SaveService: '%s' is not a file (open_error:21) and cannot be moved aside; "
                                     "progress is not kept until it is removed.",
                                     main_path));
        }

        // The same change is made in every row, to show that saving works again, or in the blocked
        // row that it fails without losing progress.
        save.earn_darics(10);
        save.save_game(SaveService::WriteWhen::NOW);
        if (!r.movable) {
            // The folder refuses the rename: the stage keeps the progress, and the player
            // removing the folder lets the next write land.
            EXPECT_TRUE(save.is_dirty());
            // Unlike a main file that couldn't be opened, this one leaves the save dirty with an
            // error the caller can ask for, so a later write tries again.
            EXPECT_EQ(save.write_error(), EISDIR);
            EXPECT_EQ(read_json(SaveService::TMP_FILE)["data"]["meta"]["currency"]["darics_earned_total"], 10);
            std::filesystem::remove_all(main_path, ec);
            // A further change after the folder is gone: 10 from the failed write plus 1 makes the
            // 11 expected at the end.
            save.earn_darics(1);
            save.save_game(SaveService::WriteWhen::NOW);
            EXPECT_FALSE(exists(SaveService::TMP_FILE)) << "the older stage goes once a newer save has landed";
        }
        EXPECT_FALSE(save.is_dirty());
        EXPECT_TRUE(engine::Files::is_file(main_path));
        SaveService next;
        EXPECT_EQ(next.load_notice(), Notice::NONE);
        // With the backup 200 + 10 = 210, with nothing else 0 + 10 = 10, and in the blocked row 0
        // + 11 = 11.
        EXPECT_EQ(next.daric_balance(), (r.good_bak ? 200 : 0) + (r.movable ? 10 : 11));
    }
}

TEST_F(SaveLoad, SchemaNewerIsReadOnlyAndOlderWithoutMigrationKeepsItsNumber) {
    JsonValue newer = save_with_darics(50);
    // The schema number lies outside data, so changing it leaves the checksum valid and the file
    // gets as far as the schema check.
    newer["schema_version"] = 2;
    put_save(SaveService::SAVE_FILE, newer);
    const std::string before = read(SaveService::SAVE_FILE);
    {
        // The capture starts before the service, whose constructor does the loading and the
        // logging.
        engine::LogCapture log;
        SaveService save;
        EXPECT_TRUE(log.contains("SaveService: save schema 2 is newer than 1 — loading read-only"));
        EXPECT_TRUE(save.is_read_only());
        save.earn_darics(10);
        EXPECT_EQ(save.daric_balance(), 60);  // works in memory
        save.save_game(SaveService::WriteWhen::NOW);
        // A read-only save drops the request to write and doesn't stay dirty, so nothing keeps
        // retrying.
        EXPECT_FALSE(save.is_dirty());
    }
    EXPECT_EQ(read(SaveService::SAVE_FILE), before);

    JsonValue older = save_with_darics(50);
    older["schema_version"] = 0;
    put_save(SaveService::SAVE_FILE, older);
    engine::LogCapture log;
    SaveService save;
    EXPECT_TRUE(log.contains("SaveService: no migration registered for schema 0 -> 1"));
    EXPECT_EQ(save.daric_balance(), 50);
    // Without its migration the tree is still of schema 0, and says so when it is written.
    EXPECT_EQ(save.schema_version(), 0);
    save.earn_darics(1);
    save.save_game(SaveService::WriteWhen::NOW);
    EXPECT_EQ(read_json(SaveService::SAVE_FILE)["schema_version"], 0);
    EXPECT_EQ(read_json(SaveService::SAVE_FILE)["data"]["meta"]["currency"]["darics_earned_total"], 51);
}

TEST_F(SaveLoad, RegisteredMigrationStepsRunInOrder) {
    JsonValue older = save_with_darics(50);
    older["schema_version"] = 0;
    put_save(SaveService::SAVE_FILE, older);
    // Both the listener and the migration step have to be registered before the load, because
    // steps run inside load_game.
    SaveService save(SaveService::StartLoad::LATER);
    std::vector<std::pair<int, int>> steps;
    save.migrated.connect([&](int from, int to) { steps.emplace_back(from, to); });
    // The number is the schema the step starts from, so 0 leads to 1. The step is given data
    // alone, not the envelope around it.
    save.register_migration(0, [](JsonValue& data) { data["meta"]["hero_selected"] = "arda"; });
    save.load_game();
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(save.hero_selected(), "arda");
    EXPECT_EQ(save.schema_version(), 1);
}

TEST_F(SaveLoad, MissingSectionsAreFilledAndPresentOnesKept) {
    // Mixes three kinds of trouble: currency is a number where an object belongs, perks has only
    // one of its keys, and node n01 is a bare 5. The other sections are absent.
    JsonValue data = {{"meta", {{"currency", 7}, {"perks", {{"slots", 2}}}, {"campaign", {{"nodes", {{"n01", 5}}}}}}}};
    JsonValue env = envelope_of(data);
    // These fields go after the checksum was made, which still fits because it covers data only.
    env.erase("device_id");
    env.erase("created_at");
    env.erase("schema_version");
    put_save(SaveService::SAVE_FILE, env);
    // A missing created_at is filled with the time of the load, so the clock is set to a value
    // that can be recognised.
    clock.set_unix_time(1900000000);
    SaveService save;
    const JsonValue& loaded = save.envelope();
    EXPECT_EQ(loaded["data"]["meta"]["currency"], 7);  // another type is left alone
    EXPECT_EQ(loaded["data"]["meta"]["perks"]["slots"], 2);
    // Filling goes down into sections that are present: slots keeps its 2 while the missing list
    // beside it is added.
    EXPECT_EQ(loaded["data"]["meta"]["perks"]["unlocked"], JsonValue::array());
    EXPECT_EQ(loaded["data"]["meta"]["lifetime"], SaveService::default_data()["meta"]["lifetime"]);
    EXPECT_EQ(loaded["data"]["sync"], SaveService::default_data()["sync"]);
    EXPECT_EQ(loaded["created_at"], 1900000000);
    // A save without a number is taken as the current schema, so no migration is looked for.
    EXPECT_EQ(loaded["schema_version"], 1);
    EXPECT_EQ(loaded["device_id"].get<std::string>().size(), 8u);
    // Operations do not fail on the odd section: reads answer defaults, changes repair it.
    EXPECT_EQ(save.daric_balance(), 0);
    EXPECT_EQ(save.node_state("n01")["state"], "locked");
    // The odd 7 is replaced by a proper section and isn't used as a starting amount, so the
    // balance is 3 and not 10.
    save.earn_darics(3);
    EXPECT_EQ(save.daric_balance(), 3);
    save.set_node_state("n01", "available");
    EXPECT_EQ(save.node_state("n01")["state"], "available");
}

// Starts each row from the default tree, spoils one part of meta, and loads it through a file. For
// example 40 earned with 90 spent would give -50, but the balance must read 0; slots 7 comes down
// to 3 and slots 0 goes up to 1.
TEST_F(SaveLoad, ValuesAreClampedAsTheyLoad) {
    struct Row {
        const char* name;
        void (*edit)(JsonValue& meta);
        // Gets the service and the loaded meta tree, since some clamps show through a getter and
        // others only in the stored value.
        void (*check)(const SaveService& save, const JsonValue& meta);
    };
    // clang-format off
    const Row rows[] = {
        {"spent above earned", [](JsonValue& m) { m["currency"]["darics_earned_total"] = 40; m["currency"]["darics_spent_total"] = 90; },
         [](const SaveService& s, const JsonValue&) { EXPECT_EQ(s.daric_balance(), 0); }},
        {"negative pages and earned", [](JsonValue& m) { m["currency"]["pages"] = -4; m["currency"]["darics_earned_total"] = -9; },
         [](const SaveService& s, const JsonValue& m) { EXPECT_EQ(s.pages(), 0); EXPECT_EQ(m["currency"]["darics_earned_total"], 0); }},
        {"fractional counts keep their whole part", [](JsonValue& m) { m["currency"]["darics_earned_total"] = 12.9; m["lifetime"]["kills"] = 3.7; },
         [](const SaveService& s, const JsonValue& m) { EXPECT_EQ(s.daric_balance(), 12); EXPECT_EQ(m["lifetime"]["kills"], 3); }},
        {"too large for a whole number", [](JsonValue& m) { m["currency"]["darics_earned_total"] = 1e300; m["currency"]["darics_spent_total"] = 18446744073709551615ull; },
         [](const SaveService& s, const JsonValue&) { EXPECT_EQ(s.daric_balance(), 0); }},
        {"a count that is text", [](JsonValue& m) { m["currency"]["pages"] = "lots"; },
         [](const SaveService& s, const JsonValue&) { EXPECT_EQ(s.pages(), 0); }},
        {"slots 7", [](JsonValue& m) { m["perks"]["slots"] = 7; },
         [](const SaveService& s, const JsonValue&) { EXPECT_EQ(s.perk_slots(), 3); }},
        {"slots 0", [](JsonValue& m) { m["perks"]["slots"] = 0; },
         [](const SaveService& s, const JsonValue&) { EXPECT_EQ(s.perk_slots(), 1); }},
        {"four equipped with two slots", [](JsonValue& m) {
             m["perks"]["slots"] = 2;
             m["perks"]["unlocked"] = {"a", "b", "c"};
             // Order matters in this case: x isn't unlocked and goes first, then b, c, a is cut to
             // two slots, leaving b and c. Cutting first would keep x and b, and end with b alone.
             m["perks"]["equipped"] = {"x", "b", "c", "a"};
         },
         [](const SaveService& s, const JsonValue&) { EXPECT_EQ(s.equipped_perks(), (SaveService::Ids{"b", "c"})); }},
        {"node state open", [](JsonValue& m) { m["campaign"]["nodes"]["n01"] = {{"state", "open"}}; m["campaign"]["nodes"]["n02"] = {{"state", "cleared"}}; },
         [](const SaveService& s, const JsonValue&) { EXPECT_EQ(s.node_state("n01")["state"], "locked"); EXPECT_EQ(s.node_state("n02")["state"], "cleared"); }},
        {"negative lifetime", [](JsonValue& m) { m["lifetime"]["deaths"] = -3; m["lifetime"]["note"] = "x"; },
         [](const SaveService& s, const JsonValue& m) { EXPECT_EQ(s.lifetime_stat("deaths"), 0); EXPECT_EQ(m["lifetime"]["note"], "x"); }},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JsonValue data = SaveService::default_data();
        r.edit(data["meta"]);
        // The checksum is made after the edit, so the file is accepted and the clamps are what
        // gets tested.
        put_save(SaveService::SAVE_FILE, envelope_of(data));
        SaveService save;
        // Guards the checks that expect 0: a rejected file would start a new save, whose balance
        // is 0 as well, and they would pass without a clamp having run.
        ASSERT_FALSE(save.is_fresh());
        r.check(save, save.envelope()["data"]["meta"]);
    }
}
