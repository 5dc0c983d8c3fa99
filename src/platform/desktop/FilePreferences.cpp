#include "platform/desktop/FilePreferences.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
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
}  // namespace

FilePreferences::FilePreferences(fs::path dataDir) : file(std::move(dataDir) / FileName) {
    Load();
}

FilePreferences::~FilePreferences() {
    Flush();
}

void FilePreferences::Load() {
    std::error_code ec;
    // Temporary files of a save that was cut short hold nothing we need.
    fs::path dir = file.parent_path();
    std::string tempPrefix = "." + file.filename().string() + ".part-";
    if (fs::is_directory(dir, ec)) {
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (e.path().filename().string().rfind(tempPrefix, 0) == 0) fs::remove(e.path(), ec);
        }
    }
    if (!fs::exists(file, ec)) return;

    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!in.bad()) {
        try {
            auto parsed = nlohmann::json::parse(text.str());
            if (parsed.is_object()) {
                values = std::move(parsed);
                return;
            }
            why = "not a JSON object";
        } catch (const std::exception& e) {
            why = e.what();
        }
    } else {
        why = "cannot be read";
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
    return it->get<float>();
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
    values[key] =
        ec == std::errc() ? std::strtod(std::string(text, end).c_str(), nullptr) : double(value);
    dirty = true;
}

void FilePreferences::SetString(const std::string& key, std::string value) {
    values[key] = std::move(value);
    dirty = true;
}

void FilePreferences::Save() {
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
