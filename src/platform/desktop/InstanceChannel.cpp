#include "platform/desktop/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace Platform::Desktop {

namespace {
constexpr size_t maxMessage = 64 * 1024;

bool Address(const std::filesystem::path& path, sockaddr_un& out) {
    std::memset(&out, 0, sizeof out);
    out.sun_family = AF_UNIX;
    const std::string& s = path.native();
    if (s.empty() || s.size() >= sizeof out.sun_path) return false;
    std::memcpy(out.sun_path, s.c_str(), s.size() + 1);
    return true;
}

void SetTimeout(int fd, int option) {
    timeval tv{1, 0};
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}
}  // namespace

std::filesystem::path InstanceChannel::SocketPath() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || dir[0] != '/') return {};
    return std::filesystem::path(dir) / "vantor-addons.sock";
}

bool InstanceChannel::HandOver(const std::vector<std::string>& files, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    sockaddr_un addr;
    if (!Address(SocketPath(), addr)) return fail("no runtime folder");
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::strerror(errno));
    SetTimeout(fd, SO_SNDTIMEO);
    SetTimeout(fd, SO_RCVTIMEO);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        ::close(fd);
        return fail(std::string("no window answers: ") + std::strerror(err));
    }
    std::string message;
    for (const auto& f : files) message += f + '\0';
    if (message.size() > maxMessage) message.resize(maxMessage);
    bool sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) == ssize_t(message.size());
    ::shutdown(fd, SHUT_WR);
    char ack = 0;
    bool acked = sent && ::recv(fd, &ack, 1, 0) == 1 && ack == 'k';
    ::close(fd);
    return acked ? true : fail("the window did not take the files");
}

InstanceChannel::InstanceChannel(std::function<void(std::vector<std::string>)> received_)
    : received(std::move(received_)), path(SocketPath()) {
    sockaddr_un addr;
    if (!Address(path, addr) || ::pipe2(stopPipe, O_CLOEXEC) != 0) return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // A socket left by a window that died answers no one: it is ours to replace. One that
    // answers belongs to a running window, which keeps it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EADDRINUSE) {
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool alive = probe >= 0 &&
                     ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0) ::close(probe);
        struct stat st;
        if (alive || ::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
            ::unlink(path.c_str()) != 0 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return;
        }
    }
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    listenFd = fd;
    thread = std::thread([this] { Serve(); });
}

InstanceChannel::~InstanceChannel() {
    if (stopPipe[1] >= 0) {
        char c = 'x';
        (void)!::write(stopPipe[1], &c, 1);
    }
    if (thread.joinable()) thread.join();
    if (listenFd >= 0) {
        ::close(listenFd);
        ::unlink(path.c_str());
    }
    for (int fd : stopPipe)
        if (fd >= 0) ::close(fd);
}

void InstanceChannel::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int peer = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
            ::close(peer);
            continue;
        }
        SetTimeout(peer, SO_RCVTIMEO);
        SetTimeout(peer, SO_SNDTIMEO);
        std::string message;
        char buffer[4096];
        for (;;) {
            ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0 || message.size() + size_t(n) > maxMessage) break;
            message.append(buffer, size_t(n));
        }
        std::vector<std::string> files;
        for (size_t start = 0; start < message.size();) {
            size_t end = message.find('\0', start);
            if (end == std::string::npos) break;  // a cut message keeps only whole paths
            std::string f = message.substr(start, end - start);
            if (!f.empty() && f[0] == '/') files.push_back(f);
            start = end + 1;
        }
        (void)!::send(peer, "k", 1, MSG_NOSIGNAL);
        ::close(peer);
        if (!files.empty() && received) received(std::move(files));
    }
}

}  // namespace Platform::Desktop
