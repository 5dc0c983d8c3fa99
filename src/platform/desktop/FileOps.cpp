#include "platform/desktop/FileOps.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
std::string Cause(int err) {
    Game::NoteFileErrno(err);
    return std::strerror(err);
}

std::string ErrnoText(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + Cause(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool FallbackCopy(int inFd, int outFd, uint64_t& done, uint64_t total, const CopyProgress& progress,
                  const std::atomic<bool>* cancel, std::string* error) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        if (cancel && cancel->load()) {
            SetError(error, "cancelled");
            return false;
        }
        ssize_t n = ::read(inFd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "read: " + Cause(errno));
            return false;
        }
        if (n == 0) return true;
        for (ssize_t off = 0; off < n;) {
            ssize_t w = ::write(outFd, buffer.data() + off, size_t(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                SetError(error, "write: " + Cause(errno));
                return false;
            }
            off += w;
        }
        done += uint64_t(n);
        if (progress) progress(done, total);
    }
}
}  // namespace

bool StreamCopy(int inFd, int outFd, uint64_t total, const CopyProgress& progress,
                const std::atomic<bool>* cancel, std::string* error) {
    uint64_t done = 0;
    constexpr size_t chunk = 64 << 20;  // bounded steps so cancelling and progress stay prompt
    for (;;) {
        if (cancel && cancel->load()) {
            SetError(error, "cancelled");
            return false;
        }
        ssize_t n = ::copy_file_range(inFd, nullptr, outFd, nullptr, chunk, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Not supported between these files: plain reads and writes.
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == EBADF)
                return FallbackCopy(inFd, outFd, done, total, progress, cancel, error);
            SetError(error, "copy: " + Cause(errno));
            return false;
        }
        if (n == 0) {
            // Some file systems report 0 at once instead of failing; copy the rest by hand.
            if (done < total)
                return FallbackCopy(inFd, outFd, done, total, progress, cancel, error);
            return true;
        }
        done += uint64_t(n);
        if (progress) progress(done, total);
    }
}

namespace {
// Copies `from` to a fresh temporary file next to `target`; returns its path.
bool CopyToTemp(const fs::path& from, const fs::path& target, fs::path& temp, std::string* error,
                const CopyProgress& progress, const std::atomic<bool>* cancel) {
    Game::NoteFileErrno(0);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetError(error, ErrnoText("cannot read", from, errno));
        return false;
    }
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, "cannot read " + from.string() + ": not a regular file");
        ::close(in);
        return false;
    }
    int out = CreateTempNextTo(target, temp, error);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::string why;
    bool ok = StreamCopy(in, out, uint64_t(st.st_size), progress, cancel, &why);
    ::close(in);
    ::fchmod(out, 0644);
    // On disk before it takes its name, so a saved or cached file is whole after a power cut.
    if (ok && ::fsync(out) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        why = Cause(errno);
    }
    if (!ok) {
        SetError(error, "cannot copy " + from.string() + " to " + target.string() + ": " + why);
        ::unlink(temp.c_str());
    }
    return ok;
}
}  // namespace

bool CopyFileAtomic(const fs::path& from, const fs::path& to, std::string* error,
                    const CopyProgress& progress, const std::atomic<bool>* cancel) {
    fs::path temp;
    if (!CopyToTemp(from, to, temp, error, progress, cancel)) return false;
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", to, errno));
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectory(to.parent_path());
    return true;
}

bool CopyFileNoReplace(const fs::path& from, const fs::path& dir, const std::string& name,
                       fs::path& savedPath, std::string* error) {
    fs::path temp;
    if (!CopyToTemp(from, dir / name, temp, error, {}, nullptr)) return false;
    for (int n = 1; n < 10000; ++n) {
        fs::path candidate = dir / (n == 1 ? name : NumberedName(name, n));
        // Claim the name atomically: a file that appears meanwhile is never replaced.
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            savedPath = candidate;
            SyncDirectory(dir);
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // No no-replace rename on this file system: a hard link claims the name as well.
            if (::link(temp.c_str(), candidate.c_str()) == 0) {
                ::unlink(temp.c_str());
                savedPath = candidate;
                SyncDirectory(dir);
                return true;
            }
            if (errno == EEXIST) continue;
        }
        SetError(error, ErrnoText("cannot save", candidate, errno));
        ::unlink(temp.c_str());
        return false;
    }
    SetError(error,
             "cannot save " + name + " in " + dir.string() + ": every numbered name is taken");
    ::unlink(temp.c_str());
    return false;
}

}  // namespace Platform::Desktop

namespace Platform::Desktop {

IncrementalCopy::IncrementalCopy(const fs::path& from, const fs::path& to_) : to(to_) {
    in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(in < 0 ? ErrnoText("cannot read", from, errno)
                    : "cannot read " + from.string() + ": not a regular file");
        return;
    }
    total = uint64_t(st.st_size);
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    out = CreateTempNextTo(to, temp, &error);
    if (out < 0) Fail(error);
}

IncrementalCopy::~IncrementalCopy() {
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    if (!temp.empty()) ::unlink(temp.c_str());
}

void IncrementalCopy::Fail(std::string why) {
    state = State::Failed;
    error = std::move(why);
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    in = out = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
}

IncrementalCopy::State IncrementalCopy::Step(uint64_t maxBytes) {
    if (state != State::Running) return state;
    uint64_t stepped = 0;
    while (stepped < maxBytes) {
        ssize_t n = -1;
        // In the kernel where it can (no copy through our memory), else by hand.
        if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, size_t(maxBytes - stepped), 0);
            if (n < 0 && errno != EINTR) {
                if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
                    errno != EBADF) {
                    Fail(ErrnoText("cannot copy to", temp, errno));
                    return state;
                }
                kernelCopy = false;
                continue;
            }
            // Some file systems answer 0 before the end instead of failing.
            if (n == 0 && done < total) {
                kernelCopy = false;
                continue;
            }
        } else {
            if (buffer.empty()) buffer.resize(4 << 20);
            n = ::read(in, buffer.data(),
                       size_t(std::min<uint64_t>(buffer.size(), maxBytes - stepped)));
            if (n < 0 && errno != EINTR) {
                Fail(ErrnoText("cannot read", to, errno));
                return state;
            }
            for (ssize_t off = 0; off < n;) {
                ssize_t w = ::write(out, buffer.data() + off, size_t(n - off));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    Fail(ErrnoText("cannot write", temp, errno));
                    return state;
                }
                off += w;
            }
        }
        if (n < 0) continue;  // interrupted
        if (n == 0) return Finish();
        done += uint64_t(n);
        stepped += uint64_t(n);
    }
    return state;
}

IncrementalCopy::State IncrementalCopy::Finish() {
    ::fchmod(out, 0644);
    if (::fsync(out) != 0) {
        Fail(ErrnoText("cannot flush", temp, errno));
        return state;
    }
    int fd = out;
    out = -1;
    if (::close(fd) != 0) {
        Fail(ErrnoText("cannot write", temp, errno));
        return state;
    }
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        Fail(ErrnoText("cannot replace", to, errno));
        return state;
    }
    temp.clear();
    SyncDirectory(to.parent_path());
    ::close(in);
    in = -1;
    state = State::Done;
    return state;
}

float IncrementalCopy::Progress() const {
    if (state == State::Done) return 1.f;
    return total ? float(double(done) / double(total)) : 0.f;
}

}  // namespace Platform::Desktop
