#include "src/net/signed_manifest.hpp"

#include <algorithm>
#include <utility>

bool SignedManifest::is_empty_answer(const engine::HttpResponse& response) {
    return !response.ok() || response.code < 200 || response.code > 299 || response.body.empty();
}

std::string SignedManifest::empty_cause(const engine::HttpResponse& response) {
    if (!response.ok()) return response.detail.empty() ? response.status : response.status + ": " + response.detail;
    if (response.code < 200 || response.code > 299) return "HTTP " + std::to_string(response.code);
    return "empty body";
}

engine::HttpRequest SignedManifest::make_request(std::string url, uint64_t max_body_bytes, double timeout_s) {
    engine::HttpRequest r;
    r.url = std::move(url);
    r.max_body_bytes = max_body_bytes;
    r.timeout_s = timeout_s;
    r.connect_timeout_s = std::min(r.connect_timeout_s, timeout_s);
    return r;
}

std::shared_ptr<const engine::PublicKey> SignedManifest::load_key(const std::string& path) {
    auto key = engine::PublicKey::from_pem_file(path);
    if (!key) return nullptr;
    return std::make_shared<const engine::PublicKey>(std::move(*key));
}

void SignedManifest::fetch(engine::HttpClient& http, const engine::Object* owner, Request request,
                           std::shared_ptr<const engine::PublicKey> key, Done done) {
    engine::HttpClient* client = &http;
    engine::HttpRequest first = make_request(request.manifest_url, request.max_body_bytes, request.timeout_s);
    http.get(
        std::move(first), owner,
        [client, owner, request, key = std::move(key), done = std::move(done)](const engine::HttpResponse& manifest) {
            if (is_empty_answer(manifest)) {
                done(Outcome::MANIFEST_UNAVAILABLE, Fetched{{}, {}, empty_cause(manifest)});
                return;
            }
            engine::HttpRequest second = make_request(request.signature_url, request.max_body_bytes, request.timeout_s);
            client->get(std::move(second), owner,
                        [key, done, bytes = manifest.body](const engine::HttpResponse& signature) {
                            if (is_empty_answer(signature)) {
                                done(Outcome::SIGNATURE_MISSING, Fetched{{}, {}, empty_cause(signature)});
                            } else if (!key || !key->verify(bytes, signature.body)) {
                                done(Outcome::SIGNATURE_INVALID, Fetched{});
                            } else {
                                done(Outcome::TRUSTED, Fetched{bytes, signature.body, {}});
                            }
                        });
        });
}
