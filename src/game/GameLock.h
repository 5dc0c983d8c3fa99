#pragma once
// One writer at a time per game folder, across threads, processes and the command line: every
// change to a game folder (install, remove, list edits, the clean-up of temporary folders) runs
// while holding a GameLock on the folder's lock file.
//
// The lock is an flock(2) on ".vantor-addons.lock" in the game folder, taken on a descriptor of
// its own, so two GameLocks conflict even inside one process; the kernel drops it when its
// holder dies, so a killed writer never leaves the folder locked. The descriptor is not passed
// to programs we start.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace Game {

class GameLock {
public:
    static constexpr const char* FileName = ".vantor-addons.lock";

    // Waits up to `timeout` for the lock (forever when negative). Empty with `error` when the
    // lock file cannot be opened or the wait ran out.
    static std::optional<GameLock> Acquire(const std::filesystem::path& gameFolder,
                                           std::chrono::milliseconds timeout, std::string* error);
    // Takes the lock only if nobody holds it.
    static std::optional<GameLock> TryAcquire(const std::filesystem::path& gameFolder,
                                              std::string* error = nullptr);

    GameLock(GameLock&& other) noexcept;
    GameLock& operator=(GameLock&& other) noexcept;
    GameLock(const GameLock&) = delete;
    GameLock& operator=(const GameLock&) = delete;
    ~GameLock();

private:
    explicit GameLock(int fd_) : fd(fd_) {}
    int fd = -1;
};

// How long an app-side change waits for another writer before it reports the folder busy.
inline constexpr std::chrono::milliseconds GameLockWait{std::chrono::seconds(60)};

}  // namespace Game
