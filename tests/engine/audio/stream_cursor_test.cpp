#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/stream_cursor.hpp"
#include "engine/audio/audio_fixtures.hpp"

using namespace engine;
using namespace audio_fixtures;

namespace {

std::shared_ptr<AudioStream> ramp_stream(int frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = float(i) / float(frames);
    return AudioStream::from_samples(std::move(s), 1, 48000);
}

std::vector<float> read_frames(StreamCursor& cursor, int frames) {
    const size_t channels = size_t(cursor.channels());
    std::vector<float> out(size_t(frames) * channels, -9.0f);
    out.resize(size_t(cursor.read(out.data(), frames)) * channels);
    return out;
}

}  // namespace

// Skipping must land exactly where reading through would have: a quiet voice that skips its
// stream and is then heard again stays in step with the stems started with it.
TEST(StreamCursor, SkippingLandsWhereReadingThroughWould) {
    StreamLoad tone = AudioStream::load_file(fixture("tone_stereo.ogg"));  // 22050 frames
    ASSERT_TRUE(tone) << tone.error;
    auto looped_tone = AudioStream::load_file(fixture("tone_stereo.ogg")).stream;
    looped_tone->set_loop(LoopMode::FORWARD, 3000, 20000);
    auto looped_pcm = ramp_stream(5000);
    looped_pcm->set_loop(LoopMode::FORWARD, 1000, 4000);
    struct Row { const char* name; std::shared_ptr<AudioStream> stream; uint64_t start; int before, skip, after; int want_skipped; };
    const Row rows[] = {
        {"vorbis, inside one page", tone.stream, 0, 100, 50, 700, 50},
        {"vorbis, across pages", tone.stream, 0, 1000, 13000, 2000, 13000},
        {"vorbis, from a start point", tone.stream, 4410, 0, 9000, 1500, 9000},
        {"vorbis, around the loop", looped_tone, 0, 2500, 30000, 3000, 30000},
        {"vorbis, up to its end", tone.stream, 0, 500, 30000, 10, 21550},
        {"pcm, around the loop", looped_pcm, 0, 900, 7000, 3500, 7000},
        {"pcm, up to its end", ramp_stream(5000), 0, 10, 9000, 10, 4990},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto through = StreamCursor::open(r.stream, r.start);
        auto skipping = StreamCursor::open(r.stream, r.start);
        ASSERT_TRUE(through && skipping);
        read_frames(*through, r.before);
        read_frames(*through, r.skip);
        const std::vector<float> want = read_frames(*through, r.after);
        read_frames(*skipping, r.before);
        EXPECT_EQ(skipping->skip(r.skip), r.want_skipped);
        const std::vector<float> got = read_frames(*skipping, r.after);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-6f) << "sample " << i;
    }
}
