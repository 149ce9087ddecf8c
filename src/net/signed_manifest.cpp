/*
 * Downloads a manifest and then its detached signature, the second request started from the first
 * one's completion, and hands the manifest's bytes to the callback only after the key has verified
 * them. Both requests come from one helper and both answers pass one emptiness test. The time
 * functions stand apart and keep no state: they turn the expiry text into Unix seconds and compare
 * it with a clock value the caller passes. Fetching does not look at the expiry, so that is a
 * separate call.
 */
#include "src/net/signed_manifest.hpp"

#include <algorithm>
#include <utility>

namespace {

// Days from 1970-01-01 to the date (the proleptic Gregorian calendar).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the very end of the counted year. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted to round down: January of year
    // 0 arrives here as -1 and must land in era -1 with yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool is_leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool SignedManifest::is_empty_answer(const engine::HttpResponse& response) {
    return !response.ok() || response.code < 200 || response.code > 299 || response.body.empty();
}

// Meant for answers that is_empty_answer accepted: whatever passes the first two tests is reported
// as an empty body without looking at it.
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
    // The connection may not outlast the whole request; a shorter connect limit already in the
    // request is kept.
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
    // The completion runs after this function has returned, so it holds a pointer to the client
    // and its own copies of the rest. The client must still exist when the manifest arrives,
    // because the second request goes out on it.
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
            // The body is copied into the closure, since the signature must be checked over these
            // same bytes once the second answer is in.
            client->get(std::move(second), owner,
                        [key, done, bytes = manifest.body](const engine::HttpResponse& signature) {
                            if (is_empty_answer(signature)) {
                                done(Outcome::SIGNATURE_MISSING, Fetched{{}, {}, empty_cause(signature)});
                            } else if (!key || !key->verify(bytes, signature.body)) {
                                // A null key ends here too, after both downloads. Fetched stays
                                // empty, so unverified bytes never reach the callback.
                                done(Outcome::SIGNATURE_INVALID, Fetched{});
                            } else {
                                done(Outcome::TRUSTED, Fetched{bytes, signature.body, {}});
                            }
                        });
        });
}

std::optional<int64_t> SignedManifest::read_utc_time(std::string_view text) {
    // Exactly "YYYY-MM-DDTHH:MM:SSZ".
    constexpr std::string_view SHAPE = "dddd-dd-ddTdd:dd:ddZ";
    // The length is settled first, so the loop and the fixed offsets below cannot read past the
    // text.
    if (text.size() != SHAPE.size()) return std::nullopt;
    for (size_t i = 0; i < SHAPE.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (SHAPE[i] == 'd' ? !digit : text[i] != SHAPE[i]) return std::nullopt;
    }
    // Needs no checks of its own: the shape loop has proved that these positions hold digits.
    auto number = [&](size_t at, size_t n) {
        int64_t v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int64_t year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int64_t hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return std::nullopt;
    // The month is already known to be 1 to 12, which keeps the table index in range. 2024-02-29
    // passes, 2023-02-29 does not.
    if (day > DAYS[month - 1] + (month == 2 && is_leap(year) ? 1 : 0)) return std::nullopt;
    // A leap second written as :60 is refused.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

std::string SignedManifest::expires_text(const engine::JsonValue& manifest) {
    return engine::Json::get_string(manifest, EXPIRES_KEY).value_or("");
}

SignedManifest::Expiry SignedManifest::expiry(const engine::JsonValue& manifest, int64_t now_unix) {
    if (!manifest.is_object()) return Expiry::NONE;
    auto it = manifest.find(EXPIRES_KEY);
    if (it == manifest.end()) return Expiry::NONE;
    auto text = engine::Json::as_string(*it);
    auto at = text ? read_utc_time(*text) : std::nullopt;
    // A key that is present but not text, or not in the exact form, is kept apart from an absent
    // one, so a malformed date does not pass for "no expiry".
    if (!at) return Expiry::UNREADABLE;
    // The named second itself already counts as expired.
    return now_unix >= *at ? Expiry::EXPIRED : Expiry::VALID;
}
