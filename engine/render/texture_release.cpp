/*
 * Queues GL names by device until take() hands them over or forget() drops them.
 */
#include "engine/render/texture_release.hpp"

#include <algorithm>
#include <utility>

namespace engine::texture_release {

namespace {
std::vector<std::pair<uint64_t, uint32_t>>& pending() {
    // Never destroyed: cached textures die during static destruction and still push here.
    static auto* p = new std::vector<std::pair<uint64_t, uint32_t>>();
    return *p;
}
}  // namespace

void push(uint64_t device, uint32_t name) { pending().emplace_back(device, name); }

// Names of other devices stay queued: with (1, 7), (2, 8), (1, 9) pending, take(1) returns 7 and 9
// and leaves (2, 8).
std::vector<uint32_t> take(uint64_t device) {
    std::vector<uint32_t> out;
    auto& p = pending();
    for (const auto& [d, n] : p)
        if (d == device) out.push_back(n);
    std::erase_if(p, [&](const auto& e) { return e.first == device; });
    return out;
}

void forget(uint64_t device) {
    std::erase_if(pending(), [&](const auto& e) { return e.first == device; });
}

}  // namespace engine::texture_release
