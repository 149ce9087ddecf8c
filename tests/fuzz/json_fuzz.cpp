// The JSON reader under every file the game reads: a refusal never throws, and what is accepted
// writes out and reads back to the same text (compact and pretty), with every accessor safe.
#include "engine/io/json.hpp"
#include "fuzz_kit.hpp"
#include "services/save_service.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

void walk(const JsonValue& v, int depth) {
    if (depth > 8) return;
    (void)Json::as_int(v, -1000, 1000);
    (void)Json::as_whole(v);
    (void)Json::as_number(v);
    (void)Json::as_string(v);
    if (v.is_object())
        for (const auto& [key, child] : v.items()) {
            (void)Json::get_int(v, key, 0, 100);
            (void)Json::get_whole(v, key);
            (void)Json::get_number(v, key);
            (void)Json::get_string(v, key);
            (void)Json::get_bool(v, key);
            (void)Json::get_object(v, key);
            (void)Json::get_array(v, key);
            walk(child, depth + 1);
        }
    else if (v.is_array())
        for (const JsonValue& child : v) walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    auto parsed = Json::parse(fuzz_kit::text_of(data, size));
    if (!parsed) return 0;
    walk(*parsed, 0);
    const std::string compact = Json::write_compact(*parsed);
    auto again = Json::parse(compact);
    if (!again) fuzz_kit::fail("the writer's own text does not read back");
    if (Json::write_compact(*again) != compact) fuzz_kit::fail("a compact round trip changed the text");
    auto pretty = Json::parse(Json::write_pretty(*parsed));
    if (!pretty || Json::write_compact(*pretty) != compact) fuzz_kit::fail("a pretty round trip changed the value");
    (void)SaveService::hash_text(*parsed);
    return 0;
}
