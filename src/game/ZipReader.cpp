/*
 * Opens zip archives through libzip and streams their entries out under limits on entry count and
 * size. Open checks the path and passes a descriptor to OpenFd, which looks at the declared entry
 * count, lets libzip open a duplicate, and has Finish copy the directory into `entries`. Read is
 * the one place that decompresses; ReadAll and ExtractToTempFile only give it different sinks. The
 * reader owns both the libzip archive and its own descriptor, which Reopen uses to make a second,
 * independent reader of the same file.
 */
#include "game/ZipReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Game {

namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Unix archives keep the file mode in the upper 16 bits of the attributes: 0xA1FF0000 gives
// 0120777, a symbolic link. A mode without type bits, or an entry made on another system, is
// judged by the trailing slash of its name.
ZipReader::Kind KindOf(zip_t* archive, zip_uint64_t index, const std::string& name) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
        mode_t mode = mode_t(attributes >> 16);
        if (S_ISLNK(mode)) return ZipReader::Kind::Symlink;
        if (S_ISDIR(mode)) return ZipReader::Kind::Directory;
        if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) return ZipReader::Kind::Special;
    }
    return !name.empty() && name.back() == '/' ? ZipReader::Kind::Directory : ZipReader::Kind::File;
}

// Little-endian, read from the highest byte down: the bytes 34 12 (hex) give 0x12, then 0x1234.
uint64_t Le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// All or nothing: short reads are continued, and reaching the end of the file before `size` bytes
// is a failure. pread leaves the descriptor's shared offset alone, so these probes do not disturb
// libzip.
bool ReadAt(int fd, void* buffer, size_t size, off_t offset) {
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

void SetWhy(ZipReader::OpenError* why, ZipReader::OpenError value) {
    if (why) *why = value;
}
}  // namespace

// Reads the entry count from the end record without parsing the directory, so a caller can refuse
// a huge archive cheaply. Gives -1 when the file cannot be read, is shorter than 22 bytes or has
// no end record. The search runs from the back, so the last signature in the file counts.
int64_t DeclaredZipEntries(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 22) return -1;
    // The end record sits in the last 22 bytes plus a comment of at most 64 KiB.
    off_t tail = std::min<off_t>(st.st_size, 22 + 0xFFFF);
    std::vector<unsigned char> buf(static_cast<size_t>(tail));
    if (!ReadAt(fd, buf.data(), buf.size(), st.st_size - tail)) return -1;
    for (size_t i = buf.size() - 22 + 1; i-- > 0;) {
        const unsigned char* p = buf.data() + i;
        if (std::memcmp(p, "PK\x05\x06", 4) != 0) continue;
        uint64_t count = Le(p + 10, 2);
        // A field with all bits set is the sign that the real value is in the ZIP64 record. An
        // archive with exactly 65535 entries looks the same, so without a valid locator or record
        // the short count is returned below.
        if (count != 0xFFFF && Le(p + 16, 4) != 0xFFFFFFFF) return int64_t(count);
        // ZIP64: the locator just before names the 64-bit end record.
        off_t at = st.st_size - tail + off_t(i);
        unsigned char loc[20], rec[56];
        if (at < 20 || !ReadAt(fd, loc, 20, at - 20) || std::memcmp(loc, "PK\x06\x07", 4) != 0)
            return int64_t(count);
        // With data in front of the archive the recorded offset is off; the record then sits
        // right before the locator.
        off_t candidates[] = {off_t(Le(loc + 8, 8)), at - 20 - 56};
        // The recorded offset is tried first, and the signature decides whether it is right. With
        // the end record at 1000, the second candidate is 1000 - 20 - 56 = 924.
        for (off_t c : candidates) {
            if (c >= 0 && c + 56 <= st.st_size && ReadAt(fd, rec, 56, c) &&
                std::memcmp(rec, "PK\x06\x06", 4) == 0) {
                // Capped, because a count above INT64_MAX would turn negative, and negative means
                // that no end record was found.
                uint64_t total = Le(rec + 32, 8);
                return total > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(total);
            }
        }
        return int64_t(count);
    }
    return -1;
}

// Bytes in front of an archive whose directory offsets do not count them (a stub joined with
// `cat`): where the directory really starts minus where it says it starts; 0 when none.
int64_t UncountedPrefix(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 22) return 0;
    off_t tail = std::min<off_t>(st.st_size, 22 + 0xFFFF);
    std::vector<unsigned char> buf(static_cast<size_t>(tail));
    if (!ReadAt(fd, buf.data(), buf.size(), st.st_size - tail)) return 0;
    for (size_t i = buf.size() - 22 + 1; i-- > 0;) {
        const unsigned char* p = buf.data() + i;
        if (std::memcmp(p, "PK\x05\x06", 4) != 0) continue;
        int64_t at = int64_t(st.st_size - tail) + int64_t(i);
        int64_t size = int64_t(Le(p + 12, 4)), offset = int64_t(Le(p + 16, 4));
        // The directory ends where the end record begins. With the end record at 6300, a directory
        // of 300 bytes and a recorded offset of 5000, the directory really starts at 6000, so 1000
        // bytes stand in front.
        int64_t prefix = at - size - offset;
        return prefix > 0 ? prefix : 0;
    }
    return 0;
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::filesystem::path& path, std::string* error,
                                           uint64_t maxEntries, OpenError* why) {
    // Non-blocking so a FIFO under an add-on's name cannot hang us; only plain files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The type is checked on the open descriptor, not on the path, so it belongs to the very file
    // that is read afterwards.
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, fd < 0 ? std::string("cannot read it (") + std::strerror(errno) + ")"
                               : std::string("not a readable zip archive (not a plain file)"));
        SetWhy(why, OpenError::NotZip);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OpenFd(fd, error, maxEntries, why);
}

// Takes over `fd` in every case: each failure closes it, and on success the reader keeps it.
// Callers must not close it after the call.
std::unique_ptr<ZipReader> ZipReader::OpenFd(int fd, std::string* error, uint64_t maxEntries,
                                             OpenError* why) {
    SetWhy(why, OpenError::None);
    int64_t declared = DeclaredZipEntries(fd);
    // Checked before libzip loads the directory, which costs time and memory for each entry. A
    // declared count of -1 passes, and libzip then reports what is wrong.
    if (declared >= 0 && uint64_t(declared) > maxEntries) {
        SetError(error, "it has " + std::to_string(declared) + " entries, more than " +
                            std::to_string(maxEntries));
        SetWhy(why, OpenError::TooManyEntries);
        ::close(fd);
        return nullptr;
    }
    // libzip takes over the descriptor it opens, so it gets a duplicate and `fd` stays ours for
    // Reopen. When zip_fdopen fails, the duplicate is still ours to close.
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    int code = 0;
    // No consistency check: local headers that differ from the directory (ZIP64 fields,
    // streamed sizes) are normal in archives the game reads; each entry's data is checked as
    // it is read.
    zip_t* archive = copy >= 0 ? zip_fdopen(copy, 0, &code) : nullptr;
    if (!archive && copy >= 0) ::close(copy);
    if (!archive && code == ZIP_ER_NOZIP) {
        // Read past the bytes in front, as unzip does.
        if (int64_t prefix = UncountedPrefix(fd); prefix > 0) {
            // Ownership moves one step at a time, from descriptor to FILE to zip source to
            // archive. Each step that succeeds owns what came before it, so a failure frees only
            // the latest holder; freeing an earlier one as well would close it twice.
            int again = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            FILE* file = again >= 0 ? ::fdopen(again, "rb") : nullptr;
            if (!file && again >= 0) ::close(again);
            zip_error_t zerror;
            zip_error_init(&zerror);
            zip_source_t* window =
                file ? zip_source_filep_create(file, zip_uint64_t(prefix), -1, &zerror) : nullptr;
            if (!window && file) ::fclose(file);
            archive = window ? zip_open_from_source(window, ZIP_RDONLY, &zerror) : nullptr;
            if (!archive && window) zip_source_free(window);
            zip_error_fini(&zerror);
        }
    }
    if (!archive) {
        // `code` still holds the first attempt's error, so a failed second attempt is reported as
        // not being a zip archive.
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, code);
        SetError(error,
                 std::string("not a readable zip archive (") + zip_error_strerror(&zerror) + ")");
        zip_error_fini(&zerror);
        SetWhy(why, OpenError::NotZip);
        ::close(fd);
        return nullptr;
    }
    auto reader = Finish(archive, error);
    if (!reader) {
        SetWhy(why, OpenError::Damaged);
        ::close(fd);
        return nullptr;
    }
    // The declared count may be missing or lower than the truth, so the entries really loaded are
    // held to the same limit.
    if (reader->entries.size() > maxEntries) {
        SetError(error, "it has " + std::to_string(reader->entries.size()) +
                            " entries, more than " + std::to_string(maxEntries));
        SetWhy(why, OpenError::TooManyEntries);
        ::close(fd);
        return nullptr;
    }
    // Handed over last: the failure branches above close `fd` themselves, and a reader already
    // holding it would close it again.
    reader->fd = fd;
    return reader;
}

// The reader owns `archive` from the start, so returning early on a damaged entry also discards
// it. One entry without a name or size fails the whole archive, since later reads depend on the
// declared size.
std::unique_ptr<ZipReader> ZipReader::Finish(zip_t* archive, std::string* error) {
    std::unique_ptr<ZipReader> reader(new ZipReader);
    reader->archive = archive;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    reader->entries.reserve(size_t(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            SetError(error, "damaged entry " + std::to_string(i));
            return nullptr;
        }
        Entry entry;
        entry.index = zip_uint64_t(i);
        entry.name = st.name;
        // Backslashes become slashes before KindOf looks for the trailing one. The entry is later
        // opened by index, so the changed name does not matter to libzip.
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        entry.size = st.size;
        entry.encrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        if (st.valid & ZIP_STAT_COMP_METHOD) {
            entry.method = st.comp_method;
            entry.methodSupported = zip_compression_method_supported(st.comp_method, 0) != 0;
        }
        entry.kind = KindOf(archive, entry.index, entry.name);
        reader->entries.push_back(std::move(entry));
    }
    return reader;
}

ZipReader::~ZipReader() {
    // Discard, unlike zip_close, never tries to write changes back to the archive.
    if (archive) zip_discard(archive);
    if (fd >= 0) ::close(fd);
}

std::unique_ptr<ZipReader> ZipReader::Reopen(std::string* error) const {
    // Through /proc, not dup: a dup shares the file offset, and libzip seeks.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    int again = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (again < 0) {
        SetError(error, std::string("cannot read the archive again: ") + std::strerror(errno));
        return nullptr;
    }
    // The limit is the number of entries already accepted for this archive. The new descriptor
    // belongs to the new reader, so either one may be destroyed first.
    return OpenFd(again, error, entries.size());
}

// Passes the data to `sink` in chunks of at most 256 KiB, and succeeds only when exactly the
// declared number of bytes came out. Chunks are delivered before that is known, so after a failure
// the caller must throw away what the sink received.
bool ZipReader::Read(const Entry& entry, const std::function<bool(std::string_view)>& sink,
                     std::string* error) {
    if (!entry.methodSupported) {
        SetError(error, entry.name + ": compression method " + std::to_string(entry.method) +
                            " is not supported");
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!file) {
        SetError(error, entry.name + ": " + zip_strerror(archive));
        return false;
    }
    std::vector<char> buffer(1 << 18);
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        // One byte more than declared is asked for, so data longer than its header is caught.
        uint64_t left = entry.size - total + 1;
        // For an entry of 10 bytes the first call asks for 11; after 10 have arrived, the next
        // asks for 1 and gets 0 at a proper end. `total` cannot be above the size here, as the
        // check below leaves the loop first.
        zip_int64_t n = zip_fread(file, buffer.data(), std::min<uint64_t>(buffer.size(), left));
        if (n < 0) {
            SetError(error, entry.name + ": " + zip_file_strerror(file));
            ok = false;
            break;
        }
        if (n == 0) break;
        total += uint64_t(n);
        if (total > entry.size) {
            SetError(error, entry.name + ": more data than its header declares");
            ok = false;
            break;
        }
        if (!sink(std::string_view(buffer.data(), size_t(n)))) {
            SetError(error, entry.name + ": could not be written");
            ok = false;
            break;
        }
    }
    if (ok && total != entry.size) {
        SetError(error, entry.name + ": less data than its header declares");
        ok = false;
    }
    zip_fclose(file);
    return ok;
}

// The limit is tested on the declared size before memory is reserved, and Read stops at that size,
// so `out` cannot outgrow the limit. After a failed read it may hold part of the data.
bool ZipReader::ReadAll(const Entry& entry, std::string& out, uint64_t limit, std::string* error) {
    out.clear();
    if (entry.size > limit) {
        SetError(error, entry.name + ": too large");
        return false;
    }
    out.reserve(size_t(entry.size));
    return Read(
        entry,
        [&](std::string_view chunk) {
            out.append(chunk);
            return true;
        },
        error);
}

// Returns a descriptor the caller must close, or -1. The file has no name left, so its space is
// freed with the last descriptor, even after a crash. The offset stands behind the last byte
// written, not at the start.
int ZipReader::ExtractToTempFile(const Entry& entry, std::string* error) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    int out = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (out < 0) {
        // No O_TMPFILE here: a named file, unlinked at once.
        std::string pattern = (dir / ".vantor-nested-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        out = ::mkostemp(name.data(), O_CLOEXEC);
        if (out >= 0) ::unlink(name.data());
    }
    if (out < 0) {
        SetError(error, std::string("cannot make a temporary file: ") + std::strerror(errno));
        return -1;
    }
    // write may take only part of a chunk, so the sink goes on with the rest. A write error makes
    // it return false, which Read reports as a failure of this entry.
    bool ok = Read(
        entry,
        [&](std::string_view chunk) {
            while (!chunk.empty()) {
                ssize_t n = ::write(out, chunk.data(), chunk.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return false;
                chunk.remove_prefix(size_t(n));
            }
            return true;
        },
        error);
    if (!ok) {
        ::close(out);
        return -1;
    }
    return out;
}

}  // namespace Game
