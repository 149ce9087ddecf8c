#pragma once
// TransferPace: the bounds a long download is held to, judged on the game's clock from the
// bytes it has received: a least average rate over a sliding window (so a server that
// trickles a byte now and then cannot keep it open), and a limit on its whole time. The
// HttpClient asks it at every poll; tests feed it their own times.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace engine {

class TransferPace {
public:
    struct Bounds {
        double min_bytes_per_s = 0.0;  // over every `window_s`; 0 for no such bound
        double window_s = 0.0;
        double limit_s = 0.0;  // the whole transfer; 0 for no such bound
        bool any() const { return (min_bytes_per_s > 0.0 && window_s > 0.0) || limit_s > 0.0; }
    };

    TransferPace(Bounds bounds, uint64_t start_ms);

    // `bytes` received in all by `now_ms`: why the transfer falls short of its bounds, or ""
    // while it keeps them.
    std::string check(uint64_t now_ms, uint64_t bytes);

private:
    static constexpr uint64_t SAMPLE_EVERY_MS = 1000;  // a window of 30 s keeps about 31 samples

    Bounds _bounds;
    uint64_t _start_ms;
    std::deque<std::pair<uint64_t, uint64_t>> _samples;  // (ms, bytes), the oldest at most one window back
};

}  // namespace engine
