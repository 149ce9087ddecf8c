/*
 * Runs HTTPS requests on one worker thread through libcurl's multi interface and hands the results
 * back on the thread that calls poll(). get() records a Pending entry and queues a Job under the
 * worker's mutex; the worker turns the Job into a Transfer and posts its HttpResponse to a list.
 * poll() collects that list, finds each Pending by id, runs its callback and then emits
 * request_finished. Cancels reach the worker through a queue of their own, and byte counts come
 * back through a shared atomic that the pace check reads. No result is delivered until poll()
 * runs.
 */
#include "engine/net/http_client.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/sha256.hpp"

namespace engine {

namespace {

// A chain that goes past this ends with a curl error that classify() has no case for, so it reads
// as FAILED.
constexpr long MAX_REDIRECTS = 5;
constexpr int WORKER_IDLE_WAIT_MS = 1000;  // woken early by curl_multi_wakeup

// Only A-Z change, whatever the locale; other bytes pass through as they are.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Line ends are cut only at the back, because curl passes header lines with theirs: "
// text/html\r\n" gives "text/html".
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// At least 1, because curl does not take 0 as a very short limit but as none or as its default.
// 0.0002 s rounds to 0 and becomes 1 ms.
long to_ms(double seconds) { return std::max(1L, std::lround(seconds * 1000.0)); }

// libcurl, loaded when the first request is made: a run that never asks the network does not
// map it, nor the dozen libraries it brings, at start. Kept loaded once loaded.
struct CurlApi {
    // These pointers may be called only while error is empty; after a failed load some or all of
    // them are null.
    CURLcode (*global_init)(long) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    std::string error;  // why it is not there; empty when loaded
};

CurlApi load_curl() {
    CurlApi api;
    void* lib = nullptr;
    // The versioned runtime name is tried first. RTLD_LOCAL keeps the library's symbols out of the
    // lookup of others, and RTLD_NODELETE keeps it mapped.
    for (const char* name : {"libcurl.so.4", "libcurl.so"})
        if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))) break;
    if (!lib) {
        const char* why = dlerror();
        api.error = strfmt("the network library is missing (%s)", why ? why : "libcurl.so.4");
        return api;
    }
    bool all = true;
    // The cast takes its type from the field being filled, so each declaration above must match
    // curl's own signature. Binding goes on after a miss, but error keeps the first missing name.
    auto bind = [&](auto& fn, const char* symbol) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
        if (!fn && all) {
            all = false;
            api.error = strfmt("the network library lacks %s", symbol);
        }
    };
    bind(api.global_init, "curl_global_init");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_wakeup, "curl_multi_wakeup");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_poll, "curl_multi_poll");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    if (all) api.global_init(CURL_GLOBAL_DEFAULT);
    return api;
}

// The static is built once even if two threads arrive together, and is only read afterwards, so
// both threads use it without a lock.
const CurlApi& curl() {
    static const CurlApi api = load_curl();
    return api;
}

}  // namespace

// on_header() stores names in lower case, so only the wanted name is converted here. The first of
// several equal headers wins, and a missing header looks the same as an empty one.
std::string HttpResponse::header(std::string_view name) const {
    const std::string wanted = lower(name);
    for (const auto& [k, v] : headers)
        if (k == wanted) return v;
    return {};
}

// One request on the worker thread.
struct Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    FILE* file = nullptr;
    HttpResponse response;
    // on_body() can stop a transfer only by returning a short count, which curl reports as a plain
    // write error. These two flags keep the real reason for classify().
    bool too_large = false;
    bool file_failed = false;
    // Shared with the Pending entry, so the counter lives until both sides have let go of it.
    std::shared_ptr<std::atomic<uint64_t>> received;
    std::optional<Sha256> hash;  // with hash_body
    // curl writes here through a raw pointer until the easy handle is closed, so a Transfer must
    // keep its address; that is why transfers holds unique_ptrs.
    char errbuf[CURL_ERROR_SIZE] = {};

    // Returning anything but n makes curl abort. A chunk that would cross the cap is dropped
    // whole: with a cap of 100 and 90 bytes held, 20 more make 110, and none of the 20 is stored,
    // hashed or counted.
    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // The cap holds even when the server sent no Content-Length (or lied about it).
        if (t->response.body_bytes + n > t->request.max_body_bytes) {
            t->too_large = true;
            return 0;
        }
        if (t->file) {
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->file_failed = true;
                return 0;
            }
        } else {
            t->response.body.append(data, n);
        }
        if (t->hash) t->hash->update(std::string_view(data, n));
        t->response.body_bytes += n;
        // Relaxed order is enough, as the number is a progress figure and no other data is
        // published through it.
        if (t->received) t->received->store(t->response.body_bytes, std::memory_order_relaxed);
        return n;
    }

    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        // Each response of a redirect chain starts with its status line: keep the last one's.
        if (line.rfind("HTTP/", 0) == 0) {
            t->response.headers.clear();
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            // The split is at the first colon, so "date: 10:30" keeps "10:30" as its value. Lines
            // without a colon, such as the blank one ending the headers, are skipped.
            t->response.headers.emplace_back(lower(trim(line.substr(0, colon))),
                                             std::string(trim(line.substr(colon + 1))));
        }
        return size * count;
    }
};

// The client's thread calls submit(), cancel(), take_done() and the destructor; run() and what it
// calls belong to the worker thread. The easy handles and transfers are touched from outside only
// after the join, and multi_wakeup is the one call made on a running multi handle from the other
// thread.
struct HttpClient::Worker {
    struct Job {
        HttpRequestId id;
        HttpRequest request;
        // A copy made in get(), so the worker thread does not read the client's own _ca_file.
        std::string ca_file;
        std::shared_ptr<std::atomic<uint64_t>> received;
    };

    std::mutex mutex;
    std::vector<Job> incoming;           // guarded by mutex
    std::vector<HttpRequestId> cancels;  // guarded by mutex
    std::vector<HttpResponse> done;      // guarded by mutex
    bool stop = false;                   // guarded by mutex

    // Null when the library did not load or multi_init failed. Then no thread exists, and submit()
    // answers each request itself.
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;  // worker thread only
    std::thread thread;

    Worker() {
        if (!curl().error.empty()) return;  // every request fails, with the reason
        multi = curl().multi_init();
        if (multi) thread = std::thread([this] { run(); });
    }

    // The order matters: set stop, wake the poll so the join need not wait out its timeout, join,
    // and only then touch the transfers. Easy handles must leave the multi handle before it is
    // cleaned up. Requests still running get no response.
    ~Worker() {
        if (!multi) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        curl().multi_wakeup(multi);
        thread.join();
        for (auto& t : transfers) close(*t);
        curl().multi_cleanup(multi);
    }

    void submit(Job job) {
        if (!multi) {
            HttpResponse r;
            r.id = job.id;
            r.status = HttpStatus::FAILED;
            r.detail = curl().error.empty() ? std::string("cannot start the network") : curl().error;
            // The failure goes into the same list as real results, so the callback runs from
            // poll() and not inside get().
            post(std::move(r));
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(std::move(job));
        }
        // A wakeup sent while the worker is not polling makes its next poll return at once, so a
        // job queued just after the lists were taken does not wait.
        curl().multi_wakeup(multi);
    }

    void cancel(HttpRequestId id) {
        if (!multi) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            cancels.push_back(id);
        }
        curl().multi_wakeup(multi);
    }

    std::vector<HttpResponse> take_done() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(done, {});
    }

    void post(HttpResponse response) {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(std::move(response));
    }

    // Resetting both pointers makes a second call harmless. fclose() writes out buffered bytes, so
    // a full disk may show only here; finish() therefore closes before it classifies.
    void close(Transfer& t) {
        if (t.easy) {
            curl().multi_remove_handle(multi, t.easy);
            curl().easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.file) {
            if (std::fclose(t.file) != 0) t.file_failed = true;
            t.file = nullptr;
        }
    }

    void run() {
        for (;;) {
            std::vector<Job> jobs;
            std::vector<HttpRequestId> stops;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) return;
                // The queues are swapped out under the lock and worked on without it, so callers
                // do not wait for file or network work.
                jobs = std::exchange(incoming, {});
                stops = std::exchange(cancels, {});
            }
            // Jobs go before cancels: a request made and cancelled within one round must be in
            // transfers when stop_transfer() looks for it, or the cancel would be lost and the
            // request would run on.
            for (Job& job : jobs) start(std::move(job));
            for (HttpRequestId id : stops) stop_transfer(id);

            int running = 0;
            curl().multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl().multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                // finish() removes the easy handle, after which msg is no longer valid, so the
                // result is passed by value and msg is not read again.
                if (t) finish(*t, msg->data.result);
            }
            curl().multi_poll(multi, nullptr, 0, WORKER_IDLE_WAIT_MS, nullptr);
        }
    }

    // Each early exit posts its own response, because the Transfer is not in transfers yet and
    // finish() will not see it.
    void start(Job job) {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->request = std::move(job.request);
        t->response.id = job.id;
        t->received = std::move(job.received);
        if (t->request.hash_body) t->hash.emplace();
        if (!t->request.to_file.empty()) {
            // An existing file is emptied here, before the connection is even tried.
            t->file = std::fopen(t->request.to_file.c_str(), "wb");
            if (!t->file) {
                t->response.status = HttpStatus::FILE_ERROR;
                t->response.detail = strfmt("cannot write '%s' (%s)", t->request.to_file, std::strerror(errno));
                post(std::move(t->response));
                return;
            }
        }
        t->easy = curl().easy_init();
        if (!t->easy) {
            close(*t);
            t->response.status = HttpStatus::FAILED;
            t->response.detail = "cannot start a request";
            post(std::move(t->response));
            return;
        }
        CURL* e = t->easy;
        curl().easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        // A redirect to another scheme ends with CURLE_UNSUPPORTED_PROTOCOL, which classify()
        // turns into REDIRECT_REFUSED.
        curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
        curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 asks that the certificate match the host name; VERIFYPEER checks only the chain of
        // issuers.
        curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl().easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        // curl copies string options, so job.ca_file may go when this method returns. Without one,
        // curl uses its default certificates.
        if (!job.ca_file.empty()) curl().easy_setopt(e, CURLOPT_CAINFO, job.ca_file.c_str());
        // Keeps curl from using signals for its timeouts, which does not suit a program with
        // several threads.
        curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // No bound on the whole request (0) for a large download, which the stall time bounds.
        curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, t->request.timeout_s > 0.0 ? to_ms(t->request.timeout_s) : 0L);
        curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, to_ms(t->request.connect_timeout_s));
        // A transfer that stays under 1 byte per second for this long ends as a timeout. curl
        // takes whole seconds, so the time is rounded up: 2.1 becomes 3.
        if (t->request.stall_timeout_s > 0.0) {
            curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);  // bytes per second
            curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                               std::max(1L, std::lround(std::ceil(t->request.stall_timeout_s))));
        }
        // An announced length over the cap is refused before any body byte arrives.
        curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->request.max_body_bytes));
        curl().easy_setopt(e, CURLOPT_USERAGENT, "immortals/" IMMORTALS_VERSION);
        curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
        curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
        curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
        curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (curl().multi_add_handle(multi, e) != CURLM_OK) {
            close(*t);
            t->response.status = HttpStatus::FAILED;
            t->response.detail = "cannot start a request";
            post(std::move(t->response));
            return;
        }
        transfers.push_back(std::move(t));
    }

    // The response is posted here because a handle taken out of curl gives no completion message,
    // so finish() will not run for it. A partly written to_file stays on disk.
    void stop_transfer(HttpRequestId id) {
        auto it = std::find_if(transfers.begin(), transfers.end(), [&](const auto& t) { return t->id == id; });
        if (it == transfers.end()) return;  // finished already: its result is on the way
        close(**it);
        HttpResponse r;
        r.id = id;
        r.status = HttpStatus::CANCELLED;
        post(std::move(r));
        transfers.erase(it);
    }

    void finish(Transfer& t, CURLcode result) {
        HttpResponse& r = t.response;
        // Both figures are read before close(), as they need the live handle.
        curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.code);
        curl_off_t tls_done_us = 0;
        curl().easy_getinfo(t.easy, CURLINFO_APPCONNECT_TIME_T, &tls_done_us);
        close(t);
        // The handshake time stays 0 until TLS is up, so a timeout at 0 reads as CONNECT_TIMEOUT
        // and one after, say, 85000 microseconds as TIMEOUT.
        r.status = classify(t, result, tls_done_us > 0);
        if (r.status == HttpStatus::OK) {
            r.detail.clear();
            if (t.hash) r.sha256 = Sha256::to_hex(t.hash->finish());
        } else if (r.status == HttpStatus::HTTP_ERROR) {
            r.detail = strfmt("HTTP %ld", r.code);
        } else if (r.status == HttpStatus::TOO_LARGE) {
            r.detail = strfmt("body larger than %llu bytes", static_cast<unsigned long long>(t.request.max_body_bytes));
        } else if (r.status == HttpStatus::FILE_ERROR) {
            r.detail = strfmt("cannot write '%s'", t.request.to_file);
        } else {
            r.detail = t.errbuf[0] ? t.errbuf : curl().easy_strerror(result);
        }
        post(std::move(r));
        // This destroys t, and r with it, so it must stay the last statement.
        std::erase_if(transfers, [&](const auto& p) { return p.get() == &t; });
    }

    // The flags come before the curl result, since a stop made by on_body() would otherwise fall
    // to FAILED, and a failed fclose() can follow CURLE_OK. For a completed exchange the code
    // decides: 204 is OK, 404 is HTTP_ERROR.
    static const char* classify(const Transfer& t, CURLcode result, bool connected) {
        if (t.file_failed) return HttpStatus::FILE_ERROR;
        if (t.too_large || result == CURLE_FILESIZE_EXCEEDED) return HttpStatus::TOO_LARGE;
        switch (result) {
            case CURLE_OK:
                return t.response.code >= 200 && t.response.code <= 299 ? HttpStatus::OK : HttpStatus::HTTP_ERROR;
            case CURLE_OPERATION_TIMEDOUT:
                return connected ? HttpStatus::TIMEOUT : HttpStatus::CONNECT_TIMEOUT;
            case CURLE_UNSUPPORTED_PROTOCOL:
                // The first address was checked before the request started.
                return HttpStatus::REDIRECT_REFUSED;
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
            case CURLE_COULDNT_CONNECT:
                return HttpStatus::CONNECT_FAILED;
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_ISSUER_ERROR:
            case CURLE_SSL_CIPHER:
                return HttpStatus::TLS_ERROR;
            default:
                return HttpStatus::FAILED;
        }
    }
};

HttpClient::HttpClient() = default;

HttpClient::Worker& HttpClient::worker() {
    // The network library and its thread come with the first request.
    if (!_worker) _worker = std::make_unique<Worker>();
    return *_worker;
}

// Destroying the worker joins its thread; callbacks still pending are not run.
HttpClient::~HttpClient() = default;

HttpRequestId HttpClient::get(HttpRequest request, const Object* owner, Callback on_done) {
    const HttpRequestId id = _next_id++;
    Pending& p = _pending[id];
    // The owner is kept as an id, not a pointer, so poll() can ask whether it is still alive.
    // has_owner tells "no owner given", where the callback runs regardless, from an owner that has
    // gone.
    p.owner = owner ? owner->object_id() : 0;
    p.has_owner = owner != nullptr;
    p.on_done = std::move(on_done);
    p.received = std::make_shared<std::atomic<uint64_t>>(0);
    if (request.pace.any()) p.pace.emplace(request.pace, Clock::get().ticks_msec());
    if (request.url.rfind("https://", 0) != 0) {
        HttpResponse r;
        r.id = id;
        r.status = HttpStatus::INVALID_URL;
        r.detail = "only https:// addresses are requested";
        _refused.push_back(std::move(r));
        return id;
    }
    worker().submit(Worker::Job{id, std::move(request), _ca_file, p.received});
    return id;
}

// False for an id that is unknown, already delivered or already cancelled. The entry stays in
// _pending, and the callback still runs from poll(), with CANCELLED.
bool HttpClient::cancel(HttpRequestId id) {
    auto it = _pending.find(id);
    if (it == _pending.end() || it->second.cancelled) return false;
    it->second.cancelled = true;
    if (_worker) _worker->cancel(id);
    return true;
}

void HttpClient::keep_pace() {
    const uint64_t now = Clock::get().ticks_msec();
    for (auto& [id, p] : _pending) {
        if (!p.pace || p.cancelled) continue;
        std::string why = p.pace->check(now, p.received->load(std::memory_order_relaxed));
        if (why.empty()) continue;
        // The worker will only report CANCELLED, so the reason is kept here for poll() to turn
        // into a TIMEOUT. Setting cancelled also keeps later rounds from checking this request
        // again.
        p.pace_failure = std::move(why);
        p.cancelled = true;
        if (_worker) _worker->cancel(id);
    }
}

size_t HttpClient::poll() {
    keep_pace();
    // Taking the list out first lets callbacks call get(): a request refused during the loop lands
    // in the fresh list and is delivered by the next poll().
    std::vector<HttpResponse> finished = std::exchange(_refused, {});
    if (_worker)
        for (HttpResponse& r : _worker->take_done()) finished.push_back(std::move(r));
    size_t delivered = 0;
    for (HttpResponse& r : finished) {
        auto it = _pending.find(r.id);
        if (it == _pending.end()) continue;
        Pending p = std::move(it->second);
        _pending.erase(it);  // before the listeners run: they may start new requests
        if (!p.pace_failure.empty()) {
            // Stopped for falling behind its pace, whether or not it finished meanwhile.
            r = HttpResponse{r.id, HttpStatus::TIMEOUT, 0, {}, {}, p.received->load(), p.pace_failure, {}};
        } else if (p.cancelled && r.status != HttpStatus::CANCELLED) {
            // It finished before the worker saw the cancel; the caller asked for a cancel.
            r = HttpResponse{r.id, HttpStatus::CANCELLED, 0, {}, {}, 0, {}, {}};
        }
        ++delivered;
        // A dead owner loses only its callback; the signal is still emitted and the response still
        // counts as delivered.
        if (p.on_done && (!p.has_owner || Object::is_alive(p.owner))) p.on_done(r);
        request_finished.emit(r);
    }
    return delivered;
}

void HttpClient::attach(SceneTree& tree) {
    // The step's length is ignored, because the pace check reads Clock itself.
    tree.process_step_started.connect(this, [this](double) { poll(); });
}

}  // namespace engine
