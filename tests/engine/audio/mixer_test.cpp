#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_math.hpp"
#include "engine/audio/audio_stream_cache.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/audio/audio_fixtures.hpp"

using namespace engine;
using namespace audio_fixtures;
using audio_math::db_to_linear;

namespace {

// Frames (of an interleaved stereo buffer) whose left channel is not silent.
int sounding_frames(const std::vector<float>& out) {
    int n = 0;
    for (size_t i = 0; i < out.size(); i += 2) n += out[i] != 0.0f ? 1 : 0;
    return n;
}

float max_step(const std::vector<float>& out, size_t from = 0) {
    float step = 0.0f;
    for (size_t i = from + 2; i < out.size(); i += 2) step = std::max(step, std::fabs(out[i] - out[i - 2]));
    return step;
}

}  // namespace

TEST(Mixer, BusGainsMultiplyDownTheTree) {
    struct Row {
        const char* name;
        float sfx_db;
        float master_db;
        float voice_db;
        float want;
    };
    const Row rows[] = {
        {"unity", 0.0f, 0.0f, 0.0f, 0.5f},
        {"bus -6 dB", -6.0206f, 0.0f, 0.0f, 0.25f},
        {"bus and master", -6.0206f, -6.0206f, 0.0f, 0.125f},
        {"voice gain", 0.0f, 0.0f, 6.0206f, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Mixer mixer;
        const BusId sfx = mixer.add_bus("SFX");
        mixer.set_bus_gain_db(sfx, r.sfx_db);
        mixer.set_bus_gain_db(Mixer::MASTER, r.master_db);
        mixer.play({constant(0.5f, 48000), sfx, r.voice_db});
        mixer.render(Mixer::BLOCK_FRAMES);  // the bus gains ramp in over the first block
        const std::vector<float> out = mixer.render(256);
        EXPECT_NEAR(out[0], r.want, 1e-4f);
        EXPECT_NEAR(out.back(), r.want, 1e-4f);
        EXPECT_NEAR(mixer.bus_level(Mixer::MASTER).peak, r.want, 1e-4f);
    }
}

TEST(Mixer, MuteKeepsTheLevelSetting) {
    Mixer mixer;
    const BusId music = mixer.add_bus("Music");
    mixer.set_bus_gain_db(music, -6.0206f);
    mixer.play({constant(0.5f, 48000), music});
    mixer.render(Mixer::BLOCK_FRAMES);
    mixer.set_bus_muted(music, true);
    mixer.render(Mixer::BLOCK_FRAMES);  // fades out over this block
    std::vector<float> out = mixer.render(256);
    EXPECT_EQ(sounding_frames(out), 0);
    EXPECT_TRUE(mixer.is_bus_muted(music));
    EXPECT_FLOAT_EQ(mixer.bus_gain_db(music), -6.0206f);
    EXPECT_EQ(mixer.bus_level(music).peak, 0.0f);
    mixer.set_bus_muted(music, false);
    mixer.render(Mixer::BLOCK_FRAMES);
    out = mixer.render(256);
    EXPECT_NEAR(out[0], 0.25f, 1e-4f);
}

TEST(Mixer, BusLevelIsPeakAndRmsOfTheLastBlock) {
    Mixer mixer;
    const BusId sfx = mixer.add_bus("SFX");
    mixer.play({sine(0.5f, 1000.0f, 48000), sfx});
    mixer.render(Mixer::BLOCK_FRAMES * 4);
    const BusLevel level = mixer.bus_level(sfx);
    EXPECT_NEAR(level.peak, 0.5f, 0.005f);
    EXPECT_NEAR(level.rms, 0.5f / std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(level.peak_db(), -6.02f, 0.1f);
    EXPECT_EQ(mixer.bus_level(mixer.add_bus("Music")).peak, 0.0f);
}

TEST(Mixer, BusesByNameAndRefusedSends) {
    Mixer mixer;
    EXPECT_EQ(mixer.bus_index("Master"), Mixer::MASTER);
    const BusId sfx = mixer.add_bus("SFX");
    const BusId music = mixer.add_bus("Music");
    EXPECT_EQ(mixer.add_bus("SFX"), sfx);
    EXPECT_EQ(mixer.bus_count(), 3);
    EXPECT_EQ(mixer.bus_parent(sfx), Mixer::MASTER);
    EXPECT_EQ(mixer.bus_index("Voices"), -1);
    struct Row {
        const char* name;
        BusId bus;
        BusId parent;
        bool ok;
    };
    const Row rows[] = {
        {"music under sfx", music, sfx, true}, {"cycle", sfx, music, false},
        {"to itself", sfx, sfx, false},        {"master has no parent", Mixer::MASTER, sfx, false},
        {"missing parent", sfx, 9, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(mixer.set_bus_parent(r.bus, r.parent), r.ok);
    }
    EXPECT_EQ(mixer.bus_parent(music), sfx);
    // Music -> SFX -> Master: both bus gains apply.
    mixer.set_bus_gain_db(sfx, -6.0206f);
    mixer.set_bus_gain_db(music, -6.0206f);
    mixer.play({constant(1.0f, 48000), music});
    mixer.render(Mixer::BLOCK_FRAMES);
    EXPECT_NEAR(mixer.render(16)[0], 0.25f, 1e-4f);
}

TEST(Mixer, LimiterOnMasterHoldsTheCeilingOfTheWholeMix) {
    Mixer mixer;
    const BusId sfx = mixer.add_bus("SFX");
    EXPECT_TRUE(mixer.add_bus_effect(sfx, CompressorSettings{-16.0f, 4.0f, 0.00004f, 0.13f, 4.0f}));
    EXPECT_TRUE(mixer.add_bus_effect(Mixer::MASTER, LimiterSettings{-0.5f, 0.08f}));
    EXPECT_EQ(mixer.bus_effect_count(sfx), 1);
    EXPECT_EQ(mixer.bus_effect_count(Mixer::MASTER), 1);
    EXPECT_EQ(mixer.bus_effect_count(mixer.add_bus("Music")), 0);
    mixer.set_bus_gain_db(sfx, 12.0f);
    for (int i = 0; i < 6; ++i) mixer.play({sine(0.9f, 200.0f + 70.0f * float(i), 48000), sfx});
    const std::vector<float> out = mixer.render(48000);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, db_to_linear(-0.5f));
    EXPECT_GT(peak, db_to_linear(-1.0f));
}

TEST(Mixer, EffectChainIsBounded) {
    Mixer mixer;
    for (int i = 0; i < Bus::MAX_EFFECTS; ++i) EXPECT_TRUE(mixer.add_bus_effect(Mixer::MASTER, LimiterSettings{}));
    EXPECT_FALSE(mixer.add_bus_effect(Mixer::MASTER, LimiterSettings{}));
    mixer.clear_bus_effects(Mixer::MASTER);
    EXPECT_EQ(mixer.bus_effect_count(Mixer::MASTER), 0);
}

// A loop plays the frames between its points again and again, exactly, with no step at the
// seam; at another rate the resampler reads across the seam just as smoothly.
TEST(Mixer, LoopingVoiceWrapsAtItsLoopPointsWithoutAClick) {
    const int frames = 48000;
    const uint64_t begin = 1000, end = 3000;  // 20 periods of 480 Hz at 48 kHz
    {
        SCOPED_TRACE("at the mixer's rate: the exact frames");
        auto stream = sine(0.8f, 480.0f, frames);
        stream->set_loop(LoopMode::FORWARD, begin, end);
        Mixer mixer;
        const VoiceId v = mixer.play({stream});
        const std::vector<float> out = mixer.render(20000);
        const std::vector<float>& src = stream->samples();
        for (uint64_t k = 0; k < 20000; ++k) {
            const uint64_t at = k < end ? k : begin + (k - begin) % (end - begin);
            ASSERT_FLOAT_EQ(out[2 * k], src[at]) << "frame " << k;
        }
        mixer.poll(0.0);
        EXPECT_TRUE(mixer.is_playing(v));
        const double pos = mixer.position_seconds(v) * 48000.0;
        EXPECT_EQ(uint64_t(pos), begin + (20000 - begin) % (end - begin));
    }
    {
        SCOPED_TRACE("resampled from 44.1 kHz at pitch 1.3");
        auto stream = sine(0.8f, 441.0f, frames, 44100);  // a period of 100 frames
        stream->set_loop(LoopMode::FORWARD, 1000, 3000);
        Mixer mixer;
        mixer.play({stream, Mixer::MASTER, 0.0f, 1.3f});
        const std::vector<float> out = mixer.render(20000);
        // The steepest step of a 0.8 sine at 441 Hz x 1.3, sampled at 48 kHz.
        const float smooth = 0.8f * 6.2832f * 441.0f * 1.3f / 48000.0f;
        EXPECT_LE(max_step(out), smooth * 1.02f);
        EXPECT_EQ(sounding_frames(out), 20000 - 1);  // only the very first frame (sin 0) is silent
    }
}

// The resampler follows the curve of the recorded wave: a sine read at another rate and
// pitch comes out as the same sine at the heard position, on each channel.
TEST(Mixer, ResampledSineStaysOnItsCurve) {
    struct Row {
        const char* name;
        int rate;
        int channels;
        float pitch;
    };
    const Row rows[] = {
        {"mono 44.1 kHz", 44100, 1, 1.0f},
        {"stereo 44.1 kHz", 44100, 2, 1.0f},
        {"mono at pitch 1.3", 48000, 1, 1.3f},
        {"stereo 22.05 kHz at pitch 0.7", 22050, 2, 0.7f},
    };
    const float hz[2] = {440.0f, 620.0f};  // left, right
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int frames = r.rate;
        std::vector<float> s(size_t(frames * r.channels));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < r.channels; ++c)
                s[size_t(i * r.channels + c)] = 0.5f * std::sin(6.2831853f * hz[c] * float(i) / float(r.rate));
        Mixer mixer;
        mixer.play({AudioStream::from_samples(std::move(s), r.channels, r.rate), Mixer::MASTER, 0.0f, r.pitch});
        const std::vector<float> out = mixer.render(8000);
        const double step = double(r.rate) / Mixer::SAMPLE_RATE * r.pitch;  // stream frames per output frame
        float worst = 0.0f;
        // From the fourth frame on: before that the curve leans on the repeated first frame.
        for (int k = 4; k < 8000; ++k)
            for (int c = 0; c < 2; ++c) {
                const float f = hz[r.channels == 2 ? c : 0];
                const float want = 0.5f * float(std::sin(6.283185307 * f * double(k) * step / r.rate));
                worst = std::max(worst, std::fabs(out[size_t(2 * k + c)] - want));
            }
        EXPECT_LT(worst, 5e-4f);  // the curve's own error is a fifth of that here
    }
}

TEST(Mixer, PitchAndRateSetTheLength) {
    struct Row {
        const char* name;
        int rate;
        float pitch;
        int want_frames;
    };
    const Row rows[] = {
        {"as recorded", 48000, 1.0f, 4800},          {"pitch 2 halves the length", 48000, 2.0f, 2400},
        {"pitch 0.5 doubles it", 48000, 0.5f, 9600}, {"24 kHz file is resampled", 24000, 1.0f, 9600},
        {"24 kHz at pitch 2", 24000, 2.0f, 4800},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int stream_frames = 4800;
        Mixer mixer;
        const VoiceId v = mixer.play({constant(0.5f, stream_frames, 1, r.rate), Mixer::MASTER, 0.0f, r.pitch});
        const std::vector<float> out = mixer.render(12000);
        EXPECT_NEAR(sounding_frames(out), r.want_frames, 1);
        mixer.poll(0.0);
        EXPECT_FALSE(mixer.is_playing(v));
    }
}

TEST(Mixer, PositionFollowsTheHeardFrames) {
    Mixer mixer;
    const VoiceId v = mixer.play({constant(0.5f, 48000), Mixer::MASTER, 0.0f, 1.0f, 0.25});
    EXPECT_DOUBLE_EQ(mixer.position_seconds(v), 0.25);  // before the renderer has seen it
    mixer.render(4800);
    EXPECT_NEAR(mixer.position_seconds(v), 0.35, 1e-6);
    mixer.set_voice_pitch(v, 2.0f);
    mixer.render(4800);
    EXPECT_NEAR(mixer.position_seconds(v), 0.55, 1e-6);
}

TEST(Mixer, NaturalEndIsNoticedOnceAndNeverForAStop) {
    Mixer mixer;
    std::vector<VoiceId> heard;
    mixer.voice_finished.connect([&](VoiceId id) { heard.push_back(id); });
    const VoiceId ends = mixer.play({constant(0.5f, 1000)});
    const VoiceId stopped = mixer.play({constant(0.5f, 1000)});
    const VoiceId runs_out_after_stop = mixer.play({constant(0.5f, 1000)});
    mixer.render(100);
    mixer.stop(stopped);
    EXPECT_FALSE(mixer.is_playing(stopped));
    // Ends in the renderer before the stop is sent: the stop still wins.
    mixer.render(2000);
    mixer.stop(runs_out_after_stop);
    EXPECT_TRUE(mixer.is_playing(ends));  // until poll() delivers the end
    EXPECT_TRUE(heard.empty());           // nothing from the renderer's side
    mixer.poll(0.0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], ends);
    EXPECT_FALSE(mixer.is_playing(ends));
    mixer.render(2000);
    mixer.poll(0.0);
    EXPECT_EQ(heard.size(), 1u);
}

TEST(Mixer, StoppedVoiceFadesOutWithinOneBlock) {
    Mixer mixer;
    const VoiceId v = mixer.play({constant(0.5f, 48000)});
    mixer.render(1000);
    mixer.stop(v);
    const std::vector<float> out = mixer.render(Mixer::BLOCK_FRAMES * 2);
    EXPECT_LT(max_step(out), 0.5f / Mixer::BLOCK_FRAMES * 1.5f);  // a ramp, not a cut
    EXPECT_EQ(out[2 * (Mixer::BLOCK_FRAMES - 1)], 0.0f);
    EXPECT_EQ(sounding_frames(std::vector<float>(out.begin() + 2 * Mixer::BLOCK_FRAMES, out.end())), 0);
}

TEST(Mixer, StemsStartedTogetherStaySampleAligned) {
    // Three looping stems of equal length, each with one click at the same frame: started
    // together, their clicks land on one output frame in every pass of the loop.
    const int length = 3000;
    const float clicks[] = {0.1f, 0.2f, 0.4f};
    std::vector<PlayRequest> stems;
    Mixer mixer;
    mixer.render(123);  // block edges fall anywhere
    for (float c : clicks) {
        std::vector<float> s(length, 0.0f);
        s[700] = c;
        auto stream = AudioStream::from_samples(std::move(s), 1, 48000);
        stream->set_loop_whole();
        stems.push_back({stream, mixer.add_bus("Bed")});
    }
    const std::vector<VoiceId> ids = mixer.play_together(stems);
    const std::vector<float> out = mixer.render(length * 4);
    std::vector<size_t> at;
    for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0.0f) {
            EXPECT_NEAR(out[i], 0.7f, 1e-6f);
            at.push_back(i / 2);
        }
    EXPECT_EQ(at, (std::vector<size_t>{700, 3700, 6700, 9700}));
    EXPECT_EQ(mixer.position_seconds(ids[0]), mixer.position_seconds(ids[2]));
}

// A voice at -60 dB or below is not heard, so it is neither decoded nor mixed; it keeps its
// place in the stream, comes back in step with a twin that played all along, and still ends
// on time.
TEST(Mixer, SilentVoiceKeepsItsPlaceAndItsEnd) {
    AudioStreamCache cache;
    auto stem = cache.get(fixture("bench_stem.ogg"));  // 4 s at 44.1 kHz, resampled
    ASSERT_NE(stem, nullptr);
    stem->set_loop(LoopMode::FORWARD, 20000, 150000);
    struct Row {
        const char* name;
        std::shared_ptr<AudioStream> stream;
        float pitch;
        int silent_blocks;
    };
    const Row rows[] = {
        {"vorbis across its loop", stem, 1.0f, 700},
        {"vorbis, a few blocks", stem, 1.3f, 3},
        {"pcm at the mixer's rate", sine(0.5f, 300.0f, 48000), 1.0f, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Mixer heard, quiet;
        heard.play({r.stream, Mixer::MASTER, 0.0f, r.pitch});
        const VoiceId q = quiet.play({r.stream, Mixer::MASTER, -60.0f, r.pitch});
        heard.render(Mixer::BLOCK_FRAMES * r.silent_blocks);
        EXPECT_EQ(sounding_frames(quiet.render(Mixer::BLOCK_FRAMES * r.silent_blocks)), 0);
        quiet.set_voice_gain_db(q, 0.0f);
        heard.render(Mixer::BLOCK_FRAMES);  // the quiet one ramps up over this block
        quiet.render(Mixer::BLOCK_FRAMES);
        const std::vector<float> want = heard.render(4000);
        const std::vector<float> got = quiet.render(4000);
        EXPECT_GT(sounding_frames(got), 3900);
        for (size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-5f) << "sample " << i;
    }
    // Quiet from start to end: the natural end comes when the audible voice's does.
    auto tone = cache.get(fixture("tone_stereo.ogg"));  // 0.5 s
    ASSERT_NE(tone, nullptr);
    for (float db : {0.0f, -60.0f, -90.0f}) {
        SCOPED_TRACE(db);
        Mixer mixer;
        const VoiceId v = mixer.play({tone, Mixer::MASTER, db});
        int blocks = 0;
        while (mixer.is_playing(v) && blocks < 100) {
            mixer.render(Mixer::BLOCK_FRAMES);
            mixer.poll(0.0);
            ++blocks;
        }
        EXPECT_EQ(blocks, 24000 / Mixer::BLOCK_FRAMES + 1);
    }
}

TEST(Mixer, AllVoicesBusyDropsNewSoundsAndSaysSoOnce) {
    Mixer mixer;
    LogCapture log;
    auto s = constant(0.01f, 48000);
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) EXPECT_TRUE(mixer.play({s}));
    EXPECT_FALSE(mixer.play({s}));
    EXPECT_FALSE(mixer.play({s}));
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"Mixer: all 64 voices are busy; new sounds are dropped until one ends."}));
    EXPECT_FALSE(mixer.play({nullptr}));
}

TEST(Mixer, StreamsVorbisAndLoopsIt) {
    AudioStreamCache cache;
    auto tone = cache.get(fixture("tone_stereo.ogg"));  // 0.5 s at 44.1 kHz
    ASSERT_NE(tone, nullptr);
    Mixer mixer;
    int ends = 0;
    mixer.voice_finished.connect([&](VoiceId) { ++ends; });
    const VoiceId once = mixer.play({tone});
    std::vector<float> out = mixer.render(30000);
    EXPECT_NEAR(sounding_frames(out), 24000, 40);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.2f);
    mixer.poll(0.0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(mixer.is_playing(once));

    tone->set_loop_whole();
    const VoiceId looped = mixer.play({tone});
    out = mixer.render(48000 * 2);
    mixer.poll(0.0);
    EXPECT_TRUE(mixer.is_playing(looped));
    EXPECT_EQ(ends, 1);
    EXPECT_LT(mixer.position_seconds(looped), 0.5);
    // Still sounding in the fourth pass.
    EXPECT_GT(*std::max_element(out.end() - 4800, out.end()), 0.2f);
}

TEST(Mixer, DummyDeviceMixesThePolledTime) {
    Mixer mixer;
    EXPECT_EQ(mixer.open_device(AudioDeviceKind::DUMMY), AudioDeviceKind::DUMMY);
    int polls_to_end = 0;
    bool ended = false;
    mixer.voice_finished.connect([&](VoiceId) { ended = true; });
    mixer.play({constant(0.5f, 4000)});  // 5 frames of 800 at 60 per second
    while (!ended && polls_to_end < 100) {
        mixer.poll(1.0 / 60.0);
        ++polls_to_end;
    }
    EXPECT_EQ(polls_to_end, 5);
}

TEST(Mixer, OpensAndClosesTheSdlDevice) {
    // The test environment selects SDL's dummy driver, which still runs a real audio thread.
    Mixer mixer;
    const AudioDeviceKind kind = mixer.open_device(AudioDeviceKind::SDL);
    EXPECT_NE(kind, AudioDeviceKind::NONE);
    const VoiceId v = mixer.play({constant(0.5f, 480000)});
    mixer.set_voice_gain_db(v, -6.0f);
    mixer.poll(1.0 / 60.0);
    mixer.stop(v);
    EXPECT_EQ(mixer.open_device(AudioDeviceKind::NONE), AudioDeviceKind::NONE);
    mixer.render(Mixer::BLOCK_FRAMES);
    mixer.poll(0.0);
    EXPECT_EQ(mixer.playing_count(), 0);
}

TEST(Mixer, TheDummyDeviceKeepsEveryVoicesTimeWithoutMixing) {
    // The same script played twice: once mixed by hand (no device), once on the dummy
    // device, which only keeps time. Each voice's end must come at the same poll, and
    // the positions must agree while they play.
    struct Row {
        const char* name;
        int frames, channels, rate;
        float pitch, gain_db;
    };
    const Row rows[] = {
        {"plain, one frame per frame", 7000, 1, 48000, 1.0f, 0.0f},
        {"pitched up, stereo", 20000, 2, 48000, 1.37f, -3.0f},
        {"another rate, pitched down", 9000, 1, 22050, 0.81f, 0.0f},
        {"too quiet to hear", 12000, 2, 44100, 1.0f, -80.0f},
        {"an exact block", 4 * Mixer::BLOCK_FRAMES, 1, 48000, 1.0f, 0.0f},
    };
    auto run = [&](bool dummy) {
        Mixer mixer;
        if (dummy) mixer.open_device(AudioDeviceKind::DUMMY);
        std::vector<int> ended_at(std::size(rows) + 1, -1);
        std::vector<VoiceId> ids;
        int poll = 0;
        mixer.voice_finished.connect([&](VoiceId id) {
            for (size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == id) ended_at[i] = poll;
        });
        for (const Row& r : rows) {
            auto stream = constant(0.25f, r.frames, r.channels, r.rate);
            ids.push_back(mixer.play({stream, Mixer::MASTER, r.gain_db, r.pitch}));
        }
        auto looped = constant(0.25f, 3000);
        looped->set_loop_whole();
        const VoiceId loop = mixer.play({looped});
        ids.push_back(loop);
        std::vector<double> positions;
        for (poll = 1; poll <= 40; ++poll) {
            if (poll == 10) mixer.set_voice_pitch(ids[0], 1.5f);
            if (poll == 12) mixer.set_voice_gain_db(ids[3], 0.0f);  // comes up in step
            if (poll == 30) mixer.stop(loop);
            if (!dummy) mixer.render(800);  // 1/60 s
            mixer.poll(1.0 / 60.0);
            positions.push_back(mixer.position_seconds(ids[1]));
        }
        return std::pair{ended_at, positions};
    };
    auto [mixed_ends, mixed_positions] = run(false);
    auto [kept_ends, kept_positions] = run(true);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_GT(mixed_ends[i], 0) << "it ends within the script";
        EXPECT_EQ(kept_ends[i], mixed_ends[i]);
    }
    EXPECT_EQ(kept_ends.back(), -1) << "a stopped loop gives no natural end";
    EXPECT_EQ(mixed_ends.back(), -1);
    EXPECT_EQ(kept_positions, mixed_positions);
}
