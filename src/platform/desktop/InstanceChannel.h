#pragma once
// One window at a time: a second start with files hands them to the running window over a Unix
// socket in $XDG_RUNTIME_DIR (private to the user) and ends. The window listens on a thread of
// its own; only peers of the same user are heard, a message is at most 64 KiB of NUL-separated
// absolute paths, and a peer that stops sending is dropped after a second.
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Desktop {

class InstanceChannel {
public:
    // The socket's path, or "" without $XDG_RUNTIME_DIR.
    static std::filesystem::path SocketPath();

    // Hands the files to a running window. False (with `error`) when none listens.
    static bool HandOver(const std::vector<std::string>& files, std::string* error);

    // Listens until destroyed; `received` runs on the listening thread for each message.
    explicit InstanceChannel(std::function<void(std::vector<std::string>)> received);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    bool Listening() const { return listenFd >= 0; }

private:
    void Serve();

    std::function<void(std::vector<std::string>)> received;
    std::filesystem::path path;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
};

}  // namespace Platform::Desktop
