#include "platform/desktop/FilePreferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/Log.h"
#include "platform/desktop/FileOps.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}
enum class ReadResult { Missing, Read, Refused };

// Reads `path` whole when it is a regular file. Opened non-blocking: a FIFO there would otherwise
// hang the start until something writes to it.
ReadResult ReadRegularFile(const fs::path& path, std::string& text, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::string("cannot be read: ") + std::strerror(errno);
        return ReadResult::Refused;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return ReadResult::Refused;
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return ReadResult::Refused;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return ReadResult::Read;
}
}  // namespace

size_t FilePreferences::NestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

FilePreferences::FilePreferences(fs::path dataDir) : file(std::move(dataDir) / FileName) {
    Load();
}

FilePreferences::~FilePreferences() {
    Flush();
}

void FilePreferences::Load() {
    std::error_code ec;
    // Temporary files of a save that was cut short hold nothing we need; a locked one is another
    // running instance's save in progress.
    fs::path dir = file.parent_path();
    std::string tempPrefix = "." + file.filename().string() + ".part-";
    if (fs::is_directory(dir, ec)) {
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string name = e.path().filename().string();
            if (name.rfind(tempPrefix, 0) == 0 && IsTempFileName(name))
                RemoveStaleTempFile(e.path());
        }
    }
    std::string text, why;
    switch (ReadRegularFile(file, text, why)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Refused:
            break;
        case ReadResult::Read:
            if (NestingDepth(text) > MaxDepth) {
                // It parses, but writing it back would overflow the stack.
                why = "nested deeper than " + std::to_string(MaxDepth) + " levels";
                break;
            }
            try {
                auto parsed = nlohmann::json::parse(text);
                if (parsed.is_object()) {
                    values = std::move(parsed);
                    return;
                }
                why = "not a JSON object";
            } catch (const std::exception& e) {
                why = e.what();
            }
            break;
    }
    fs::path aside = file;
    aside += ".damaged-" + Timestamp();
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".damaged-" + Timestamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Engine::Log::Error("Preferences file " + file.string() + " is damaged (" + why +
                           ") and could not be moved aside: " + ec.message() +
                           "; starting with empty preferences");
    } else {
        Engine::Log::Error("Preferences file " + file.string() + " is damaged (" + why +
                           "); moved aside to " + aside.string() +
                           "; starting with empty preferences");
    }
}

bool FilePreferences::HasKey(const std::string& key) {
    return values.contains(key);
}

float FilePreferences::GetFloat(const std::string& key, float def) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_number()) return def;
    // A number a float cannot hold (1e40) is as unreadable as a text.
    double value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return def;
    return static_cast<float>(value);
}

std::string FilePreferences::GetString(const std::string& key, std::string def) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void FilePreferences::SetFloat(const std::string& key, float value) {
    // Stored as the shortest decimal that reads back as the same float: 0.1f is "0.1" in the file.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    nlohmann::json stored =
        ec == std::errc() ? std::strtod(std::string(text, end).c_str(), nullptr) : double(value);
    Assign(key, std::move(stored));
}

void FilePreferences::SetString(const std::string& key, std::string value) {
    Assign(key, std::move(value));
}

// Setting a key to the value it holds changes nothing, so the next save writes nothing.
void FilePreferences::Assign(const std::string& key, nlohmann::json value) {
    auto it = values.find(key);
    if (it != values.end() && *it == value) return;
    values[key] = std::move(value);
    dirty = true;
}

void FilePreferences::Save() {
    if (!dirty) return;  // the file already holds every value
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!WriteFileAtomic(file, values.dump(2) + "\n", true, &error)) {
        // Once per distinct failure: the host flushes every frame.
        if (error != lastSaveError) Engine::Log::Error("Cannot save preferences: " + error);
        lastSaveError = error;
        return;  // still dirty: the next flush tries again
    }
    dirty = false;
    lastSaveError.clear();
}

void FilePreferences::Flush() {
    if (dirty) Save();
}

nlohmann::json FilePreferences::Snapshot() const {
    return values;
}

}  // namespace Platform::Desktop
