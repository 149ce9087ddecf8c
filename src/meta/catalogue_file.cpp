/*
 * Reads a file whole, parses it and hands back the root only if it is an object; a step that fails
 * logs its own line, when lines were given, and ends the read.
 */
#include "src/meta/catalogue_file.hpp"

#include "engine/core/log.hpp"
#include "engine/io/files.hpp"

using engine::JsonValue;

std::optional<JsonValue> CatalogueFile::read(const std::string& path, const Lines* lines, uint64_t max_bytes) {
    if (!engine::Files::exists(path)) {
        if (lines) engine::Log::error(engine::strfmt(lines->missing, path));
        return std::nullopt;
    }
    auto bytes = engine::Files::read_all(path, max_bytes);
    if (!bytes) {
        if (lines) engine::Log::error(engine::strfmt(lines->unopenable, path));
        return std::nullopt;
    }
    engine::JsonLimits limits;
    // The parser gets the caller's limit as well, so one number governs both steps.
    limits.max_bytes = max_bytes;
    auto root = engine::Json::parse(*bytes, limits);
    if (!root || !root->is_object()) {
        if (lines) engine::Log::error(lines->malformed);
        return std::nullopt;
    }
    return std::move(*root);
}
