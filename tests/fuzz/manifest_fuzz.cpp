// The update manifests: the release key never verifies a fuzzed signature, a key read from
// fuzzed text verifies nothing it should not, the release rules over trusted bytes name an
// "available" release only with its record and a size (its address is held to https by the client
// before it keeps the release, and again before any use); and a damaged ledger
// of installed levels reads as a ledger.
#include "engine/crypto/public_key.hpp"
#include "engine/io/paths.hpp"
#include "fuzz_kit.hpp"
#include "src/net/app_update_client.hpp"
#include "src/net/level_updater.hpp"
#include "src/net/signed_manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    if (size == 0) return 0;
    const std::string_view rest = fuzz_kit::text_of(data + 1, size - 1);
    static auto key = SignedManifest::load_key(engine::Paths::data_path(AppUpdateClient::PUBLIC_KEY_PATH));
    switch (data[0] % 4) {
        case 0: {
            if (!key) break;
            const size_t split = rest.size() > 64 ? rest.size() - 64 : 0;
            if (key->verify(rest.substr(0, split), rest.substr(split))) fuzz_kit::fail("a fuzzed signature verified");
            break;
        }
        case 1:
            if (auto pem = engine::PublicKey::from_pem(rest)) (void)pem->verify("text", std::string(64, '\0'));
            break;
        case 2:
            for (const char* platform : {"Linux", "Android", "Windows", "FreeBSD"}) {
                const UpdateResult r = AppUpdateClient::parse_manifest(rest, platform, "1.0.0");
                if (r.status == UpdateStatus::AVAILABLE) {
                    if (!r.release) fuzz_kit::fail("an available release without its record");
                    if (r.release->size <= 0) fuzz_kit::fail("an available release without a size");
                }
            }
            break;
        default: {
            fuzz_kit::write_user_file("levels/_installed.json", rest);
            const engine::JsonValue ledger = LevelUpdater::read_ledger();
            if (!ledger.is_object()) fuzz_kit::fail("the ledger is not an object");
            fuzz_kit::remove_user_file("levels/_installed.json");
        }
    }
    return 0;
}
