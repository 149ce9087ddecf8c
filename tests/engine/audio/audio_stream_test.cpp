/*
 * Checks that sound files become streams or are refused with a reason, and that a cache hands
 * those streams out by path. WAV bytes are decoded to float samples on loading, while a Vorbis
 * stream reports its format and length but holds no samples. A load yields either a stream or an
 * error text, so the tests assert success before they touch the stream. Broken input is made by
 * damaging a good file at known offsets, which ties these tests to the byte layout of the
 * fixtures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_cache.hpp"
#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/audio/audio_fixtures.hpp"

using namespace engine;
using namespace audio_fixtures;

// Expected values follow from the sample width: 8-bit samples are unsigned and centred on 128, so
// 192 gives (192 - 128) / 128 = 0.5, while 16-bit samples are signed and divided by 32768, so
// 16384 gives 0.5. Full positive scale therefore stays just below 1, and only the negative end
// reaches -1.
TEST(AudioStream, DecodesPcmWav) {
    struct Row {
        const char* name;
        std::vector<uint8_t> file;
        int channels;
        int rate;
        std::vector<float> samples;
    };
    // clang-format off
    const Row rows[] = {
        {"8-bit mono: 128 is silence", wav_bytes(1, 22050, 8, {128, 255, 0, 192}), 1, 22050,
         {0.0f, 127.0f / 128.0f, -1.0f, 0.5f}},
        {"16-bit stereo", wav_bytes(2, 44100, 16, s16_bytes({16384, -16384, 32767, -32768})), 2, 44100,
         {0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f}},
        {"16-bit mono at 8 kHz", wav_bytes(1, 8000, 16, s16_bytes({0, 8192})), 1, 8000, {0.0f, 0.25f}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StreamLoad load = AudioStream::from_wav_bytes(r.file);
        ASSERT_TRUE(load) << load.error;
        EXPECT_EQ(load.stream->channels(), r.channels);
        EXPECT_EQ(load.stream->sample_rate(), r.rate);
        // Frames count one sample per channel: the stereo row's 4 samples make 2 frames.
        EXPECT_EQ(load.stream->frame_count(), r.samples.size() / size_t(r.channels));
        EXPECT_DOUBLE_EQ(load.stream->length_seconds(), double(r.samples.size() / size_t(r.channels)) / r.rate);
        // Has to be an assertion, because the loop below indexes the stream by the expected count.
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
    // Rows only refer to the vectors above, which must outlive them.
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
        // Each row overwrites the same file, and its extension gives no hint of a format, so the
        // outcome rests on the bytes.
        StreamLoad load = AudioStream::load_file(dir.write("bad.bin", r.bytes));
        EXPECT_FALSE(load);
        EXPECT_FALSE(load.error.empty());
    }
    EXPECT_EQ(AudioStream::load_file(dir.path("missing.wav")).error, "cannot open the file");
}

// A damaged header never reaches the WAV loader, which would reserve whatever size it claims
// (4 GB for a file of a few hundred bytes).
TEST(AudioStream, RefusesWavChunksThatReachPastTheFile) {
    // Overwrites four bytes in little-endian order, so 9 becomes 09 00 00 00. The vector is taken
    // by value, which leaves the good file intact for the next row.
    auto with_u32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    // 44 bytes of headers and 8 of samples make the 52 bytes named in the errors. The format chunk
    // starts at 12 with its size at 16; the data chunk starts at 36 with its size at 40 and its
    // samples at 44. A claimed 9 bytes would thus end at 53, one past the file.
    const std::vector<uint8_t> good = wav_bytes(1, 48000, 16, s16_bytes({1, 2, 3, 4}));
    std::vector<uint8_t> data_first = good;
    // Swaps the two chunks: the 16 bytes of data land at 12 to 27 and the 24 bytes of format at 28
    // to 51. The file keeps its length and both chunks stay whole, so only their order is wrong.
    std::copy(good.begin() + 36, good.end(), data_first.begin() + 12);  // "data" where "fmt " was
    std::copy(good.begin() + 12, good.begin() + 36, data_first.begin() + 12 + (good.size() - 36));
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // clang-format off
    const Row rows[] = {
        {"a data chunk of nearly 4 GB", with_u32(good, 40, 0xFFFFFF00u), "a WAV chunk 'data' of 4294967040 bytes in a file of 52 bytes"},
        {"a data chunk one byte too long", with_u32(good, 40, 9), "a WAV chunk 'data' of 9 bytes in a file of 52 bytes"},
        {"a format chunk past the end", with_u32(good, 16, 0x7FFFFFF0u), "a WAV chunk 'fmt ' of 2147483632 bytes in a file of 52 bytes"},
        {"the data before the format", data_first, "a WAV file whose data comes before its format"},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36), "a WAV file without its data chunk"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StreamLoad load = AudioStream::from_wav_bytes(r.bytes);
        EXPECT_FALSE(load);
        // The whole text is compared, so rewording an error in the loader means changing it here
        // too.
        EXPECT_EQ(load.error, r.error);
    }
    // The undamaged file loads, which pins each refusal above on its one edit.
    EXPECT_TRUE(AudioStream::from_wav_bytes(good));
}

// A Vorbis comment header whose counts do not fit in it is refused before the decoder reads it
// (a forged comment count sends the decoder through memory it never had).
TEST(AudioStream, RefusesVorbisCommentHeadersLargerThanThemselves) {
    std::ifstream in(engine::build_paths::source_dir() + std::string("/assets/audio/music/sting_danger.ogg"),
                     std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(AudioStream::from_vorbis_bytes(good));
    // A Vorbis comment header opens with packet type 3 and the word "vorbis", 7 bytes in all.
    const uint8_t tag[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    const size_t header = size_t(std::search(good.begin(), good.end(), std::begin(tag), std::end(tag)) - good.begin());
    // A failed search returns the end, and the offsets below would then read past the file.
    ASSERT_LT(header, good.size());
    auto with_u32 = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    uint32_t vendor = 0;
    for (int i = 0; i < 4; ++i) vendor |= uint32_t(good[header + 7 + size_t(i)]) << (8 * i);
    // After the 7-byte tag come a 4-byte vendor length, the vendor text and then the comment
    // count. A vendor text of 20 bytes would put the count at header + 31.
    const size_t count_at = header + 11 + vendor;
    // One copy forges the vendor length and the other the comment count; each starts from the good
    // file, so either must be refused by itself.
    for (const auto& bytes : {with_u32(header + 7, 0xFFFFFFF0u), with_u32(count_at, 0x7FFFFFFFu)}) {
        StreamLoad load = AudioStream::from_vorbis_bytes(bytes);
        EXPECT_FALSE(load);
        EXPECT_NE(load.error.find("in a header of"), std::string::npos) << load.error;
    }
}

TEST(AudioStreamCache, BrokenFileWarnsOnceAndStaysAFailure) {
    TempDir dir;
    const std::string path = dir.write("broken.wav", {'R', 'I', 'F', 'F', 1, 2});
    AudioStreamCache cache;
    // Must exist before the first get, which is the call that logs the warning.
    LogCapture log;
    EXPECT_EQ(cache.get(path), nullptr);
    // Mending the file afterwards changes nothing: the failure is remembered, not re-read.
    dir.write("broken.wav", wav_bytes(1, 48000, 16, s16_bytes({1, 2})));
    EXPECT_EQ(cache.get(path), nullptr);
    EXPECT_TRUE(cache.has_failed(path));
    // Two failed gets leave a single line, so the second one was silent.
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
    // Compares pointers: a second load of the same file would give equal samples but another
    // stream.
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
    // Code that reads samples directly must check the encoding first, since a valid Vorbis stream
    // has none here.
    EXPECT_TRUE(load.stream->samples().empty());
}

// An end past the last frame is pulled back to the frame count, 1000 here. If no frames remain
// between the points, as with 1200 and 1100, looping goes off and both points read 0.
TEST(AudioStream, LoopPointsStayInsideTheStream) {
    auto s = constant(0.1f, 1000);
    struct Row {
        const char* name;
        uint64_t begin, end;
        LoopMode mode;
        uint64_t want_begin, want_end;
    };
    const Row rows[] = {
        {"inside", 100, 900, LoopMode::FORWARD, 100, 900},
        {"end clamped", 100, 5000, LoopMode::FORWARD, 100, 1000},
        {"empty turns looping off", 500, 500, LoopMode::NONE, 0, 0},
        {"begin past end", 1200, 1100, LoopMode::NONE, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // All rows share one stream, so the rows that turn looping off also show that the points
        // of the row before are cleared.
        s->set_loop(LoopMode::FORWARD, r.begin, r.end);
        EXPECT_EQ(s->loop_mode(), r.mode);
        EXPECT_EQ(s->loop_begin(), r.want_begin);
        EXPECT_EQ(s->loop_end(), r.want_end);
    }
}
