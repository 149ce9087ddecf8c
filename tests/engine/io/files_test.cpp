/*
 * Runs file operations on real files in throwaway folders and injects failures through hooks that
 * are asked at the steps of an atomic write or before a read. The cases set up known content, run
 * an operation, then check both the reported result and what is left on disk, often through the
 * local `read` helper. Hooks are installed through static setters and stay until they are
 * replaced, so a test must clear its hook before it ends or the following tests would meet its
 * faults.
 */
#include "engine/io/files.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.hpp"
#include "support/temp_dir.hpp"

using engine::Files;

namespace {

// Folds a failed read of any kind into the text "<absent>", so a missing file shows up as an
// ordinary mismatch instead of an empty result being dereferenced. Files over 1 MiB (1 << 20
// bytes) come back as "<absent>" too.
std::string read(const std::string& path) {
    auto bytes = Files::read_all(path, 1 << 20);
    return bytes ? *bytes : "<absent>";
}

// Clears the fault hook even when a test fails half-way.
struct FaultHookScope {
    // The hooks passed here capture test locals by reference. Declare the scope after those
    // locals, so that it is destroyed first and no installed hook refers to a dead variable.
    explicit FaultHookScope(Files::AtomicFaultHook hook) { Files::set_atomic_fault_hook_for_tests(std::move(hook)); }
    ~FaultHookScope() { Files::set_atomic_fault_hook_for_tests(nullptr); }
};

}  // namespace

TEST(Files, ReadAllBoundsTheSize) {
    test_support::TempDir dir;
    const std::string path = dir.file("ten");
    ASSERT_TRUE(Files::write(path, "0123456789"));

    // The limit is inclusive: ten bytes pass under a limit of 10.
    auto exact = Files::read_all(path, 10);
    ASSERT_TRUE(exact);
    EXPECT_EQ(*exact, "0123456789");

    // One byte less and the read fails as a whole; it does not hand back the first nine bytes.
    auto over = Files::read_all(path, 9);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "larger than 9 bytes");

    EXPECT_FALSE(Files::read_all(dir.file("missing"), 10));
    EXPECT_FALSE(Files::read_all(dir.path(), 10)) << "a folder is not a file";
    EXPECT_FALSE(Files::size(dir.path()));
    // A failed size would become 0 here and miss the expected 10, so one line checks both success
    // and value.
    EXPECT_EQ(Files::size(path).value_or(0), 10u);
}

// Whatever step a write is stopped at, the target holds the old or the new content.
TEST(Files, WriteAtomicLeavesOldOrNewContent) {
    using Step = Files::AtomicStep;
    using Fault = Files::Fault;
    // Result and content are separate columns because they can disagree: a crash after the rename
    // reports failure although the new content is already in place.
    struct Row {
        const char* name;
        Step step;
        Fault fault;
        bool reports_ok;
        bool new_content;
        // Whether `path + ".tmp"` still exists once the write has returned.
        bool temp_left;
    };
    // FAIL removes the temporary file, while CRASH leaves what a process that died there would
    // leave: nothing before the open, a partial or whole file from WRITE to RENAME, and nothing
    // once the rename has moved it. A failed folder sync is the only row that reports success, as
    // the target has been replaced by then.
    const Row rows[] = {
        {"cannot open the temporary file", Step::OPEN_TEMP, Fault::FAIL, false, false, false},
        {"crash before opening", Step::OPEN_TEMP, Fault::CRASH, false, false, false},
        {"disk full while writing", Step::WRITE, Fault::FAIL, false, false, false},
        {"crash half-way through writing", Step::WRITE, Fault::CRASH, false, false, true},
        {"sync fails", Step::SYNC_FILE, Fault::FAIL, false, false, false},
        {"crash before the sync", Step::SYNC_FILE, Fault::CRASH, false, false, true},
        {"rename fails", Step::RENAME, Fault::FAIL, false, false, false},
        {"crash before the rename", Step::RENAME, Fault::CRASH, false, false, true},
        {"folder sync fails", Step::SYNC_DIR, Fault::FAIL, true, true, false},
        {"crash after the rename", Step::SYNC_DIR, Fault::CRASH, false, true, false},
    };
    // The two contents differ in their first byte and in length (8 against 28 bytes), so a mixture
    // of them could match neither.
    const std::string old_content = "old save";
    const std::string new_content = "the new, longer save content";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new folder for each row, since a temporary file left by one crash would otherwise be
        // found by the next row.
        test_support::TempDir dir;
        const std::string path = dir.file("save.json");
        ASSERT_TRUE(Files::write(path, old_content));
        // The hook answers NONE at the other steps, so the write runs normally up to the row's
        // step.
        FaultHookScope scope([&](Step step) { return step == r.step ? r.fault : Fault::NONE; });

        auto written = Files::write_atomic(path, new_content);
        EXPECT_EQ(bool(written), r.reports_ok);
        EXPECT_EQ(read(path), r.new_content ? new_content : old_content);
        EXPECT_EQ(Files::exists(path + ".tmp"), r.temp_left);
        if (r.temp_left) {
            const std::string left = read(path + ".tmp");
            // Cutting the expected text to the length found accepts a half-written file as well as
            // a whole one, but not foreign bytes or extra ones.
            EXPECT_EQ(left, new_content.substr(0, left.size())) << "a crash leaves a prefix of the new bytes";
        }
    }
}

// Covers both ways of naming the temporary file: `path + ".tmp"` when none is given, and the
// caller's own name passed as third argument.
TEST(Files, WriteAtomicReplacesAndUsesTheGivenTemporaryName) {
    test_support::TempDir dir;
    const std::string path = dir.file("save.json");
    ASSERT_TRUE(Files::write_atomic(path, "first"));
    EXPECT_EQ(read(path), "first");
    EXPECT_FALSE(Files::exists(path + ".tmp"));

    std::vector<Files::AtomicStep> steps;
    FaultHookScope scope([&](Files::AtomicStep step) {
        steps.push_back(step);
        // A crash at RENAME keeps the finished temporary file, which a plain failure would remove,
        // so its content can be read below.
        return step == Files::AtomicStep::RENAME ? Files::Fault::CRASH : Files::Fault::NONE;
    });
    EXPECT_FALSE(Files::write_atomic(path, "second", dir.file("recovery.tmp")));
    EXPECT_EQ(read(path), "first");
    EXPECT_EQ(read(dir.file("recovery.tmp")), "second") << "the named temporary file holds the whole new content";
    // Open, write, sync and rename are asked about once each; the crash ends the write there, so
    // the folder sync is not reached.
    EXPECT_EQ(steps.size(), 4u);
}

// Parent folders are not made on the way, so the temporary file cannot be created beside the
// target and the write ends in an error.
TEST(Files, WriteAtomicIntoMissingFolderFails) {
    test_support::TempDir dir;
    auto written = Files::write_atomic(dir.file("no/such/folder/file"), "x");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("cannot create"), std::string::npos) << written.error();
}

// The checks form one sequence on the same folder, each relying on the files left by those before
// it; inserting or reordering a step changes what later ones find.
TEST(Files, FolderOperations) {
    test_support::TempDir dir;
    ASSERT_TRUE(Files::make_dirs(dir.file("levels/deep")));
    ASSERT_TRUE(Files::make_dirs(dir.file("levels/deep"))) << "an existing folder is fine";
    // b is written before a, so the order expected below cannot come from the order of creation.
    ASSERT_TRUE(Files::write(dir.file("levels/b.json"), "b"));
    ASSERT_TRUE(Files::write(dir.file("levels/a.json"), "a"));

    auto listed = Files::list_dir(dir.file("levels"));
    ASSERT_TRUE(listed);
    // Entries carry bare names without the folder, sorted, with the flag true for a folder.
    const std::vector<engine::DirEntry> expected = {{"a.json", false}, {"b.json", false}, {"deep", true}};
    EXPECT_EQ(*listed, expected);
    EXPECT_FALSE(Files::list_dir(dir.file("missing")));

    // The target exists already, so this also shows that a copy replaces old content: b.json goes
    // from "b" to "a".
    ASSERT_TRUE(Files::copy(dir.file("levels/a.json"), dir.file("levels/b.json")));
    EXPECT_EQ(read(dir.file("levels/b.json")), "a");
    // A rename onto an existing file is accepted as well. Both files hold "a" by now, so only the
    // vanished source can tell that it happened.
    ASSERT_TRUE(Files::rename(dir.file("levels/b.json"), dir.file("levels/a.json")));
    EXPECT_FALSE(Files::exists(dir.file("levels/b.json")));
    ASSERT_TRUE(Files::remove(dir.file("levels/a.json")));
    EXPECT_TRUE(Files::remove(dir.file("levels/a.json"))) << "removing what is gone succeeds";
    EXPECT_FALSE(Files::rename(dir.file("missing"), dir.file("other")));
    ASSERT_TRUE(Files::write(dir.file("plain"), ""));
    EXPECT_FALSE(Files::make_dirs(dir.file("plain"))) << "a file stands where the folder should be";
}

// The save rolls its backup between a complete write stage and the rename, and tells an open
// failure from a full disk or a refused rename by the step and the error number.
TEST(Files, WriteAtomicRunsTheStepBeforeRenameAndReportsWhereItFailed) {
    using Step = Files::AtomicStep;
    test_support::TempDir dir;
    const std::string path = dir.file("save.json");
    ASSERT_TRUE(Files::write(path, "old"));

    std::string stage_seen;
    Files::AtomicOptions options;
    // Reads both files from inside the callback. "new|old" means that the temporary file was
    // complete while the target was still untouched.
    options.before_rename = [&] { stage_seen = read(path + ".tmp") + "|" + read(path); };
    ASSERT_TRUE(Files::write_atomic(path, "new", options));
    EXPECT_EQ(stage_seen, "new|old");

    struct Row {
        const char* name;
        Step step;
        // Fault::FAIL carries no number of its own, so these are the numbers the write itself
        // reports for a failure at each step.
        int os_error;
        // True for the rename row alone: the callback runs after the file sync, so an earlier
        // failure must skip it, and a backup is not rolled for a write that cannot finish.
        bool before_rename_ran;
    };
    const Row rows[] = {
        {"open", Step::OPEN_TEMP, EACCES, false},
        {"write", Step::WRITE, ENOSPC, false},
        {"sync", Step::SYNC_FILE, EIO, false},
        {"rename", Step::RENAME, EXDEV, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FaultHookScope scope([&](Step s) { return s == r.step ? Files::Fault::FAIL : Files::Fault::NONE; });
        bool ran = false;
        // Starts at a step that no row uses, so a write that forgets to fill it in cannot pass by
        // chance.
        Step failed = Step::SYNC_DIR;
        Files::AtomicOptions o;
        o.before_rename = [&] { ran = true; };
        o.failed_step = &failed;
        auto written = Files::write_atomic(path, "newer", o);
        ASSERT_FALSE(written);
        EXPECT_EQ(failed, r.step);
        EXPECT_EQ(written.error_info().os_error(), r.os_error);
        EXPECT_EQ(ran, r.before_rename_ran);
        // "new" comes from the successful write above; none of the four failures may replace it
        // with "newer".
        EXPECT_EQ(read(path), "new");
    }
}

// Callers can tell the causes apart by number: absent, a folder, or over the limit. The last is
// reported as EFBIG.
TEST(Files, ReadFailuresCarryTheErrorNumber) {
    test_support::TempDir dir;
    const std::string path = dir.file("f");
    ASSERT_TRUE(Files::write(path, "0123456789"));
    EXPECT_EQ(Files::read_all(dir.file("missing"), 10).error_info().os_error(), ENOENT);
    EXPECT_EQ(Files::read_all(dir.path(), 10).error_info().os_error(), EISDIR);
    EXPECT_EQ(Files::read_all(path, 9).error_info().os_error(), EFBIG);
    // The read hook returns an error number to inject, or 0 to let the read go on; comparing the
    // path confines it to this one file.
    Files::set_read_fault_hook_for_tests([&](const std::string& p) { return p == path ? EACCES : 0; });
    auto refused = Files::read_all(path, 10);
    // Cleared before the assertion, which may leave the test early while the hook still refers to
    // the local `path`.
    Files::set_read_fault_hook_for_tests(nullptr);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error_info().os_error(), EACCES);
    EXPECT_EQ(read(path), "0123456789");
}

// Only regular files are read: a named pipe or a device under the name is refused at once,
// never waited on (a pipe with no writer would hold the start for ever).
TEST(Files, ReadAllRefusesAnythingButARegularFileAtOnce) {
    test_support::TempDir dir;
    const std::string pipe = dir.file("save.json");
    // Nobody opens this pipe for writing, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The two devices fail in opposite ways if read: /dev/zero never ends and /dev/null looks like
    // an empty file. All three must give the same EINVAL.
    for (const std::string& path : {pipe, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        auto read = Files::read_all(path, 1 << 20);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error_info().os_error(), EINVAL);
        EXPECT_FALSE(Files::size(path));
    }
}

// What a test refuses, where: one file's write fails with the error given and another's
// goes on; a refused rename may leave its whole temporary file for a loader that reads it;
// an unsynced folder is a warning with its reason, the new content in place.
TEST(Files, InjectedErrorsFailTheStepOfOneFileWithThatError) {
    using Step = Files::AtomicStep;
    test_support::TempDir dir;
    const std::string save = dir.file("save.json");
    const std::string other = dir.file("settings.cfg");
    ASSERT_TRUE(Files::write(save, "old"));
    struct Row {
        const char* name;
        Step step;
        int error;
        // Passed on as `keep_temp_on_failed_rename`. It is true in rows that fail at other steps
        // too, which shows that it matters for a refused rename only.
        bool keep_temp;
        const char* save_after;
        const char* temp_left;  // nullptr: none
    };
    // The two EISDIR rows differ only in `keep_temp`: with false the temporary file is removed,
    // with true it stays and holds all of "new".
    const Row rows[] = {
        {"read-only folder", Step::OPEN_TEMP, EROFS, true, "old", nullptr},
        {"full disk", Step::WRITE, ENOSPC, true, "old", nullptr},
        {"sync refused", Step::SYNC_FILE, EIO, true, "old", nullptr},
        {"a folder in the way of the rename", Step::RENAME, EISDIR, false, "old", nullptr},
        {"a folder in the way, the stage kept", Step::RENAME, EISDIR, true, "old", "new"},
        {"folder sync refused", Step::SYNC_DIR, EIO, true, "new", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one folder, so the old content is restored and a temporary file kept by
        // the row before is removed, both while no hook is set.
        ASSERT_TRUE(Files::write(save, "old"));
        (void)Files::remove(save + ".tmp");
        // The path given to the hook is the target's at every step, even when the temporary file
        // or the folder is what is being touched, so comparing with `save` is enough.
        Files::set_atomic_error_hook_for_tests(
            [&](Step s, const std::string& p) { return s == r.step && p == save ? r.error : 0; });
        engine::LogCapture log;
        Files::AtomicOptions options;
        options.keep_temp_on_failed_rename = r.keep_temp;
        auto written = Files::write_atomic(save, "new", options);
        // Runs while the hook is still installed, which proves that the error belongs to one path
        // and not to the step in general.
        EXPECT_TRUE(Files::write_atomic(other, "other")) << "another file is written as usual";
        // Cleared before the fatal assertions below, which could otherwise leave a hook behind
        // that refers to locals of this loop.
        Files::set_atomic_error_hook_for_tests(nullptr);
        EXPECT_EQ(read(save), r.save_after);
        EXPECT_EQ(Files::exists(save + ".tmp"), r.temp_left != nullptr);
        if (r.temp_left) {
            EXPECT_EQ(read(save + ".tmp"), r.temp_left);
        }
        if (r.step == Step::SYNC_DIR) {
            EXPECT_TRUE(written);
            // Compares the whole list, so exactly one warning is allowed, with the system's reason
            // in it.
            EXPECT_EQ(log.texts(engine::LogLevel::WARN),
                      std::vector<std::string>{engine::strfmt(
                          "Files: cannot sync the folder '%s' after replacing '%s' (%s); the new content is in place.",
                          dir.path(), save, std::strerror(EIO))});
        } else {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error_info().os_error(), r.error);
            EXPECT_NE(written.error().find(std::strerror(r.error)), std::string::npos) << written.error();
        }
    }
    // A rename of its own is refused the same way.
    Files::set_atomic_error_hook_for_tests(
        [&](Step s, const std::string& to) { return s == Step::RENAME && to == save ? EACCES : 0; });
    // A plain rename asks the same hook with the destination path, and its refusal must leave the
    // source where it was.
    EXPECT_EQ(Files::rename(other, save).error_info().os_error(), EACCES);
    Files::set_atomic_error_hook_for_tests(nullptr);
    EXPECT_EQ(read(other), "other");
}
