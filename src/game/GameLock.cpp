/*
 * Takes an exclusive flock on a lock file that each attempt opens anew. Acquire opens the file,
 * then either blocks in flock or polls TryLock until a deadline, and hands the descriptor to a
 * GameLock. From then on the descriptor is the lock: a move passes it on and leaves -1 behind, and
 * whoever holds it last closes it.
 */
#include "game/GameLock.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Game {

namespace {
int OpenLockFile(const std::filesystem::path& gameFolder, std::string* error) {
    std::filesystem::path file = gameFolder / GameLock::FileName;
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, so no file elsewhere is
    // created or locked through it.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && error)
        *error = "cannot open the game folder's lock " + file.string() + ": " + std::strerror(errno);
    return fd;
}

bool TryLock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal only interrupts the call, so it is tried again.
        if (errno != EINTR) return false;
    }
    return true;
}
}  // namespace

std::optional<GameLock> GameLock::Acquire(const std::filesystem::path& gameFolder,
                                          std::chrono::milliseconds timeout, std::string* error) {
    int fd = OpenLockFile(gameFolder, error);
    if (fd < 0) return std::nullopt;
    if (timeout.count() < 0) {
        int rc;
        while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc == 0) return GameLock(fd);
        // Read before close, which may set errno itself.
        if (error) *error = std::string("cannot lock the game folder: ") + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Tries before it looks at the clock, so a timeout of 0 still gets one attempt; 25 ms gives
    // tries at about 0, 10, 20 and 30 ms.
    while (!TryLock(fd)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            if (error)
                *error = "another program is changing the game folder " + gameFolder.string() +
                         "; try again when it is done";
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return GameLock(fd);
}

std::optional<GameLock> GameLock::TryAcquire(const std::filesystem::path& gameFolder,
                                             std::string* error) {
    return Acquire(gameFolder, std::chrono::milliseconds(0), error);
}

GameLock::GameLock(GameLock&& other) noexcept : fd(other.fd) {
    other.fd = -1;
}

GameLock& GameLock::operator=(GameLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other is taken over.
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

GameLock::~GameLock() {
    if (fd >= 0) ::close(fd);  // closing the last descriptor releases the flock
}

}  // namespace Game
