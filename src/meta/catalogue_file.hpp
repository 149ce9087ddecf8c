#pragma once
// CatalogueFile: how the progression rules read their packaged catalogues (upgrades, perks,
// robes, the freed-civilian milestones, the boss nodes of the campaign graph): the whole file,
// parsed by the bounded JSON reader, and a root that must be an object. The caller says which
// line to log for each way the read can fail, or that it fails silently.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/json.hpp"

class CatalogueFile {
public:
    // A catalogue of the sizes the game ships is a few KiB.
    static constexpr uint64_t MAX_BYTES = 1024 * 1024;

    // Error lines: `missing` and `unopenable` are formats taking the path, `malformed` is
    // logged as it is.
    struct Lines {
        const char* missing;
        const char* unopenable;
        const char* malformed;
    };

    // The root object. A missing file, one that cannot be read (or is longer than max_bytes)
    // and one that is not a JSON object answer empty, after logging the fitting line of
    // `lines` as an error, or silently when `lines` is null.
    static std::optional<engine::JsonValue> read(const std::string& path, const Lines* lines,
                                                 uint64_t max_bytes = MAX_BYTES);
};
