// A game killed at any moment of a write loads the previous or the new progress on the next
// start, never an empty save: a child process writes saves in a loop and is killed at random.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "services/save_fixture.hpp"

namespace {

constexpr int64_t LOADED = -1;  // the child's first report: its load is done

// The child: loads, then earns one daric and writes at once, over and over, reporting each
// balance that reached the disk. It never returns to the test.
[[noreturn]] void write_forever(int report_fd) {
    try {
        SaveService save;
        if (::write(report_fd, &LOADED, sizeof LOADED) != sizeof LOADED) ::_exit(4);
        for (;;) {
            save.earn_darics(1);
            save.save_game(SaveService::WriteWhen::NOW);
            if (save.is_dirty()) ::_exit(3);  // a write failed: the parent sees the exit status
            int64_t written = save.daric_balance();
            if (::write(report_fd, &written, sizeof written) != sizeof written) ::_exit(4);
        }
    } catch (...) {
        ::_exit(2);
    }
}

}  // namespace

class SaveCrash : public SaveFixture {};

TEST_F(SaveCrash, KilledAtRandomMomentsLoadsThePreviousOrTheNewProgress) {
    constexpr int KILLS = 200;
    constexpr int MAX_DELAY_USEC = 5000;
    {
        SaveService first;
        first.earn_darics(1);
        first.save_game(SaveService::WriteWhen::NOW);
    }
    int64_t on_disk = 1;
    std::mt19937 rng(0x5a7e);
    int writes_seen = 0;
    int cut_mid_write = 0;  // kills that left a write stage behind
    int backups_checked = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE(kill);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            write_forever(fds[1]);
        }
        ::close(fds[1]);
        // Kill somewhere among the writes: wait for the load to finish first.
        int64_t v = 0;
        ASSERT_EQ(::read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
        ASSERT_EQ(v, LOADED);
        ::usleep(static_cast<useconds_t>(rng() % (MAX_DELAY_USEC + 1)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

        int64_t last_done = on_disk;  // the child loaded on_disk, then wrote on_disk + 1, + 2, ...
        while (::read(fds[0], &v, sizeof v) == sizeof v) {
            ASSERT_EQ(v, last_done + 1);
            last_done = v;
            ++writes_seen;
        }
        ::close(fds[0]);
        if (exists(SaveService::TMP_FILE)) ++cut_mid_write;

        // The backup rolls just as atomically: whenever it is there it is a whole, good save.
        if (exists(SaveService::BAK_FILE)) {
            const JsonValue bak = read_json(SaveService::BAK_FILE);
            ASSERT_TRUE(bak.is_object() && bak.contains("data")) << "a torn or empty save.json.bak";
            ASSERT_EQ(bak["checksum"], SaveService::checksum_of(bak["data"])) << "a torn save.json.bak";
            ++backups_checked;
        }

        SaveService after;
        ASSERT_FALSE(after.is_fresh());
        ASSERT_FALSE(exists(SaveService::CORRUPT_FILE)) << "save.json was found damaged";
        const int64_t loaded = after.daric_balance();
        ASSERT_TRUE(loaded == last_done || loaded == last_done + 1)
            << "loaded " << loaded << " after the last finished write of " << last_done;
        on_disk = loaded;
    }
    // The kills must have landed among writes, many of them half-way through one.
    EXPECT_GT(writes_seen, 0);
    EXPECT_GT(cut_mid_write, KILLS / 10);
    EXPECT_GT(backups_checked, KILLS / 2);
    std::printf("[save-crash] %d kills, %d writes finished, %d cut mid-write\n", KILLS, writes_seen, cut_mid_write);
}
