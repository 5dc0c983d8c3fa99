// Pieces of work that have ended give their thread back as new ones start: a long run that
// starts many (a page that looks for the game folders each time it opens) holds no stack of an
// ended thread, which stays until it is joined.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/desktop/WorkerThreads.h"

namespace {

// The process's virtual size in kB (each unjoined ended thread keeps its stack there).
long VirtualKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
    return -1;
}

TEST(WorkerThreads, EndedPiecesAreJoinedAsNewOnesStart) {
    Platform::Desktop::WorkerThreads workers;
    std::atomic<int> ran{0};
    workers.Run([&] { ++ran; });
    while (ran < 1) std::this_thread::yield();
    long before = VirtualKb();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 200; ++i) {
        int want = ran + 1;
        workers.Run([&] { ++ran; });
        while (ran < want) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // lets it end after `done`
    }
    // 200 kept stacks would be over a gigabyte.
    EXPECT_LT(VirtualKb() - before, 64 * 1024);
    workers.WaitAll();
    EXPECT_EQ(ran, 201);
}

}  // namespace
