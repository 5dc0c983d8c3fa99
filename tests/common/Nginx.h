#pragma once
// Debian's nginx on 127.0.0.1, started and stopped by a test with a configuration of its own
// (ETag, byte ranges and gzip on, an access log that records each request's Range header).
// It serves `root`; under /slow/ the same files at 256 KiB/s, so that a test can stop the server
// in the middle of one; /fail/ answers 500 to everything.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/TestSupport.h"

class Nginx {
public:
    explicit Nginx(std::filesystem::path root_) : root(std::move(root_)) {
        port = FreePort();
        std::filesystem::create_directories(dir.path / "tmp");
        Start();
    }
    ~Nginx() { Stop(); }

    // Tests run side by side: the free port picked may be taken by another test's server before
    // ours binds it. Ours then exits, and it is started again on another port.
    void Start() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (Launch()) return;
            port = FreePort();
        }
        ADD_FAILURE() << "nginx did not start: " << TestSupport::ReadFile(dir / "error.log");
    }
    // Fast shutdown: open connections are cut.
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        std::filesystem::remove(dir / "nginx.pid");
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
    }
    // nginx writes a request's line just after sending its last byte, so a client may read the
    // log before it is there: wait until the log stops growing.
    std::string AccessLog() const {
        std::string log = ReadLog();
        for (int still = 0, waited = 0; still < 10 && waited < 500; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::string again = ReadLog();
            still = again == log ? still + 1 : 0;
            log = std::move(again);
        }
        return log;
    }
    int Requests() const {
        std::string log = AccessLog();
        return int(std::count(log.begin(), log.end(), '\n'));
    }

    std::filesystem::path root;
    int port = 0;

private:
    void WriteConfig() {
        std::string prefix = dir.str();
        // Workers of a master started as root would otherwise drop to "nobody", who cannot
        // read a test's private folders.
        std::string user = geteuid() == 0 ? "user root;\n" : "";
        TestSupport::WriteFile(dir / "nginx.conf", user + R"(worker_processes 1;
daemon off;
master_process on;
pid )" + prefix + R"(/nginx.pid;
error_log )" + prefix + R"(/error.log warn;
events { worker_connections 64; }
http {
  log_format ranges '$request_uri $status $body_bytes_sent "$http_range" "$http_if_none_match"';
  access_log )" + prefix + R"(/access.log ranges;
  client_body_temp_path )" + prefix + R"(/tmp;
  proxy_temp_path )" + prefix + R"(/tmp;
  fastcgi_temp_path )" + prefix + R"(/tmp;
  uwsgi_temp_path )" + prefix + R"(/tmp;
  scgi_temp_path )" + prefix + R"(/tmp;
  types { application/json json; image/png png; application/octet-stream mcaddon mcpack; }
  default_type application/octet-stream;
  etag on;
  gzip on;
  gzip_types application/json;
  gzip_min_length 1;
  server {
    listen 127.0.0.1:)" + std::to_string(port) + R"(;
    root )" + root.string() + R"(;
    location /slow/ { alias )" + root.string() + R"(/; limit_rate 256k; }
    location /fail/ { return 500; }
  }
}
)");
    }
    // Started when nginx has written its pid file (after binding) and takes connections; false
    // when it exited first (the port was taken).
    bool Launch() {
        WriteConfig();
        std::filesystem::remove(dir / "nginx.pid");
        pid = fork();
        if (pid == 0) {
            std::string conf = (dir / "nginx.conf").string();
            std::string log = (dir / "error.log").string();
            execl("/usr/sbin/nginx", "nginx", "-q", "-e", log.c_str(), "-p", dir.str().c_str(), "-c", conf.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        bool exited = false;
        TestSupport::WaitUntil([&] {
            int status = 0;
            exited = waitpid(pid, &status, WNOHANG) == pid;
            return exited || (std::filesystem::exists(dir / "nginx.pid") && Accepts());
        }, 10);
        if (exited) pid = -1;
        return !exited;
    }
    std::string ReadLog() const {
        std::error_code ec;
        return std::filesystem::exists(dir / "access.log", ec) ? TestSupport::ReadFile(dir / "access.log") : "";
    }
    static int FreePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        close(s);
        return ntohs(addr.sin_port);
    }
    bool Accepts() const {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        return ok;
    }

    TestSupport::TempDir dir;
    pid_t pid = -1;
};

// A listener that takes connections and never answers.
class SilentServer {
public:
    SilentServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd, 16);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd); }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
    }

private:
    int fd = -1;
    int port = 0;
};
