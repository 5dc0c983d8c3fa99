#include "platform/desktop/FileLogSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Platform::Desktop {

FileLogSink::FileLogSink(fs::path file_, bool toStderr_)
    : file(std::move(file_)), toStderr(toStderr_) {
    Open();
}

FileLogSink::~FileLogSink() {
    if (out) std::fclose(out);
}

void FileLogSink::Open() {
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    // No links followed (a link at the path would have us append to its target), and only a
    // regular file: a FIFO with no reader would hang the start, so it is opened non-blocking
    // and refused.
    int fd = ::open(file.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    std::string why =
        fd < 0 ? (errno == ELOOP ? "a link, not followed" : std::strerror(errno)) : "";
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        why = "not a regular file";
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, O_APPEND);
        out = ::fdopen(fd, "a");
        if (!out) ::close(fd);
    }
    size = out ? long(st.st_size) : 0;
    if (!out)
        std::fprintf(stderr, "[error] cannot open the log file %s: %s\n", file.c_str(),
                     why.c_str());
}

void FileLogSink::RotateIfFull() {
    if (!out || size < RotateBytes) return;
    std::fclose(out);
    out = nullptr;
    std::error_code ec;
    fs::path old = file;
    old += ".1";
    fs::rename(file, old, ec);
    Open();
}

void FileLogSink::Write(Engine::LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex);
    const char* name = Engine::LogLevelName(level);
    if (toStderr) std::fprintf(stderr, "[%s] %.*s\n", name, int(text.size()), text.data());
    if (!out) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    int n = std::fprintf(out, "%s [%s] %.*s\n", stamp, name, int(text.size()), text.data());
    std::fflush(out);
    if (n > 0) size += n;
    RotateIfFull();
}

namespace {
std::unique_ptr<FileLogSink>& Installed() {
    static std::unique_ptr<FileLogSink> sink;
    return sink;
}
}  // namespace

void InstallLogSink(std::unique_ptr<FileLogSink> sink) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<FileLogSink>> retired;
    std::lock_guard lock(mutex);
    auto& current = Installed();
    // A restart on the same file keeps the open sink.
    if (current && sink && current->FilePath() == sink->FilePath()) return;
    Engine::Log::SetSink(sink.get());
    // A worker thread may still be inside the old sink: keep it for the process's lifetime.
    if (current) retired.push_back(std::move(current));
    current = std::move(sink);
}

}  // namespace Platform::Desktop
