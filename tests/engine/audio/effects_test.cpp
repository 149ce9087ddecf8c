#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_math.hpp"
#include "engine/audio/compressor.hpp"
#include "engine/audio/limiter.hpp"

using namespace engine;
using audio_math::db_to_linear;
using audio_math::linear_to_db;

TEST(AudioMath, DecibelsAndFactors) {
    struct Row {
        float db;
        float linear;
    };
    const Row rows[] = {{0.0f, 1.0f}, {-6.0206f, 0.5f}, {20.0f, 10.0f}, {-40.0f, 0.01f}, {-3.0f, 0.70795f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.db);
        EXPECT_NEAR(db_to_linear(r.db), r.linear, r.linear * 1e-4f);
        EXPECT_NEAR(linear_to_db(r.linear), r.db, 1e-3f);
    }
    EXPECT_EQ(linear_to_db(0.0f), audio_math::SILENCE_DB);
}

namespace {
std::vector<float> dc(float value, int frames) { return std::vector<float>(size_t(frames) * 2, value); }
}  // namespace

// A steady level settles on the static curve: below the threshold only the make-up is added;
// above it the output rises by 1/ratio of the input's rise.
TEST(Compressor, SettlesOnItsGainCurve) {
    const CompressorSettings game{-16.0f, 4.0f, 0.00004f, 0.13f, 4.0f};
    struct Row {
        const char* name;
        float input_db;
        float want_output_db;
    };
    const Row rows[] = {
        {"below threshold: make-up only", -30.0f, -26.0f},
        {"at threshold", -16.0f, -12.0f},
        {"8 dB over: 2 dB out over", -8.0f, -16.0f + 2.0f + 4.0f},
        {"full scale", 0.0f, -16.0f + 4.0f + 4.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Compressor c(game, 48000);
        std::vector<float> buf = dc(db_to_linear(r.input_db), 48000);  // 1 s: over seven release times
        c.process(buf.data(), 48000);
        EXPECT_NEAR(linear_to_db(buf.back()), r.want_output_db, 0.05f);
        EXPECT_NEAR(Compressor::wanted_reduction_db(game, r.input_db), r.input_db + 4.0f - r.want_output_db, 1e-4f);
    }
}

TEST(Compressor, AttacksFastAndReleasesSlowly) {
    CompressorSettings s{-20.0f, 10.0f, 0.001f, 0.1f, 0.0f};
    Compressor c(s, 48000);
    std::vector<float> loud = dc(1.0f, 480);  // 10 attack times
    c.process(loud.data(), 480);
    EXPECT_NEAR(c.gain_reduction_db(), 18.0f, 0.01f);
    std::vector<float> quiet = dc(0.01f, 4800);  // one release time
    c.process(quiet.data(), 4800);
    EXPECT_NEAR(c.gain_reduction_db(), 18.0f * std::exp(-1.0f), 0.1f);
}

TEST(Limiter, NothingPassesTheCeiling) {
    const LimiterSettings game{-0.5f, 0.08f};
    const float ceiling = db_to_linear(game.ceiling_db);
    // Bursts of a loud sine between quiet stretches: the gain has to drop at once each time.
    std::vector<float> buf;
    const int frames = 96000;  // bursts in the first 40000, then quiet for a second
    for (int i = 0; i < frames; ++i) {
        const float amp = (i / 4000) % 2 == 1 && i < 40000 ? 6.0f : 0.2f;
        const float v = amp * std::sin(float(i) * 0.05f);
        buf.push_back(v);
        buf.push_back(-v * 0.7f);
    }
    const std::vector<float> in = buf;
    Limiter l(game, 48000);
    l.process(buf.data(), frames);
    float peak = 0.0f;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, ceiling);
    EXPECT_GT(peak, ceiling * 0.99f);
    // Quiet material is left alone once the release has recovered.
    EXPECT_NEAR(buf[2 * (frames - 1)], in[2 * (frames - 1)], 1e-4f);
    EXPECT_NEAR(l.gain(), 1.0f, 1e-4f);
}
