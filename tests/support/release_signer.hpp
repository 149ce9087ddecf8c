#pragma once
// A throwaway release key pair made by tools/sign_release in its own temporary folder, and
// detached signatures made with it the way a release is signed.
#include <cstdlib>
#include <string>

#include "engine/core/build_paths.hpp"
#include "support/temp_dir.hpp"

namespace test_support {

class ReleaseSigner {
public:
    ReleaseSigner() { _ok = run("keygen " + _keys.file("release.pem") + " " + public_key_path()); }
    bool ok() const { return _ok; }
    std::string public_key_path() const { return _keys.file("release_pub.pem"); }
    // Signs `file` into `signature` (an Ed25519 signature over the SHA-256 of its bytes); with
    // `expires` (a UTC time), the tool first sets the manifest's "expires" to it.
    bool sign(const std::string& file, const std::string& signature, const std::string& expires = "") const {
        const std::string option = expires.empty() ? "" : "--expires " + expires + " ";
        return run("sign " + option + _keys.file("release.pem") + " " + file + " " + signature);
    }

private:
    static bool run(const std::string& args) {
        const std::string script = std::string(engine::build_paths::source_dir()) + "/tools/sign_release/sign_release";
        return std::system((script + " " + args + " >/dev/null 2>&1").c_str()) == 0;
    }
    TempDir _keys;
    bool _ok = false;
};

}  // namespace test_support
