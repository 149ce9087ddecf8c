// Sound files (WAV and Ogg Vorbis), as a damaged or replaced packaged sound would reach the
// mixer: refused with a reason or decoded; a decoded stream plays from its start and from a
// later frame, looped, without a crash or a runaway allocation.
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/stream_cursor.hpp"
#include "fuzz_kit.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    engine::StreamLoad load = (mode & 1) ? engine::AudioStream::from_vorbis_bytes(std::move(bytes))
                                         : engine::AudioStream::from_wav_bytes(bytes);
    if (!load) {
        if (load.error.empty()) fuzz_kit::fail("a refusal without its reason");
        return 0;
    }
    auto stream = load.stream;
    if (stream->frame_count() == 0) fuzz_kit::fail("a stream of no frames");
    if (mode & 2) stream->set_loop_whole();
    const uint64_t start = (mode & 4) ? stream->frame_count() / 2 : 0;
    auto cursor = engine::StreamCursor::open(stream, start);
    if (!cursor) return 0;
    std::vector<float> out(512 * 2);
    for (int i = 0; i < 16; ++i)
        if (cursor->read(out.data(), 512) <= 0 && !(mode & 2)) break;
    return 0;
}
