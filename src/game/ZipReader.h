#pragma once
// Reads a zip archive through libzip: the list of entries with their names, sizes and kinds, and
// each entry's bytes. Nothing here writes into the game folder or trusts a name: callers decide
// what an entry may be called. An entry never yields more bytes than its header declares, so a
// lying size cannot inflate past the limits checked on the list. One reader per thread.
//
// Archives are read as the game and `unzip` read them: streamed (data descriptors), ZIP64 and
// with data in front are fine; the central directory is what counts. Its entry count is read
// before libzip loads the directory, so a huge directory is refused without building it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace Game {

class ZipReader {
public:
    enum class Kind { File, Directory, Symlink, Special };

    struct Entry {
        uint64_t index = 0;
        std::string name;   // as stored, '\\' already turned into '/'
        uint64_t size = 0;  // uncompressed size from the central directory
        Kind kind = Kind::File;
        bool encrypted = false;
        uint16_t method = 0;           // compression method
        bool methodSupported = true;   // this build of libzip can inflate it
    };

    enum class OpenError { None, NotZip, TooManyEntries, Damaged };

    // Null with `error` when the file is not a readable zip archive or its directory lists more
    // than `maxEntries` entries.
    static std::unique_ptr<ZipReader> Open(const std::filesystem::path& archive,
                                           std::string* error, uint64_t maxEntries = 1u << 20,
                                           OpenError* why = nullptr);
    // The same for an archive held by the open descriptor `fd` (the reader takes it).
    static std::unique_ptr<ZipReader> OpenFd(int fd, std::string* error,
                                             uint64_t maxEntries = 1u << 20,
                                             OpenError* why = nullptr);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<Entry>& Entries() const { return entries; }

    // Hands the entry's bytes to `sink` in chunks; false (with `error`) when the data is damaged,
    // longer or shorter than declared, or the sink says stop.
    bool Read(const Entry& entry, const std::function<bool(std::string_view)>& sink,
              std::string* error);
    // The whole entry, when it is at most `limit` bytes.
    bool ReadAll(const Entry& entry, std::string& out, uint64_t limit, std::string* error);

    // Copies the entry into an unnamed temporary file (an archive inside an archive) and returns
    // its descriptor, or -1 with `error`.
    int ExtractToTempFile(const Entry& entry, std::string* error);

    // A second, independent reader of the same archive (for another thread), or null.
    std::unique_ptr<ZipReader> Reopen(std::string* error) const;

private:
    ZipReader() = default;
    static std::unique_ptr<ZipReader> Finish(zip* archive, std::string* error);
    zip* archive = nullptr;
    int fd = -1;  // held open so Reopen reads the same file even if its name changes
    std::vector<Entry> entries;
};

// The number of entries a zip file's end record declares, read without loading the directory;
// -1 when no end record is found (libzip then says what is wrong).
int64_t DeclaredZipEntries(int fd);

}  // namespace Game
