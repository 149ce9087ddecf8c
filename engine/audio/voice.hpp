#pragma once
// One playing sound on the audio thread: pulls its stream through a StreamCursor, resamples
// it to the mixer's rate times its pitch (4-point Hermite interpolation) and adds it into a
// bus buffer with its gain. Gain changes ramp across one block so they never click. The
// Mixer owns the voices; the cursor is borrowed from the game thread for as long as the voice
// plays it.
#include <cstdint>

namespace engine {

class StreamCursor;

class Voice {
public:
    static constexpr int SCRATCH_FRAMES = 1024;
    static constexpr int MAX_FRAMES = 512;  // mixed per call
    static constexpr float MIN_PITCH = 1.0f / 64.0f;
    static constexpr float MAX_PITCH = 16.0f;
    // A voice whose gain stays at or below this (-60 dB, with room for rounding) is not heard:
    // it keeps its place in the stream without decoding or mixing it.
    static constexpr float SILENT_GAIN = 0.0010001f;

    // `decode` false: the voice only keeps time (see mix with no output).
    void start(StreamCursor* cursor, uint32_t generation, int bus, float gain, float pitch, int output_rate,
               bool decode = true);
    // Lets the voice fade to silence over its next block, then it ends (no notice).
    void stop() {
        _stopping = true;
        _gain_target = 0.0f;
    }
    void release() { _cursor = nullptr; }

    bool is_active() const { return _cursor != nullptr; }
    bool is_stopping() const { return _stopping; }
    uint32_t generation() const { return _generation; }
    int bus() const { return _bus; }
    void set_bus(int bus) { _bus = bus; }
    void set_gain(float linear) {
        if (!_stopping) _gain_target = linear;
    }
    void set_pitch(float pitch);

    // Adds up to `frames` stereo frames into `out`. Returns false once the stream has ended
    // (the voice is then inactive) or a stop has faded out. With `out` null the voice keeps
    // time only: its head, loops, gain and end move exactly as if it mixed, but nothing is
    // decoded or computed (a run nobody hears).
    bool mix(float* out, int frames);
    uint64_t position_frames() const { return uint64_t(_play_pos); }

private:
    // `decode` false: the stream is passed over (its frames counted, not produced).
    void refill(bool decode = true);
    // Passes the stream over the frames between the buffer's end and the one before the read
    // head, which is where the buffer starts again (empty). False when the stream ended on the way.
    bool skip_to_head();

    StreamCursor* _cursor = nullptr;
    uint32_t _generation = 0;
    int _bus = 0;
    int _output_rate = 48000;
    float _gain_current = 0.0f;
    float _gain_target = 0.0f;
    float _pitch = 1.0f;
    // The read head moves in 32.32 fixed point: an integer add per frame keeps the loop free
    // of float-to-int conversions in its dependency chain.
    double _step = 1.0;  // stream frames per output frame
    uint64_t _step_fixed = uint64_t(1) << 32;
    uint32_t _frac = 0;      // between _read and _read + 1, in 1/2^32
    double _play_pos = 0.0;  // heard position in stream frames (loops applied)
    bool _stopping = false;
    bool _source_done = false;
    int _read = 1;      // frame under the read head; one frame of history before it
    int _count = 1;     // valid frames in _buf
    int _end = -1;      // index after the stream's last frame once it is known
    int _channels = 2;  // samples a frame in _buf: the stream's own, 1 or 2
    float _buf[(SCRATCH_FRAMES + 4) * 2];
};

}  // namespace engine
