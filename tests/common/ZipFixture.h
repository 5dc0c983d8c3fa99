#pragma once
// Small zip archives made in the test with libzip: named entries with their bytes, folders,
// and entries marked as symlinks or devices the way a Unix zip tool marks them.
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

struct ZipEntry {
    std::string name;
    std::string data;
    mode_t mode = 0;  // e.g. S_IFLNK | 0777 for a symlink whose target is `data`; 0: a plain file
    bool store = false;  // stored instead of deflated
    int method = -1;     // a libzip compression method (ZIP_CM_BZIP2...); -1: deflate
    bool encrypt = false;  // AES-256 with a password
};

// Writes the archive; false when libzip refused an entry.
inline bool MakeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    std::filesystem::create_directories(path.parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    bool ok = true;
    for (const auto& e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip keeps the bytes until zip_close, so they are copied for it. It takes no
            // ownership of an empty buffer, so an empty entry passes none.
            void* copy = nullptr;
            if (!e.data.empty()) {
                copy = std::malloc(e.data.size());
                std::memcpy(copy, e.data.data(), e.data.size());
            }
            zip_source_t* source = zip_source_buffer(archive, copy, e.data.size(), copy != nullptr);
            index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) {
            ok = false;
            continue;
        }
        if (e.store) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (e.method >= 0 &&
            zip_set_file_compression(archive, zip_uint64_t(index), zip_int32_t(e.method), 0) != 0)
            ok = false;
        if (e.encrypt &&
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0)
            ok = false;
        if (e.mode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(e.mode) << 16);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return ok;
}

// A manifest.json for a pack with one module.
inline std::string Manifest(const std::string& uuid, const std::string& version,
                            const std::string& moduleType, const std::string& name = "Pack") {
    return R"({"format_version": 2, "header": {"name": ")" + name + R"(", "uuid": ")" + uuid +
           R"(", "version": )" + version + R"(, "min_engine_version": [1, 20, 0]},
  "modules": [{"type": ")" +
           moduleType + R"(", "uuid": "00000000-0000-4000-8000-000000000000",
  "version": [1, 0, 0]}]})";
}

// A world's level.dat: an 8-byte header, then a compound holding LastPlayed among other tags.
inline std::string LevelDat(int64_t lastPlayed) {
    std::string nbt("\x08\x00\x00\x00\x00\x00\x00\x00\x0a\x00\x00", 11);
    nbt += std::string("\x03\x04\x00Time\x01\x00\x00\x00", 11);
    nbt += std::string("\x04\x0a\x00LastPlayed", 13);
    for (int i = 0; i < 8; ++i) nbt += char((uint64_t(lastPlayed) >> (8 * i)) & 0xff);
    return nbt + '\0';
}

}  // namespace TestSupport
