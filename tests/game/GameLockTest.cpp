// One writer at a time on a game folder: the lock holds across processes and inside one, and a
// killed holder never leaves the folder locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TestSupport.h"
#include "game/GameLock.h"
#include "game/PackListFile.h"

using namespace TestSupport;
using namespace Game;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(GameLock, ExcludesASecondHolderInTheSameProcess) {
    TempDir game;
    auto first = GameLock::TryAcquire(game.path);
    ASSERT_TRUE(first);
    std::string error;
    // The lock is still held by this very process, so the call has to give up after its 30 ms and
    // fill in the error.
    EXPECT_FALSE(GameLock::Acquire(game.path, 30ms, &error));
    EXPECT_NE(error.find("another program"), std::string::npos);
    first.reset();
    EXPECT_TRUE(GameLock::TryAcquire(game.path));
}

TEST(GameLock, AKilledHolderReleasesIt) {
    TempDir game;
    // The child reports through this pipe once it has tried the lock. Without it the parent could
    // try first and take the lock itself.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        auto lock = GameLock::TryAcquire(game.path);
        char c = lock ? 'y' : 'n';
        [[maybe_unused]] auto n = write(ready[1], &c, 1);
        // Keeps the lock until SIGKILL, which runs no destructor, so the release can't come from
        // the lock object's own cleanup.
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_FALSE(GameLock::TryAcquire(game.path));
    kill(child, SIGKILL);
    // After this the child is gone and its descriptors are closed, so the next Acquire competes
    // with nobody.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(GameLock::Acquire(game.path, 2s, nullptr));
    close(ready[0]);
    close(ready[1]);
}

// Many processes adding their own entry to one list at once: with the lock none is lost.
TEST(GameLock, ConcurrentListEditsLoseNoEntry) {
    TempDir game;
    fs::path list = game / "minecraftpe/global_resource_packs.json";
    WriteFile(list, "[]");
    constexpr int children = 8, rounds = 10;
    std::vector<pid_t> pids;
    for (int i = 0; i < children; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            bool ok = true;
            for (int r = 0; r < rounds; ++r) {
                char uuid[40];
                // Child 3 in round 7 writes 00000003-0000-4000-8000-000000000007: 36 characters
                // and the NUL, within the 40, and no two rounds share an id.
                std::snprintf(uuid, sizeof uuid, "%08d-0000-4000-8000-%012d", i, r);
                auto lock = GameLock::Acquire(game.path, 10s, nullptr);
                // The lock lives to the end of the loop body and so covers the whole read, change
                // and write. One failed round keeps ok false and the child exits with 1.
                ok = ok && lock && AddToPackList(list, {{uuid, {1, 0, 0}}}).Changed();
            }
            _exit(ok ? 0 : 1);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 8 children times 10 rounds is 80 distinct ids. Two edits that overlapped would drop an entry
    // and give fewer.
    EXPECT_EQ(ReadPackList(list).entries.size(), size_t(children * rounds));
}
