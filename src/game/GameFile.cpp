#include "game/GameFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Game {

GameFileRead ReadGameFile(const std::filesystem::path& file, std::string& out, uint64_t cap,
                          std::string* error) {
    out.clear();
    auto fail = [&](GameFileRead why, const std::string& text) {
        if (error) *error = file.string() + ": " + text;
        return why;
    };
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return GameFileRead::Missing;
        if (errno == ELOOP) return fail(GameFileRead::NotPlain, "is a link, not a plain file");
        return fail(GameFileRead::Unreadable, std::strerror(errno));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(GameFileRead::NotPlain, "is not a plain file");
    }
    if (uint64_t(st.st_size) > cap) {
        ::close(fd);
        return fail(GameFileRead::TooLarge, "is larger than " + std::to_string(cap) + " bytes");
    }
    // The size may change while we read; the cap holds whatever it says.
    out.resize(size_t(st.st_size));
    size_t got = 0;
    char probe[4096];
    for (;;) {
        // Past the size fstat gave, a small buffer tells the usual end of file without growing
        // (and copying) the whole text.
        bool past = got == out.size();
        if (past && out.size() > cap) break;
        ssize_t n = past ? ::read(fd, probe, sizeof probe)
                         : ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            out.clear();
            return fail(GameFileRead::Unreadable, std::strerror(err));
        }
        if (n == 0) break;
        if (past) out.append(probe, std::min<size_t>(size_t(n), size_t(cap + 1 - out.size())));
        got = past ? out.size() : got + size_t(n);
    }
    ::close(fd);
    if (got > cap) {
        out.clear();
        return fail(GameFileRead::TooLarge, "is larger than " + std::to_string(cap) + " bytes");
    }
    out.resize(got);
    return GameFileRead::Ok;
}

}  // namespace Game
