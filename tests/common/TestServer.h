#pragma once
// A tiny HTTP server on 127.0.0.1 for download tests: GET /ok answers 200 with `body`,
// /slow sends the headers, waits, then the body, /drop closes the connection half-way through
// the body, anything else answers 404 after a short pause (so a client sees it in progress first,
// however fast the machine).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class TestServer {
public:
    explicit TestServer(std::string body_) : body(std::move(body_)) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener, 8);
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~TestServer() {
        stop = true;
        thread.join();
        close(listener);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    std::atomic<int> requests{0};

private:
    void Serve() {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int client = accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[2048];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            ++requests;
            std::string path = request.substr(4, request.find(' ', 4) - 4);
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n";
            if (path == "/ok") {
                Send(client, head + body);
            } else if (path == "/slow") {
                Send(client, head + body.substr(0, body.size() / 2));
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                Send(client, body.substr(body.size() / 2));
            } else if (path == "/drop") {
                // The connection breaks half-way through the promised body.
                Send(client, head + body.substr(0, body.size() / 2));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                Send(client,
                     "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot "
                     "found");
            }
            close(client);
        }
    }
    static void Send(int fd, const std::string& data) {
        for (size_t off = 0; off < data.size();) {
            ssize_t n = send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += size_t(n);
        }
    }

    std::string body;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
};
