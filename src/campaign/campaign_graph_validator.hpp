#pragma once
// CampaignGraphValidator: the structural check of a campaign graph file ("campaign.json"), the
// packaged copy as much as a downloaded one. A graph is an object whose "nodes" list holds 1 to
// MAX_NODES nodes, each with a unique safe "id", a "connects_to" list of ids of the same file
// (the routes it opens, never forming a cycle), a "pos" of two numbers from 0 to 1 and an
// optional "level_id" that is "" or a safe id. Keys the check does not name never refuse a file.
// Static and stateless; it logs nothing: every caller decides what a refusal means.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/io/json.hpp"

class CampaignGraphValidator {
public:
    static constexpr uint64_t MAX_FILE_BYTES = 524288;  // 512 KiB
    static constexpr size_t MAX_NODES = 256;

    // The parsed root object, with all of its keys, when every check passes; empty on any
    // refusal (oversize, bad UTF-8 or JSON, a bad shape, a bad or repeated id, a dangling link,
    // a cycle), whatever the cause.
    static std::optional<engine::JsonValue> validate_bytes(std::string_view bytes);
    // 1 to 64 characters, each of a-z, 0-9, "_" or "-": node ids, level ids, manifest ids.
    static bool safe_id(std::string_view text);
};
