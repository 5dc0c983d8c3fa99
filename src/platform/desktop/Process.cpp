#include "platform/desktop/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace Platform::Desktop {

namespace {
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::vector<char*> Argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}
}  // namespace

std::string FindOnPath(const std::string& program) {
    if (program.empty()) return "";
    if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : "";
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + program;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return "";
}

namespace {
// Starts the program with standard input from /dev/null: the child must not read the runner's
// script from our standard input.
bool StartChild(const std::vector<std::string>& argv, pid_t& pid, std::string* error) {
    if (argv.empty()) {
        if (error) *error = "nothing to run";
        return false;
    }
    std::string program = FindOnPath(argv[0]);
    if (program.empty()) {
        if (error) *error = argv[0] + ": not found on PATH";
        return false;
    }
    auto args = Argv(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = program + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

struct ChildEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int status = 0;
};
}  // namespace

bool Spawn(const std::vector<std::string>& argv, std::string* error) {
    pid_t pid = 0;
    if (!StartChild(argv, pid, error)) return false;
    std::thread([pid] { WaitFor(pid); }).detach();
    return true;
}

bool SpawnAndWatch(const std::vector<std::string>& argv, std::chrono::milliseconds grace,
                   std::string* error) {
    pid_t pid = 0;
    if (!StartChild(argv, pid, error)) return false;
    // The reaper outlives this call when the program keeps running; it owns the state with us.
    auto end = std::make_shared<ChildEnd>();
    std::thread([pid, end] {
        int status = WaitFor(pid);
        std::lock_guard lock(end->mutex);
        end->done = true;
        end->status = status;
        end->ended.notify_all();
    }).detach();
    std::unique_lock lock(end->mutex);
    if (!end->ended.wait_for(lock, grace, [&] { return end->done; })) return true;
    int status = end->status;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (error) {
        *error = WIFEXITED(status)
                     ? "exited at once with status " + std::to_string(WEXITSTATUS(status))
                     : "ended at once by signal " + std::to_string(WTERMSIG(status));
    }
    return false;
}

std::optional<std::string> RunCapture(const std::vector<std::string>& argv, int timeoutMs) {
    if (argv.empty()) return std::nullopt;
    std::string program = FindOnPath(argv[0]);
    if (program.empty()) return std::nullopt;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto args = Argv(argv);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        int pr = ::poll(&p, 1, int(left));
        if (pr < 0 && errno == EINTR) continue;
        if (pr <= 0) {
            timedOut = pr == 0;
            if (pr < 0) break;
            continue;
        }
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, size_t(n));
        if (out.size() > (1 << 20)) break;
    }
    ::close(pipeFds[0]);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

}  // namespace Platform::Desktop
