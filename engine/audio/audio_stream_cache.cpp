/*
 * Loads on a miss and answers later requests from the map, with null kept as an ordinary entry.
 */
#include "engine/audio/audio_stream_cache.hpp"

#include "engine/core/log.hpp"

namespace engine {

std::shared_ptr<AudioStream> AudioStreamCache::get(const std::string& path) {
    auto it = _entries.find(path);
    if (it != _entries.end()) return it->second;
    StreamLoad load = AudioStream::load_file(path);
    if (!load) Log::warn(strfmt("AudioStreamCache: cannot load '%s' (%s); it stays silent.", path, load.error));
    return _entries.emplace(path, std::move(load.stream)).first->second;
}

bool AudioStreamCache::has_failed(const std::string& path) const {
    auto it = _entries.find(path);
    // A path never asked for has no entry and so counts as not failed.
    return it != _entries.end() && it->second == nullptr;
}

}  // namespace engine
