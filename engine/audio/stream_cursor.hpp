#pragma once
// Reads one voice's stream in playback order as stereo frames, looping where the stream
// said when the voice started. Opened and destroyed on the game thread (opening a Vorbis
// decoder allocates); read on the audio thread, where it never allocates or locks.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_stream.hpp"

namespace engine {

class StreamCursor {
public:
    // Null when the decoder refuses the stream (a Vorbis file that broke after its header).
    static std::unique_ptr<StreamCursor> open(std::shared_ptr<const AudioStream> stream, uint64_t start_frame);
    virtual ~StreamCursor() = default;

    // Writes up to `frames` frames of channels() interleaved samples; fewer only at the
    // stream's end.
    virtual int read(float* out, int frames) = 0;
    // Passes over up to `frames` frames as read() would, looping alike, without producing
    // them; fewer only at the stream's end. A Vorbis cursor decodes nothing here: its next
    // read() seeks to where the skipping left it.
    virtual int skip(int frames) = 0;

    int sample_rate() const { return _stream->sample_rate(); }
    int channels() const { return _stream->channels(); }  // 1 or 2
    bool is_looping() const { return _looping; }
    uint64_t loop_begin() const { return _loop_begin; }
    uint64_t loop_end() const { return _loop_end; }
    uint64_t start_frame() const { return _start_frame; }

protected:
    StreamCursor(std::shared_ptr<const AudioStream> stream, uint64_t start_frame);
    // Moves `pos` over up to `frames` frames of the stream in playback order (loops applied),
    // handing each unbroken run to `run(first_frame, count, frames_done_before)`; returns how
    // many it passed (fewer only at the stream's end).
    template <typename Run>
    int walk(uint64_t& pos, int frames, Run&& run) const {
        const uint64_t limit = _looping ? _loop_end : _stream->frame_count();
        int done = 0;
        while (done < frames) {
            if (_looping && pos >= _loop_end) pos = _loop_begin;
            if (pos >= limit) break;
            const int n = int(std::min<uint64_t>(uint64_t(frames - done), limit - pos));
            run(pos, n, done);
            pos += uint64_t(n);
            done += n;
        }
        return done;
    }
    int advance(uint64_t& pos, int frames) const {
        return walk(pos, frames, [](uint64_t, int, int) {});
    }

    std::shared_ptr<const AudioStream> _stream;
    bool _looping = false;
    uint64_t _loop_begin = 0;
    uint64_t _loop_end = 0;
    uint64_t _start_frame = 0;
};

}  // namespace engine
