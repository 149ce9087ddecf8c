#pragma once
// SignedManifest: the trust rule both update clients share. A manifest is the exact body of
// one response and its detached signature the exact body of a second one, fetched after it on
// the same client; the manifest is trusted only when the signature verifies with the release
// key over the SHA-256 of those bytes, and only then is it handed on (as the same bytes).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/public_key.hpp"
#include "engine/io/json.hpp"
#include "engine/net/http_client.hpp"

// ASCII lower case: hex digests and ids in a manifest compare without regard to case.
inline std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

class SignedManifest {
public:
    enum class Outcome {
        TRUSTED,
        MANIFEST_UNAVAILABLE,  // the manifest's answer was empty (see is_empty_answer)
        SIGNATURE_MISSING,     // the signature's answer was empty
        SIGNATURE_INVALID,     // the signature does not verify over the manifest
    };

    struct Request {
        std::string manifest_url;
        std::string signature_url;
        uint64_t max_body_bytes = 0;  // of each of the two bodies
        double timeout_s = 0.0;       // of each of the two requests, body included
    };

    struct Fetched {
        std::string manifest;   // the exact bytes, for TRUSTED only
        std::string signature;  // the exact bytes, for TRUSTED only
        std::string cause;      // why the answer that ended it was empty: "status: detail", or "HTTP n"
    };
    using Done = std::function<void(Outcome, const Fetched&)>;

    // Fetches the manifest, then its signature, and calls `done` once on the game thread
    // (from the client's poll) unless `owner` has gone by then.
    static void fetch(engine::HttpClient& http, const engine::Object* owner, Request request,
                      std::shared_ptr<const engine::PublicKey> key, Done done);

    // The release key from `path`, a public key only; null when it is missing or does not load.
    static std::shared_ptr<const engine::PublicKey> load_key(const std::string& path);

    // An answer counts as empty when the request did not complete with HTTP 200-299 (it did
    // not start, failed, timed out or passed its body limit) or its body is empty.
    static bool is_empty_answer(const engine::HttpResponse& response);
    // What made an answer empty, for a log line: "timeout: ...", "redirect_refused: ...",
    // "HTTP 404", "empty body".
    static std::string empty_cause(const engine::HttpResponse& response);

    // The request the update clients make: the whole request and its connection bounded by
    // `timeout_s`, the body cut off past `max_body_bytes`.
    static engine::HttpRequest make_request(std::string url, uint64_t max_body_bytes, double timeout_s);

    static bool is_https(const std::string& url) { return url.rfind("https://", 0) == 0; }

    // A signed manifest may say until when it holds: "expires", a UTC time written
    // "YYYY-MM-DDTHH:MM:SSZ", so that a server cannot keep players on old metadata for ever.
    // A manifest without the key (every one signed before it existed) never expires.
    enum class Expiry { NONE, VALID, EXPIRED, UNREADABLE };
    static constexpr const char* EXPIRES_KEY = "expires";
    static Expiry expiry(const engine::JsonValue& manifest, int64_t now_unix);
    // The UTC time as seconds since 1970, or nothing when it is not written in that one form.
    static std::optional<int64_t> read_utc_time(std::string_view text);
    // The manifest's "expires" text ("" when absent or not text), for log lines.
    static std::string expires_text(const engine::JsonValue& manifest);
};
