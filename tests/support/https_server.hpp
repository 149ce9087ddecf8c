#pragma once
// The loopback HTTPS server of the network tests: tests/fixtures/net/https_server.py on
// 127.0.0.1 with a throwaway certificate made in `dir`, serving the files of `dir` under
// /files/NAME. It stops when the object goes. Point an HttpClient at it with
// set_ca_file(cert()) and keep proxies off loopback with no_proxy_for_loopback().
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/build_paths.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace test_support {

// Loopback never goes through a proxy a CI machine may have set up.
inline void no_proxy_for_loopback() {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
}

// Polls `http` until `done` answers true; false when 15 s pass first (a hang fails the test
// instead of stopping the suite). The clients' own time-outs are much shorter.
template <typename Client>
bool poll_until(Client& http, const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class HttpsServer {
public:
    explicit HttpsServer(const test_support::TempDir& dir) : _cert(dir.file("cert.pem")), _files(dir.path()) {
        const std::string make_cert =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
            " -keyout " +
            dir.file("key.pem") + " -out " + _cert +
            " -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
            " >/dev/null 2>&1";
        if (std::system(make_cert.c_str()) != 0) return;
        std::string script = std::string(engine::build_paths::test_fixtures_dir()) + "/net/https_server.py";
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string key = dir.file("key.pem");
        char* argv[] = {const_cast<char*>("python3"), script.data(), _cert.data(), key.data(), _files.data(), nullptr};
        if (posix_spawnp(&_pid, "python3", &actions, nullptr, argv, environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        _stdin = in[1];
        fcntl(_stdin, F_SETFD, FD_CLOEXEC);
        // Wait for "PORT <n>" (bounded: a broken set-up fails the test instead of hanging it).
        std::string line;
        pollfd pfd{out[0], POLLIN, 0};
        while (_pid > 0 && line.find('\n') == std::string::npos && ::poll(&pfd, 1, 15000) > 0) {
            char buf[64];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        if (line.rfind("PORT ", 0) == 0) _port = std::atoi(line.c_str() + 5);
    }
    ~HttpsServer() {
        if (_stdin >= 0) ::close(_stdin);  // the server exits when its input closes
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    bool running() const { return _port > 0; }
    int port() const { return _port; }
    const std::string& cert() const { return _cert; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(_port) + path; }

private:
    std::string _cert;
    std::string _files;
    pid_t _pid = -1;
    int _stdin = -1;
    int _port = 0;
};

}  // namespace test_support
