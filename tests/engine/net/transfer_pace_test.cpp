/*
 * Replays made-up byte counts against a made-up clock and checks when a TransferPace first reports
 * a transfer as too slow or too long. Each table row pairs bounds and a byte curve with the
 * expected failure time, which first_failure finds by polling. Two further runs pin the exact
 * wording of the reasons.
 */
#include "engine/net/transfer_pace.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using engine::TransferPace;

namespace {

// Feeds `bytes_at(ms)` to a pace every `step_ms` up to `until_ms`; the first time it falls
// short, or 0 when it never does.
uint64_t first_failure(TransferPace::Bounds bounds, const std::function<uint64_t(uint64_t)>& bytes_at, uint64_t step_ms,
                       uint64_t until_ms, std::string* why = nullptr) {
    const uint64_t start = 5000;  // not at 0: the clock of a game that has run a while
    TransferPace pace(bounds, start);
    for (uint64_t t = 0; t <= until_ms; t += step_ms) {
        std::string reason = pace.check(start + t, bytes_at(t));
        if (!reason.empty()) {
            if (why) *why = reason;
            return t;
        }
    }
    return 0;
}

}  // namespace

TEST(TransferPace, HoldsALeastRateOverEveryWindowAndAWholeTime) {
    // At least 4096 bytes a second over 30 s asks for 122'880 bytes a window; the last 0.0 leaves
    // the whole time unbounded.
    const TransferPace::Bounds rate = {4096.0, 30.0, 0.0};
    struct Row {
        const char* name;
        TransferPace::Bounds bounds;
        std::function<uint64_t(uint64_t)> bytes_at;
        uint64_t step_ms;
        // Failures can only show at multiples of step_ms: with 16, the first check at or past 31 s
        // is 31'008. 100'000 is such a multiple and still passes, so a 100 s limit first fails at
        // 100'016.
        uint64_t fails_at;  // 0: never within 10 minutes
    };
    // clang-format off
    const Row rows[] = {
        {"steady 5 KiB/s keeps pace", rate, [](uint64_t t) { return t * 5; }, 16, 0},
        {"a byte a second is cut at the first full window", rate, [](uint64_t t) { return t / 1000; }, 16, 30'000},
        {"a quick start then a stall: one window after the stall", rate,
         [](uint64_t t) { return t < 1000 ? 0 : 300'000; }, 16, 31'008},
        {"bursts every 20 s, each worth more than a window", rate,
         [](uint64_t t) { return (t / 20'000 + 1) * 130'000; }, 16, 0},
        {"bursts every 40 s leave a window empty", rate,
         [](uint64_t t) { return (t / 40'000 + 1) * 400'000; }, 16, 31'008},
        {"fast but past its whole time", {4096.0, 30.0, 100.0}, [](uint64_t t) { return t * 100; }, 16, 100'016},
        {"no rate bound: only the whole time", {0.0, 0.0, 100.0}, [](uint64_t t) { return t / 1000; }, 16, 100'016},
        {"checked seldom: judged over the longer span", rate, [](uint64_t t) { return t < 44'000 ? 0 : 100'000; },
         45'000, 45'000},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(first_failure(r.bounds, r.bytes_at, r.step_ms, 600'000), r.fails_at);
    }

    std::string why;
    first_failure(
        rate, [](uint64_t) { return 0; }, 1000, 60'000, &why);
    EXPECT_EQ(why, "0 bytes in the last 30 s, under its least rate of 4096 bytes a second");
    // The reason names the limit, not the time elapsed: 100 s exactly passes, so with checks a
    // second apart this failure comes at 101 s.
    first_failure(
        {0.0, 0.0, 100.0}, [](uint64_t) { return 0; }, 1000, 600'000, &why);
    EXPECT_EQ(why, "still under way after 100 s, its limit");
}
