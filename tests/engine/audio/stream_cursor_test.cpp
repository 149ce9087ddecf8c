/*
 * Checks the frames a StreamCursor hands out against a reference obtained another way: the whole
 * file decoded by stb_vorbis in one test, a second cursor that reads where the first one skips in
 * the other. Loop points are set on the AudioStream before a cursor is opened on it, and each row
 * opens fresh cursors. A short read becomes a short vector, which is how the tests notice that a
 * stream has run out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/stream_cursor.hpp"
#include "engine/audio/audio_fixtures.hpp"

using namespace engine;
using namespace audio_fixtures;

namespace {

// Each sample holds its own index over the length, so neighbours in a 5000-frame ramp differ by
// 0.0002. Landing one frame off is then far outside the 1e-6 the skip test tolerates.
std::shared_ptr<AudioStream> ramp_stream(int frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = float(i) / float(frames);
    return AudioStream::from_samples(std::move(s), 1, 48000);
}

std::vector<float> read_frames(StreamCursor& cursor, int frames) {
    const size_t channels = size_t(cursor.channels());
    // The filler lies well outside the range of normal samples, so a frame that the cursor counts
    // but does not write shows up in the comparison. Frames beyond the returned count are cut off
    // below.
    std::vector<float> out(size_t(frames) * channels, -9.0f);
    out.resize(size_t(cursor.read(out.data(), frames)) * channels);
    return out;
}

// The whole file through the decoder's own interleaving reader: what a cursor must match.
std::vector<float> decoded(const AudioStream& stream) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(stream.encoded().data(), int(stream.encoded().size()), &error, nullptr);
    std::vector<float> all(stream.frame_count() * 2);
    // The decoder takes its room as a count of floats but returns frames per channel, hence the
    // doubling for stereo.
    all.resize(size_t(stb_vorbis_get_samples_float_interleaved(v, 2, all.data(), int(all.size()))) * 2);
    stb_vorbis_close(v);
    return all;
}

}  // namespace

// A cursor hands over the decoded frames in playback order: from where the voice starts,
// then from the loop's start each time it wraps, with nothing lost or repeated at the seams.
TEST(StreamCursor, ReadsTheDecodedFramesInPlaybackOrder) {
    const auto stream = AudioStream::load_file(fixture("bench_stem.ogg")).stream;  // 176400 frames
    ASSERT_NE(stream, nullptr);
    const std::vector<float> all = decoded(*stream);
    ASSERT_EQ(all.size(), stream->frame_count() * 2);
    struct Row {
        const char* name;
        uint64_t start, loop_begin, loop_end;
        int chunk;
    };
    // A loop_end of 0 means no loop. The 12345 loop read by 1024 wraps inside the thirteenth
    // chunk, since twelve chunks end at 12288. The row starting at 30000 is already past its
    // loop's end, so its first frame is expected to be 3000.
    const Row rows[] = {
        {"from the start, no loop", 0, 0, 0, 1000},
        {"from inside a packet", 44101, 0, 0, 777},
        {"loop from the start to mid-packet", 0, 0, 12345, 1024},
        {"loop inside the file", 30000, 3000, 20000, 333},
        {"whole file looped", 170000, 0, 176400, 4096},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        stream->set_loop(r.loop_end ? LoopMode::FORWARD : LoopMode::NONE, r.loop_begin, r.loop_end);
        auto cursor = StreamCursor::open(stream, r.start);
        ASSERT_NE(cursor, nullptr);
        uint64_t at = r.start;
        for (int n = 0; n < 60000; n += r.chunk) {
            const std::vector<float> got = read_frames(*cursor, r.chunk);
            for (size_t k = 0; k < got.size() / 2; ++k) {
                // Wrapping is decided just before a frame is compared, not after the step forward,
                // so a read may stop exactly on the loop's end and the next one begins at
                // loop_begin.
                if (r.loop_end && at >= r.loop_end) at = r.loop_begin;
                ASSERT_LT(at, stream->frame_count());
                ASSERT_EQ(got[2 * k], all[2 * at]) << "frame " << at;
                ASSERT_EQ(got[2 * k + 1], all[2 * at + 1]) << "frame " << at;
                ++at;
            }
            if (int(got.size() / 2) < r.chunk) {
                EXPECT_EQ(r.loop_end, 0u);  // only an unlooped stream runs out
                EXPECT_EQ(at, stream->frame_count());
                break;
            }
        }
    }
}

// Skipping must land exactly where reading through would have: a quiet voice that skips its
// stream and is then heard again stays in step with the stems started with it.
TEST(StreamCursor, SkippingLandsWhereReadingThroughWould) {
    StreamLoad tone = AudioStream::load_file(fixture("tone_stereo.ogg"));  // 22050 frames
    ASSERT_TRUE(tone) << tone.error;
    // Loaded a second time because the loop belongs to the stream: setting it on the first one
    // would loop the unlooped rows too.
    auto looped_tone = AudioStream::load_file(fixture("tone_stereo.ogg")).stream;
    looped_tone->set_loop(LoopMode::FORWARD, 3000, 20000);
    auto looped_pcm = ramp_stream(5000);
    looped_pcm->set_loop(LoopMode::FORWARD, 1000, 4000);
    struct Row {
        const char* name;
        std::shared_ptr<AudioStream> stream;
        uint64_t start;
        int before, skip, after;
        int want_skipped;
    };
    // At an end the skip is cut short: 22050 - 500 leaves 21550, and 5000 - 10 leaves 4990. Around
    // a loop it is counted in full: 900 + 7000 runs past 4000 twice and lands on frame 1900.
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
