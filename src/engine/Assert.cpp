#include "engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Engine::Detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    // Straight to stderr: the log may be the thing that is broken.
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Engine::Detail
