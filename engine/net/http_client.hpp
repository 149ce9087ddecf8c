#pragma once
// HttpClient: HTTPS GET requests run on one worker thread (a curl multi handle, so several
// requests are under way at once); their results come back on the game thread.
//
// Game-thread contract: call poll() once per frame (attach(tree) does it at the start of every
// frame step). poll() hands each finished request's HttpResponse to its callback and then to
// `request_finished`, exactly once per request, never from inside get() or cancel().
//
// Safety rules: only "https://" addresses are requested and only https redirects followed
// (up to 5); the peer's certificate must verify against the CA bundle (the system's, or the
// file set with set_ca_file); the body is cut off at max_body_bytes as it arrives, whether or
// not the server announced a length. Failures come back as a status word, never an exception.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/net/transfer_pace.hpp"

namespace engine {

class SceneTree;

using HttpRequestId = uint64_t;

// The status words of an HttpResponse.
struct HttpStatus {
    static constexpr const char* OK = "ok";                              // complete, HTTP 200-299
    static constexpr const char* HTTP_ERROR = "http_error";              // complete, another HTTP code
    static constexpr const char* INVALID_URL = "invalid_url";            // not an https:// address
    static constexpr const char* REDIRECT_REFUSED = "redirect_refused";  // redirected to a non-https address
    static constexpr const char* TOO_LARGE = "too_large";                // the body passed max_body_bytes
    static constexpr const char* TIMEOUT = "timeout";                    // the whole request took too long, or stalled
    static constexpr const char* CONNECT_TIMEOUT = "connect_timeout";    // no connection (TCP + TLS) in time
    static constexpr const char* CONNECT_FAILED = "connect_failed";      // host unknown or refused
    static constexpr const char* TLS_ERROR = "tls_error";                // certificate not trusted, handshake failed
    static constexpr const char* FILE_ERROR = "file_error";              // the target file cannot be written
    static constexpr const char* CANCELLED = "cancelled";
    static constexpr const char* FAILED = "failed";  // any other network failure
};

struct HttpRequest {
    std::string url;
    uint64_t max_body_bytes = 8 * 1024 * 1024;
    double timeout_s = 30.0;  // the whole request, body included; 0 for no such bound
    // When above 0: a request whose body makes no progress (under a byte a second) for this
    // long fails as TIMEOUT, however long it has run. Whole seconds (a part rounds up).
    double stall_timeout_s = 0.0;
    double connect_timeout_s = 10.0;  // name lookup, TCP and TLS handshake
    // When set, the body is written into this file (created or truncated when the request
    // starts) instead of memory. After a failure it may hold part of a body: the caller
    // removes it. It is closed before the response is delivered.
    std::string to_file;
    // Held by poll() on the game's clock (engine::Clock): a request that falls short of these
    // fails as TIMEOUT, its reason in the detail.
    TransferPace::Bounds pace;
    // When set, the worker feeds every body byte it keeps (in memory or in the file) to a
    // SHA-256 as it arrives, so the game thread never reads the body again to hash it.
    bool hash_body = false;
};

struct HttpResponse {
    HttpRequestId id = 0;
    std::string status;                                        // one of HttpStatus
    long code = 0;                                             // the HTTP status code, 0 when no answer came
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased, in order
    std::string body;                                          // empty when streamed into a file
    uint64_t body_bytes = 0;                                   // bytes received (kept in memory or written to the file)
    std::string detail;                                        // a short human-readable reason for logs
    std::string sha256;  // with hash_body, of a complete body ("ok"): lower-case hex; else ""

    bool ok() const { return status == HttpStatus::OK; }
    // The first header of that name (any case), or "".
    std::string header(std::string_view name) const;
};

class HttpClient : public Object {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    // Stops the worker; requests still under way are dropped without being delivered.
    ~HttpClient() override;

    // The CA bundle file trusted for requests started afterwards; "" is the system's bundle.
    void set_ca_file(std::string path) { _ca_file = std::move(path); }
    const std::string& ca_file() const { return _ca_file; }

    // Starts a GET. `on_done` (optional) runs at delivery unless `owner` was given and has
    // been destroyed by then. A refused address is delivered as "invalid_url" at the next poll.
    HttpRequestId get(HttpRequest request, const Object* owner = nullptr, Callback on_done = {});
    // Stops a request: it is delivered as "cancelled" (its file closed) at a coming poll.
    // False when the id is unknown, already delivered or already cancelled.
    bool cancel(HttpRequestId id);

    // Delivers finished requests; returns how many. Game thread only.
    size_t poll();
    // poll() at the start of every frame step of `tree`, for as long as both live.
    void attach(SceneTree& tree);

    bool is_pending(HttpRequestId id) const { return _pending.count(id) != 0; }
    size_t pending_count() const { return _pending.size(); }

    Signal<const HttpResponse&> request_finished;

    struct Worker;  // the network thread's side (engine/net/http_client.cpp), made at the first request

private:
    Worker& worker();
    struct Pending {
        ObjectId owner = 0;
        bool has_owner = false;
        Callback on_done;
        bool cancelled = false;
        std::shared_ptr<std::atomic<uint64_t>> received;  // body bytes so far, counted by the worker
        std::optional<TransferPace> pace;
        std::string pace_failure;  // why poll() stopped it, delivered as TIMEOUT
    };
    void keep_pace();

    std::unique_ptr<Worker> _worker;
    std::unordered_map<HttpRequestId, Pending> _pending;
    std::vector<HttpResponse> _refused;  // answered on the game thread without the worker
    std::string _ca_file;
    HttpRequestId _next_id = 1;
};

}  // namespace engine
