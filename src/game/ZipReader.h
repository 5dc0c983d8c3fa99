#pragma once
// Reads a zip archive through libzip: the list of entries with their names, sizes and kinds, and
// each entry's bytes. Nothing here writes files or trusts a name: callers decide what an entry
// may be called. An entry never yields more bytes than its header declares, so a lying size
// cannot inflate past the limits checked on the list. One reader per thread.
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
    };

    // Null with `error` when the file is not a readable zip archive.
    static std::unique_ptr<ZipReader> Open(const std::filesystem::path& archive,
                                           std::string* error);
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

private:
    ZipReader() = default;
    zip* archive = nullptr;
    std::vector<Entry> entries;
};

}  // namespace Game
