#pragma once
// What one stat tells of a file or folder, and whether a later look can trust it: a change of
// content, a replacement or a touch all show in one of these, unless the change came so soon
// after the stamp was taken that the file system's clock had not moved yet.
#include <cstdint>

struct stat;

namespace Game {

struct FileStamp {
    enum class Kind : uint8_t { Absent, File, Folder, Other };
    Kind kind = Kind::Absent;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;  // nanoseconds since 1970
    int64_t changed = 0;   // the inode's change time, which no tool can set back
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st);
// The stamp of `path` (links followed); Absent when there is nothing to stat.
FileStamp StampOfPath(const char* path);
// Now on the clock stamps are made from, in nanoseconds since 1970.
int64_t StampClockNow();
// Whether a write after `since` could still leave this stamp as it is: the clock behind stamps
// is coarse, and some file systems keep whole seconds only. An absent file is never recent (any
// file made later shows).
bool StampIsRecent(const FileStamp& stamp, int64_t since);

}  // namespace Game
