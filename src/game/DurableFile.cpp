#include "game/DurableFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace Game {

namespace {
thread_local int lastErrno = 0;

std::string Cause(int err) {
    lastErrno = err;
    return std::strerror(err);
}

std::string ErrnoText(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + Cause(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

int CreateTempNextTo(const fs::path& target, fs::path& tempPath, std::string* error) {
    fs::path dir = target.parent_path();
    std::string pattern = (dir / ("." + target.filename().string() + ".part-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create a temporary file in", dir, errno));
        return -1;
    }
    // Taken at once so that no sweep removes the file while we write it; a killed writer's
    // lock goes with it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    tempPath = name.data();
    return fd;
}

bool IsTempFileName(std::string_view name) {
    constexpr std::string_view marker = ".part-";
    size_t at = name.rfind(marker);
    if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2) return false;
    std::string_view suffix = name.substr(at + marker.size());
    if (suffix.size() != 6) return false;
    for (char c : suffix)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool IsResumeFileName(std::string_view name) {
    constexpr std::string_view marker = ".resume-";
    size_t at = name.rfind(marker);
    if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2) return false;
    std::string_view suffix = name.substr(at + marker.size());
    if (suffix.size() != 16) return false;
    for (char c : suffix)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int SweepTempFiles(const fs::path& dir, bool subfolders) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        if (subfolders && !it->is_symlink(typeError) && it->is_directory(typeError)) {
            removed += SweepTempFiles(it->path(), true);
            continue;
        }
        if (IsTempFileName(name) && RemoveStaleTempFile(it->path())) ++removed;
        // A download kept for the next run, not taken up for a week: its add-on is gone or changed.
        std::error_code timeError;
        if (IsResumeFileName(name) &&
            fs::last_write_time(it->path(), timeError) < fs::file_time_type::clock::now() - std::chrono::hours(24 * 7) &&
            !timeError && RemoveStaleTempFile(it->path()))
            ++removed;
    }
    return removed;
}

std::vector<std::string> HiddenNames(const fs::path& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name[0] == '.' && name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    return names;
}

bool RemoveStaleTempFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool stale =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    bool removed = stale && ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteFileAtomic(const fs::path& path, std::string_view data, bool durable,
                     std::string* error) {
    fs::path temp;
    int fd = CreateTempNextTo(path, temp, error);
    if (fd < 0) return false;
    size_t off = 0;
    while (off < data.size()) {
        ssize_t w = ::write(fd, data.data() + off, data.size() - off);
        if (w < 0) {
            if (errno == EINTR) continue;
            SetError(error, ErrnoText("cannot write", path, errno));
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        off += size_t(w);
    }
    if (durable && ::fsync(fd) != 0) {
        SetError(error, ErrnoText("cannot write", path, errno));
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", path, errno));
        ::unlink(temp.c_str());
        return false;
    }
    if (durable) SyncDirectory(path.parent_path());
    return true;
}

std::string NumberedName(const std::string& name, int n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

int LastFileErrno() {
    return lastErrno;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

void NoteFileErrno(int err) {
    lastErrno = err;
}

}  // namespace Game
