#include "game/ZipReader.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <vector>

namespace Game {

namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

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
}  // namespace

std::unique_ptr<ZipReader> ZipReader::Open(const std::filesystem::path& path, std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, code);
        SetError(error,
                 std::string("not a readable zip archive (") + zip_error_strerror(&zerror) + ")");
        zip_error_fini(&zerror);
        return nullptr;
    }
    std::unique_ptr<ZipReader> reader(new ZipReader);
    reader->archive = archive;
    zip_int64_t count = zip_get_num_entries(archive, 0);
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
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        entry.size = st.size;
        entry.encrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entry.kind = KindOf(archive, entry.index, entry.name);
        reader->entries.push_back(std::move(entry));
    }
    return reader;
}

ZipReader::~ZipReader() {
    if (archive) zip_discard(archive);
}

bool ZipReader::Read(const Entry& entry, const std::function<bool(std::string_view)>& sink,
                     std::string* error) {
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

}  // namespace Game
