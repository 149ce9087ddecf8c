#include <gtest/gtest.h>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_cache.hpp"
#include "engine/core/log.hpp"
#include "engine/audio/audio_fixtures.hpp"

using namespace engine;
using namespace audio_fixtures;

TEST(AudioStream, DecodesPcmWav) {
    struct Row {
        const char* name;
        std::vector<uint8_t> file;
        int channels;
        int rate;
        std::vector<float> samples;
    };
    const Row rows[] = {
        {"8-bit mono: 128 is silence", wav_bytes(1, 22050, 8, {128, 255, 0, 192}), 1, 22050,
         {0.0f, 127.0f / 128.0f, -1.0f, 0.5f}},
        {"16-bit stereo", wav_bytes(2, 44100, 16, s16_bytes({16384, -16384, 32767, -32768})), 2, 44100,
         {0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f}},
        {"16-bit mono at 8 kHz", wav_bytes(1, 8000, 16, s16_bytes({0, 8192})), 1, 8000, {0.0f, 0.25f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StreamLoad load = AudioStream::from_wav_bytes(r.file);
        ASSERT_TRUE(load) << load.error;
        EXPECT_EQ(load.stream->channels(), r.channels);
        EXPECT_EQ(load.stream->sample_rate(), r.rate);
        EXPECT_EQ(load.stream->frame_count(), r.samples.size() / size_t(r.channels));
        EXPECT_DOUBLE_EQ(load.stream->length_seconds(), double(r.samples.size() / size_t(r.channels)) / r.rate);
        ASSERT_EQ(load.stream->samples().size(), r.samples.size());
        for (size_t i = 0; i < r.samples.size(); ++i) EXPECT_FLOAT_EQ(load.stream->samples()[i], r.samples[i]) << i;
    }
}

TEST(AudioStream, RefusesBrokenFiles) {
    std::vector<uint8_t> truncated = wav_bytes(1, 48000, 16, s16_bytes({1, 2, 3, 4}));
    truncated.resize(30);  // cut inside the fmt chunk
    std::vector<uint8_t> no_data = wav_bytes(1, 48000, 16, {});
    std::vector<uint8_t> three_channels = wav_bytes(3, 48000, 16, s16_bytes({1, 2, 3}));
    std::vector<uint8_t> zero_rate = wav_bytes(1, 0, 16, s16_bytes({1, 2}));
    std::vector<uint8_t> broken_ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    struct Row {
        const char* name;
        const std::vector<uint8_t>& bytes;
    };
    const Row rows[] = {
        {"truncated WAV", truncated}, {"WAV without samples", no_data}, {"three channels", three_channels},
        {"sample rate 0", zero_rate}, {"Ogg page of junk", broken_ogg}, {"not a sound", text},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StreamLoad load = AudioStream::load_file(dir.write("bad.bin", r.bytes));
        EXPECT_FALSE(load);
        EXPECT_FALSE(load.error.empty());
    }
    EXPECT_EQ(AudioStream::load_file(dir.path("missing.wav")).error, "cannot open the file");
}

TEST(AudioStreamCache, BrokenFileWarnsOnceAndStaysAFailure) {
    TempDir dir;
    const std::string path = dir.write("broken.wav", {'R', 'I', 'F', 'F', 1, 2});
    AudioStreamCache cache;
    LogCapture log;
    EXPECT_EQ(cache.get(path), nullptr);
    // Mending the file afterwards changes nothing: the failure is remembered, not re-read.
    dir.write("broken.wav", wav_bytes(1, 48000, 16, s16_bytes({1, 2})));
    EXPECT_EQ(cache.get(path), nullptr);
    EXPECT_TRUE(cache.has_failed(path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::WARN);
    EXPECT_EQ(log.count_containing("AudioStreamCache: cannot load '" + path + "' ("), 1u);
    EXPECT_EQ(log.count_containing("); it stays silent."), 1u);
}

TEST(AudioStreamCache, SharesOneStreamPerPath) {
    TempDir dir;
    const std::string path = dir.write("ok.wav", wav_bytes(1, 48000, 16, s16_bytes({1, 2, 3})));
    AudioStreamCache cache;
    auto a = cache.get(path);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.get(path), a);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

TEST(AudioStream, ReadsVorbisHeaderWithoutDecodingIt) {
    StreamLoad load = AudioStream::load_file(fixture("tone_stereo.ogg"));
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.stream->encoding(), AudioStream::Encoding::VORBIS);
    EXPECT_EQ(load.stream->channels(), 2);
    EXPECT_EQ(load.stream->sample_rate(), 44100);
    EXPECT_EQ(load.stream->frame_count(), 22050u);
    EXPECT_TRUE(load.stream->samples().empty());
}

TEST(AudioStream, LoopPointsStayInsideTheStream) {
    auto s = constant(0.1f, 1000);
    struct Row { const char* name; uint64_t begin, end; LoopMode mode; uint64_t want_begin, want_end; };
    const Row rows[] = {
        {"inside", 100, 900, LoopMode::FORWARD, 100, 900},
        {"end clamped", 100, 5000, LoopMode::FORWARD, 100, 1000},
        {"empty turns looping off", 500, 500, LoopMode::NONE, 0, 0},
        {"begin past end", 1200, 1100, LoopMode::NONE, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        s->set_loop(LoopMode::FORWARD, r.begin, r.end);
        EXPECT_EQ(s->loop_mode(), r.mode);
        EXPECT_EQ(s->loop_begin(), r.want_begin);
        EXPECT_EQ(s->loop_end(), r.want_end);
    }
}
