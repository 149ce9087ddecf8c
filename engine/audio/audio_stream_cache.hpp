#pragma once
// Sound files loaded once per process and shared, keyed by path. A file that cannot be
// loaded is reported once ("AudioStreamCache: cannot load '<path>' (<reason>); it stays
// silent.") and remembered as a failure, so asking again costs neither a read nor a line.
// Game thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_stream.hpp"

namespace engine {

class AudioStreamCache {
public:
    // The stream of this file, or null when it cannot be loaded.
    std::shared_ptr<AudioStream> get(const std::string& path);
    bool has_failed(const std::string& path) const;
    size_t size() const { return _entries.size(); }  // loaded and failed files
    // Drops every stream (voices still playing one keep it until they end) and every failure.
    void clear() { _entries.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<AudioStream>> _entries;  // null: failed
};

}  // namespace engine
