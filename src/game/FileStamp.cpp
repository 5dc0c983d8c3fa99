#include "game/FileStamp.h"

#include <sys/stat.h>
#include <time.h>

namespace Game {

namespace {
int64_t Nanos(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.kind = S_ISREG(st.st_mode)   ? FileStamp::Kind::File
             : S_ISDIR(st.st_mode) ? FileStamp::Kind::Folder
                                   : FileStamp::Kind::Other;
    s.device = uint64_t(st.st_dev);
    s.inode = uint64_t(st.st_ino);
    s.size = uint64_t(st.st_size);
    s.modified = Nanos(st.st_mtim);
    s.changed = Nanos(st.st_ctim);
    return s;
}

FileStamp StampOfPath(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 ? StampOf(st) : FileStamp{};
}

int64_t StampClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanos(now);
}

bool StampIsRecent(const FileStamp& stamp, int64_t since) {
    if (stamp.kind == FileStamp::Kind::Absent) return false;
    auto recent = [&](int64_t time) {
        int64_t margin = time % 1000000000 == 0 ? 2500000000 : 100000000;
        return time >= since - margin;
    };
    return recent(stamp.modified) || recent(stamp.changed);
}

}  // namespace Game
