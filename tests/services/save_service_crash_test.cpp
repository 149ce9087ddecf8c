// A game killed at any moment of a write loads the previous or the new progress on the next
// start, never an empty save: a child process writes saves in a loop, reporting each one that
// reached the disk, and is killed at a random moment among its writes.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// What lies under a write stage's name, to tell a stage written since the last look from one
// left by an earlier kill (file times alone are too coarse for writes milliseconds apart).
struct StageLook {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    int64_t changed_ns = 0;
    bool operator==(const StageLook&) const = default;
};

StageLook look_at(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_ino, st.st_size, int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

using Clock = std::chrono::steady_clock;

double micros_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

class SaveCrash : public SaveFixture {};

TEST_F(SaveCrash, KilledAtRandomMomentsLoadsThePreviousOrTheNewProgress) {
    constexpr int KILLS = 200;
    constexpr int MAX_WRITES_BEFORE = 4;  // finished writes a child may report before its kill
    // The kill comes up to this many write times after the last report: anywhere in the next
    // write, or just after it. The write time is measured on this machine as the test runs,
    // so a loaded machine stretches the window with its writes.
    constexpr double WRITES_OF_DELAY = 1.5;

    // The write time: a few writes here first, then every report of every child.
    double write_micros = 0.0;
    int64_t on_disk = 0;
    {
        SaveService first;
        constexpr int TIMED = 5;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < TIMED; ++i) {
            first.earn_darics(1);
            first.save_game(SaveService::WriteWhen::NOW);
            ASSERT_FALSE(first.is_dirty());
        }
        write_micros = micros_since(start) / TIMED;
        on_disk = first.daric_balance();
    }
    std::mt19937 rng(0x5a7e);
    int writes_seen = 0;
    int cut_mid_write = 0;  // kills that left a write stage of their own child behind
    int backups_checked = 0;
    const std::string stages[] = {path(SaveService::TMP_FILE), path(SaveService::NEXT_TMP_FILE)};
    StageLook before[2] = {look_at(stages[0]), look_at(stages[1])};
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
        int64_t v = 0;
        ASSERT_EQ(::read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
        ASSERT_EQ(v, LOADED);
        // The child loaded on_disk, then writes on_disk + 1, + 2, ...
        int64_t last_done = on_disk;
        const int finished_before = static_cast<int>(rng() % (MAX_WRITES_BEFORE + 1));
        Clock::time_point report = Clock::now();
        for (int w = 0; w < finished_before; ++w) {
            ASSERT_EQ(::read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v)) << "the child stopped writing";
            ASSERT_EQ(v, last_done + 1);
            last_done = v;
            ++writes_seen;
            if (w > 0) write_micros = 0.8 * write_micros + 0.2 * micros_since(report);
            report = Clock::now();
        }
        const double delay = std::uniform_real_distribution<double>(0.0, WRITES_OF_DELAY * write_micros)(rng);
        ::usleep(static_cast<useconds_t>(delay));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;
        while (::read(fds[0], &v, sizeof v) == sizeof v) {
            ASSERT_EQ(v, last_done + 1);
            last_done = v;
            ++writes_seen;
        }
        ::close(fds[0]);

        // The backup rolls just as atomically: whenever it is there it is a whole, good save.
        if (exists(SaveService::BAK_FILE)) {
            const JsonValue bak = read_json(SaveService::BAK_FILE);
            ASSERT_TRUE(bak.is_object() && bak.contains("data")) << "a torn or empty save.json.bak";
            ASSERT_EQ(bak["checksum"], SaveService::checksum_of(bak["data"])) << "a torn save.json.bak";
            ++backups_checked;
        }
        bool stage_of_this_child = false;
        for (int s = 0; s < 2; ++s) {
            const StageLook now = look_at(stages[s]);
            stage_of_this_child |= now.exists && !(now == before[s]);
        }
        cut_mid_write += stage_of_this_child ? 1 : 0;

        SaveService after;
        ASSERT_FALSE(after.is_fresh());
        ASSERT_FALSE(exists(SaveService::CORRUPT_FILE)) << "save.json was found damaged";
        const int64_t loaded = after.daric_balance();
        ASSERT_TRUE(loaded == last_done || loaded == last_done + 1)
            << "loaded " << loaded << " after the last finished write of " << last_done;
        on_disk = loaded;
        for (int s = 0; s < 2; ++s) before[s] = look_at(stages[s]);
    }
    // The kills landed among writes, many of them half-way through one.
    EXPECT_GT(writes_seen, KILLS);
    EXPECT_GT(cut_mid_write, KILLS / 10);
    EXPECT_GT(backups_checked, KILLS * 9 / 10);
    std::printf("[save-crash] %d kills, %d writes finished, %d cut mid-write, %.0f us a write\n", KILLS, writes_seen,
                cut_mid_write, write_micros);
}
