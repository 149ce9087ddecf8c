/*
 * Drives the HTTP client against a loopback HTTPS server and checks what each request reports. A
 * request started with get() runs in the background, and its response is handed over later by
 * poll(), or by the frame step of an attached tree, to the request's callback and to the
 * `request_finished` signal. The fixture collects signalled responses in `delivered`, and tests
 * poll until enough have arrived. Refusals, timeouts and cancellations take the same route as
 * successes, so every outcome is read from a response's status.
 */
#include "engine/net/http_client.hpp"

#include <arpa/inet.h>
#include <link.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/core/build_paths.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "support/https_server.hpp"
#include "support/temp_dir.hpp"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpStatus;
using test_support::HttpsServer;

namespace {

// A TCP port that completes connections (the kernel's backlog) but never says a word.
class SilentPeer {
public:
    SilentPeer() {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port is left at 0, so the kernel picks a free one, and getsockname reads back which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // If any of these calls fails, the port stays 0, which a test can check before using it.
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(_fd, 8) == 0 &&
            ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            _port = ntohs(addr.sin_port);
    }
    ~SilentPeer() { ::close(_fd); }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::no_proxy_for_loopback();
        server = std::make_unique<HttpsServer>(dir);
        // A fatal failure in SetUp keeps the test body from running, so no test talks to a server
        // that is not there.
        ASSERT_TRUE(server->running()) << "the loopback HTTPS server did not start";
        client.set_ca_file(server->cert());
        // Keeps every response in order of delivery; the tests count and index this list.
        client.request_finished.connect([this](const HttpResponse& r) { delivered.push_back(r); });
    }

    HttpRequest request(const std::string& path) const {
        HttpRequest r;
        r.url = server->url(path);
        r.timeout_s = 10.0;
        r.connect_timeout_s = 5.0;
        return r;
    }

    // Polls until `count` responses have been delivered in all (bounded, so a hang fails).
    void wait_for(size_t count) {
        // Uses the real steady clock, so the bound holds also in tests that replace the game's
        // clock.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (delivered.size() < count && std::chrono::steady_clock::now() < give_up) {
            // Responses are handed over inside poll(), on this thread, so `delivered` needs no
            // lock. The sleep leaves time for the transfer.
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A fatal assertion leaves only this function, not the test that called it. Callers that
        // index `delivered` must check its size themselves.
        ASSERT_GE(delivered.size(), count) << "no answer in time";
    }

    HttpResponse fetch(HttpRequest r) {
        client.get(std::move(r));
        // Counted after get(), which delivers nothing itself. The next response is taken as the
        // answer, so no other request may be pending when fetch is called.
        size_t before = delivered.size();
        wait_for(before + 1);
        // After a timeout the list may be empty, and back() on an empty vector is undefined.
        return delivered.empty() ? HttpResponse{} : delivered.back();
    }

    // Declared before the server, so it is destroyed after it and the server does not lose its
    // folder while running.
    test_support::TempDir dir;
    std::unique_ptr<HttpsServer> server;
    HttpClient client;
    std::vector<HttpResponse> delivered;
};

}  // namespace

TEST_F(HttpClientTest, GoodGetReachesCallbackAndSignalOnce) {
    int calls = 0;
    HttpResponse seen;
    auto id = client.get(request("/hello"), nullptr, [&](const HttpResponse& r) {
        ++calls;
        seen = r;
    });
    EXPECT_TRUE(client.is_pending(id));
    EXPECT_TRUE(delivered.empty()) << "nothing is delivered inside get()";
    wait_for(1);
    // Further polls would expose a response that is handed over twice.
    for (int i = 0; i < 5; ++i) client.poll();

    EXPECT_EQ(calls, 1);
    ASSERT_EQ(delivered.size(), 1u);
    const HttpResponse& r = delivered[0];
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.status, HttpStatus::OK) << r.detail;
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.body_bytes, 5u);
    EXPECT_EQ(r.header("X-Test"), "yes");
    EXPECT_EQ(r.header("content-length"), "5");
    EXPECT_EQ(seen.body, "hello");
    // An id counts as pending until its response has been delivered, not merely until the transfer
    // ends.
    EXPECT_FALSE(client.is_pending(id));
}

TEST_F(HttpClientTest, RefusalsAndFailuresComeBackAsStatusWords) {
    struct Row {
        const char* name;
        std::string url;
        uint64_t cap;
        double timeout_s;
        const char* status;
        // 0 when the request was refused before anything was sent; otherwise the code received,
        // even if the request failed afterwards, such as 200 for a body over the cap.
        long code;
    };
    const std::string http = "http://127.0.0.1:" + std::to_string(server->port());
    // An announced length can be refused from the headers, but an unannounced body has to be
    // counted as it arrives, so both kinds are tried. The cap is inclusive: exactly 1000 bytes
    // pass. The refused redirect keeps its own 302, while the followed one shows the final 200.
    const Row rows[] = {
        {"announced body over the cap", server->url("/bytes/2000"), 1000, 10, HttpStatus::TOO_LARGE, 200},
        {"unannounced body over the cap", server->url("/unannounced/200000"), 1000, 10, HttpStatus::TOO_LARGE, 200},
        {"unannounced body of exactly the cap", server->url("/unannounced/1000"), 1000, 10, HttpStatus::OK, 200},
        {"stalled body", server->url("/stall"), 1000, 2.0, HttpStatus::TIMEOUT, 200},
        {"plain http", http + "/hello", 1000, 10, HttpStatus::INVALID_URL, 0},
        {"another scheme", "ftp://127.0.0.1/hello", 1000, 10, HttpStatus::INVALID_URL, 0},
        {"redirect to http", server->url("/redirect-http"), 1000, 10, HttpStatus::REDIRECT_REFUSED, 302},
        {"redirect to https", server->url("/redirect-https"), 1000, 10, HttpStatus::OK, 200},
        {"not found", server->url("/status/404"), 1000, 10, HttpStatus::HTTP_ERROR, 404},
        {"server error", server->url("/status/503"), 1000, 10, HttpStatus::HTTP_ERROR, 503},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HttpRequest req;
        req.url = r.url;
        req.max_body_bytes = r.cap;
        req.timeout_s = r.timeout_s;
        HttpResponse got = fetch(req);
        EXPECT_EQ(got.status, r.status) << got.detail;
        EXPECT_EQ(got.code, r.code);
        // The cap holds for failures too: a body that was cut must not carry more than was
        // allowed.
        EXPECT_LE(got.body.size(), r.cap);
        EXPECT_EQ(got.ok(), got.status == HttpStatus::OK);
        if (!got.ok()) {
            EXPECT_FALSE(got.detail.empty());
        }
    }
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
    client.set_ca_file("");  // the system's bundle does not know the throwaway certificate
    HttpResponse got = fetch(request("/hello"));
    EXPECT_EQ(got.status, HttpStatus::TLS_ERROR) << got.detail;
    // The handshake fails before an answer can be read, so there is no body to keep.
    EXPECT_TRUE(got.body.empty());
}

TEST_F(HttpClientTest, SilentPeerHitsTheConnectTimeout) {
    // The kernel completes the TCP connection from the backlog, so what hangs is the TLS
    // handshake. The connect timeout therefore has to cover the handshake as well.
    SilentPeer peer;
    ASSERT_GT(peer.port(), 0);
    HttpRequest req;
    req.url = "https://127.0.0.1:" + std::to_string(peer.port()) + "/hello";
    // Far below the total limit of 20 s, so the status shows which of the two limits ended the
    // request.
    req.connect_timeout_s = 1.0;
    req.timeout_s = 20.0;
    HttpResponse got = fetch(req);
    EXPECT_EQ(got.status, HttpStatus::CONNECT_TIMEOUT) << got.detail;

    int closed_port;
    {
        // The inner block closes the socket at its end and leaves a port number where nobody
        // listens. That connection is refused at once and gets a different status from a silent
        // one.
        SilentPeer gone;  // a port that was just closed refuses connections
        closed_port = gone.port();
    }
    req.url = "https://127.0.0.1:" + std::to_string(closed_port) + "/hello";
    got = fetch(req);
    EXPECT_EQ(got.status, HttpStatus::CONNECT_FAILED) << got.detail;
}

// The server answers /together/KEY only while two requests for KEY are in flight at once.
TEST_F(HttpClientTest, TwoRequestsRunAtOnce) {
    // Both must be started before the first poll. A client that ran them one after the other would
    // never get an answer to the first.
    auto a = client.get(request("/together/pair"));
    auto b = client.get(request("/together/pair"));
    wait_for(2);
    ASSERT_EQ(delivered.size(), 2u);
    for (const HttpResponse& r : delivered) {
        // The two may finish in either order, so each id is only required to be one of the pair,
        // and the check after the loop makes sure they differ.
        EXPECT_TRUE(r.id == a || r.id == b);
        EXPECT_EQ(r.status, HttpStatus::OK) << r.detail;
        EXPECT_EQ(r.body, "together");
    }
    EXPECT_NE(delivered[0].id, delivered[1].id);
}

TEST_F(HttpClientTest, StreamedDownloadEqualsTheSource) {
    // 3145851 bytes, not a whole number of MiB, so the transfer also ends in an uneven last piece.
    std::string source(3 * 1024 * 1024 + 123, '\0');
    // The bytes vary with their position, so a lost, repeated or misplaced block changes the
    // digest.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(engine::Files::write(dir.file("package.bin"), source));

    HttpRequest req = request("/files/package.bin");
    req.max_body_bytes = 8 * 1024 * 1024;
    req.to_file = dir.file("download.tmp");
    HttpResponse got = fetch(req);
    ASSERT_EQ(got.status, HttpStatus::OK) << got.detail;
    EXPECT_TRUE(got.body.empty()) << "the body went to the file, not memory";
    EXPECT_EQ(got.body_bytes, source.size());
    // A file that cannot be read gives an empty text, which never equals a digest.
    EXPECT_EQ(engine::Sha256::hex_of_file(dir.file("download.tmp")).value_or(""), engine::Sha256::hex(source));

    req.max_body_bytes = 1024 * 1024;  // the same file, now over the cap
    got = fetch(req);
    EXPECT_EQ(got.status, HttpStatus::TOO_LARGE) << got.detail;
    // Accepts both a removed file, counted as 0, and a partial one, as long as no more than the
    // cap was written.
    EXPECT_LE(engine::Files::size(dir.file("download.tmp")).value_or(0), req.max_body_bytes);

    // The cap is still too small for this body, but the file that cannot be created decides the
    // status.
    req.to_file = dir.file("no/such/folder/download.tmp");
    got = fetch(req);
    EXPECT_EQ(got.status, HttpStatus::FILE_ERROR) << got.detail;
}

// The worker hashes the body as it keeps it, in memory or in a file; a body cut short has no digest.
TEST_F(HttpClientTest, TheWorkerHashesTheBodyItKeeps) {
    std::string source(2 * 1024 * 1024 + 77, '\0');
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>((i * 40503u) >> 7);
    ASSERT_TRUE(engine::Files::write(dir.file("package.bin"), source));
    // No cap is set until the last request, so the default one has to admit these 2 MiB and 77
    // bytes.
    HttpRequest req = request("/files/package.bin");
    EXPECT_EQ(fetch(req).sha256, "") << "not asked for";
    // The same request object is reused and its settings add up: first the digest, then the file,
    // then the small cap.
    req.hash_body = true;
    EXPECT_EQ(fetch(req).sha256, engine::Sha256::hex(source));
    req.to_file = dir.file("download.tmp");
    HttpResponse streamed = fetch(req);
    EXPECT_EQ(streamed.sha256, engine::Sha256::hex(source));
    EXPECT_TRUE(streamed.body.empty());
    req.max_body_bytes = 1024 * 1024;
    HttpResponse cut = fetch(req);
    EXPECT_EQ(cut.status, HttpStatus::TOO_LARGE);
    // A digest of the part received would look valid to a caller, so a cut body leaves the field
    // empty.
    EXPECT_EQ(cut.sha256, "");
}

// A paced request is judged on the game's clock: a body that stops coming is cut one window
// after it stopped, however long the network itself would wait.
TEST_F(HttpClientTest, APacedRequestFallingBehindOnTheGameClockTimesOut) {
    // Time on this clock passes only through advance_msec, and the scope is in place before the
    // request starts, so the pace is measured on it from the beginning.
    engine::FakeClock clock;
    engine::ClockScope scope(&clock);
    HttpRequest stalled = request("/stall");  // 10 bytes of 100, then nothing
    // Zero switches the network's own time limit off, leaving the pace to end the stalled body.
    stalled.timeout_s = 0.0;
    // 5 bytes a second over 4 s asks for 20 bytes in a window, and /stall sends only 10 before it
    // stops, so the first full window already falls short.
    stalled.pace = {5.0, 4.0, 0.0};  // 5 bytes a second over every 4 s
    client.get(stalled);
    uint64_t cut_at = 0;
    // Each round moves the game 250 ms on, sixteen rounds to a window, while the short real sleep
    // lets the transfer proceed. The round count bounds the loop if nothing is ever cut.
    for (int i = 0; i < 2000 && delivered.empty(); ++i) {
        client.poll();
        // The clock stands still once the response is there, so `cut_at` is the game time of the
        // poll that delivered it.
        if (delivered.empty()) {
            clock.advance_msec(250);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        cut_at = clock.ticks_msec();
    }
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].status, HttpStatus::TIMEOUT);
    EXPECT_NE(delivered[0].detail.find("under its least rate of 5 bytes a second"), std::string::npos)
        << delivered[0].detail;
    // Only a lower bound, because the real transfer and the simulated clock do not advance in
    // step.
    EXPECT_GE(cut_at, 4000u) << "not before a whole window";

    // The whole-time limit cuts even a request that keeps moving.
    delivered.clear();
    HttpRequest limited = request("/stall");
    limited.timeout_s = 0.0;
    // Zero rate and zero window turn the pace check off, so only the 3 s limit on the whole
    // request is left.
    limited.pace = {0.0, 0.0, 3.0};
    client.get(limited);
    for (int i = 0; i < 2000 && delivered.empty(); ++i) {
        client.poll();
        if (delivered.empty()) {
            clock.advance_msec(250);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].status, HttpStatus::TIMEOUT);
    EXPECT_EQ(delivered[0].detail, "still under way after 3 s, its limit");
}

TEST_F(HttpClientTest, CancelDeliversCancelledOnce) {
    HttpRequest stalled = request("/stall");
    stalled.to_file = dir.file("stalled.tmp");
    int calls = 0;
    auto id = client.get(stalled, nullptr, [&](const HttpResponse&) { ++calls; });
    // True the first time only. The second call fails although the response has not been delivered
    // yet, so cancelling takes effect at once.
    EXPECT_TRUE(client.cancel(id));
    EXPECT_FALSE(client.cancel(id)) << "already cancelled";
    EXPECT_FALSE(client.cancel(9999)) << "unknown";
    // Cancelling does not call back directly; the CANCELLED response arrives through poll() like
    // any other.
    wait_for(1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].status, HttpStatus::CANCELLED);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(client.cancel(id)) << "already delivered";

    // The client goes on working, and the cancelled request never comes back.
    HttpResponse next = fetch(request("/hello"));
    EXPECT_EQ(next.status, HttpStatus::OK) << next.detail;
    for (int i = 0; i < 5; ++i) client.poll();
    // Two in all: the cancelled request once and the later /hello once.
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(HttpClientTest, CallbackOfADestroyedOwnerIsSkipped) {
    auto owner = std::make_unique<engine::Object>();
    bool called = false;
    client.get(request("/hello"), owner.get(), [&](const HttpResponse&) { called = true; });
    // The owner dies before the first poll, so the response is certain to be delivered after it is
    // gone. The callback may capture things that died with the owner, hence it is skipped.
    owner.reset();
    wait_for(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(delivered[0].status, HttpStatus::OK) << "the signal still announces it";
}

TEST_F(HttpClientTest, AttachedTreeDeliversDuringItsFrameStep) {
    engine::SceneTree tree;
    // From here on the test does not poll the client itself; each process_step of the tree has to
    // do it.
    client.attach(tree);
    // A request started from a callback (the manifest, then its signature) goes out as well.
    client.get(request("/hello"), nullptr, [&](const HttpResponse&) { client.get(request("/bytes/3")); });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for two responses, since the second request does not exist until the first one's
    // callback has run.
    while (delivered.size() < 2 && std::chrono::steady_clock::now() < give_up) {
        tree.process_step(1.0 / 60.0, 1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].body, "hello");
    EXPECT_EQ(delivered[1].body_bytes, 3u);
}

TEST(HttpClientStart, TheNetworkLibraryComesWithTheFirstRequestNotBefore) {
    // Walks the shared objects loaded into the process and looks for libcurl by name. The inner
    // lambda captures nothing because it must convert to a C function pointer, so the result
    // travels through the void pointer; returning 0 continues the walk.
    auto curl_mapped = [] {
        bool found = false;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                if (info->dlpi_name && std::strstr(info->dlpi_name, "libcurl")) *static_cast<bool*>(out) = true;
                return 0;
            },
            &found);
        return found;
    };
    // In a process where an earlier test made a request the library is already there.
    if (curl_mapped()) GTEST_SKIP() << "the network library was loaded by an earlier request";
    HttpClient client;
    client.poll();
    HttpRequest refused;
    refused.url = "http://example.invalid/";
    client.get(refused);  // refused before the network is asked
    // poll() returns the number of responses it delivered: the refusal is queued and handed over
    // like a network answer.
    EXPECT_EQ(client.poll(), 1u);
    EXPECT_FALSE(curl_mapped()) << "made, polled and refused without loading it";
    HttpRequest request;
    // The outcome of this request does not matter and is not awaited; starting it is what must
    // bring the library in.
    request.url = "https://127.0.0.1:1/";
    request.connect_timeout_s = 0.5;
    client.get(request);
    EXPECT_TRUE(curl_mapped());
}
