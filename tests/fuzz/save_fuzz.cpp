// The save: any bytes in save.json (as they are, or with the checksum made to match as a hand
// edit would) load into a save with every section, or fall back to a new one; the loaded save
// writes and reads back to the same envelope. Never a throw, never a crash.
#include "engine/io/json.hpp"
#include "fuzz_kit.hpp"
#include "services/save_service.hpp"

using engine::Json;
using engine::JsonValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    if (size == 0) return 0;
    std::string text(fuzz_kit::text_of(data + 1, size - 1));
    // The first byte: odd means "re-sign the data as a player editing the file by hand would".
    if (data[0] & 1) {
        if (auto parsed = Json::parse(text); parsed && parsed->is_object() && parsed->contains("data")) {
            (*parsed)["checksum"] = SaveService::checksum_of((*parsed)["data"]);
            text = Json::write_compact(*parsed);
        }
    }
    for (const char* name : {"save.json", "save.json.bak", "save.json.tmp", "save.json.corrupt"})
        fuzz_kit::remove_user_file(name);
    fuzz_kit::write_user_file("save.json", text);
    std::string written;
    {
        SaveService save;
        if (!save.envelope().is_object() || !save.envelope().contains("data"))
            fuzz_kit::fail("a save without its data");
        if (save.is_read_only()) return 0;
        save.save_game(SaveService::WriteWhen::NOW);
        written = save.export_json();
    }
    SaveService reloaded;
    if (!reloaded.is_read_only() && reloaded.export_json() != written)
        fuzz_kit::fail("the written save reads back otherwise");
    return 0;
}
