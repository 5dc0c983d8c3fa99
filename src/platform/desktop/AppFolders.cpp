#include "platform/desktop/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/desktop/FileOps.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
constexpr const char* kAppFolder = "vantor-addons";
// The files the app used to keep in the one data folder.
constexpr const char* kPrefsFile = "prefs.json";
constexpr const char* kDamagedPrefsPrefix = "prefs.json.damaged-";
constexpr const char* kCacheFolder = "addons";
constexpr const char* kLogFile = "vantor-addons.log";
constexpr const char* kOldLogFile = "vantor-addons.log.1";

std::string Normal(const fs::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return Normal(ec ? fs::path(path) : p);
}

bool CopyTree(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) error = ec.message();
    return !ec;
}

// Renames `from` to `to`; across file systems it copies (to a temporary name, then renames into
// place) and removes the original only once the copy is complete.
bool MoveEntry(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) {
        error = "cannot create " + to.parent_path().string() + ": " + ec.message();
        return false;
    }
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) {
        error = ec.message();
        return false;
    }
    if (fs::is_directory(from, ec)) {
        fs::path temp = to;
        temp += ".moving";
        fs::remove_all(temp, ec);
        if (!CopyTree(from, temp, error)) {
            fs::remove_all(temp, ec);
            return false;
        }
        fs::rename(temp, to, ec);
        if (ec) {
            error = ec.message();
            fs::remove_all(temp, ec);
            return false;
        }
        fs::remove_all(from, ec);
    } else {
        if (!CopyFileAtomic(from, to, &error)) return false;
        fs::remove(from, ec);
    }
    // The copy is in place; an original that will not go away is merely left behind.
    return true;
}

std::optional<std::string> PasswdHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? size_t(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return std::nullopt;
    return std::string(found->pw_dir);
}
}  // namespace

std::optional<std::string> HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return Normal(home);
    return PasswdHome();
}

std::optional<std::string> XdgBaseDirectory(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return Normal(value);
    auto home = HomeDirectory();
    if (!home) return std::nullopt;
    return Normal(fs::path(*home) / underHome);
}

std::optional<AppFolders> ResolveAppFolders(const std::string& dataDir, std::string& error) {
    if (!dataDir.empty()) {
        std::string dir = Absolute(dataDir);
        return AppFolders{dir, dir, dir, ""};
    }
    auto config = XdgBaseDirectory("XDG_CONFIG_HOME", ".config");
    auto cache = XdgBaseDirectory("XDG_CACHE_HOME", ".cache");
    auto state = XdgBaseDirectory("XDG_STATE_HOME", ".local/state");
    auto data = XdgBaseDirectory("XDG_DATA_HOME", ".local/share");
    if (!config || !cache || !state || !data) {
        error =
            "cannot find your home folder (HOME is not set and the user has no home in the "
            "password database); set HOME, or give a folder for all files with --data-dir DIR";
        return std::nullopt;
    }
    return AppFolders{Normal(fs::path(*config) / kAppFolder), Normal(fs::path(*cache) / kAppFolder),
                      Normal(fs::path(*state) / kAppFolder), Normal(fs::path(*data) / kAppFolder)};
}

AppFolders MigrateLegacyFiles(const AppFolders& folders, std::vector<MigrationNote>& notes) {
    AppFolders used = folders;
    if (folders.legacy.empty()) return used;
    const fs::path legacy = folders.legacy;
    std::error_code ec;
    if (!fs::is_directory(legacy, ec)) return used;

    // Moves legacy/name into `folder`; false when it was there to move and could not be.
    auto move = [&](const std::string& name, const std::string& folder) {
        fs::path from = legacy / name;
        fs::path to = fs::path(folder) / name;
        std::error_code e;
        if (Normal(from) == Normal(to) || !fs::exists(fs::symlink_status(from, e))) return true;
        if (fs::exists(fs::symlink_status(to, e))) {
            notes.push_back({"Kept " + from.string() + " where it is: " + to.string() +
                             " already exists and is the one in use"});
            return true;
        }
        std::string error;
        if (!MoveEntry(from, to, error)) {
            notes.push_back({"Cannot move " + from.string() + " to " + to.string() + " (" + error +
                                 "); still using it where it is",
                             true});
            return false;
        }
        notes.push_back({"Moved " + from.string() + " to " + to.string()});
        return true;
    };

    if (!move(kPrefsFile, folders.config)) {
        used.config = folders.legacy;
    } else {
        // Set-aside damaged preference files travel with the preferences.
        std::vector<std::string> damaged;
        for (const auto& entry : fs::directory_iterator(legacy, ec)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(kDamagedPrefsPrefix, 0) == 0) damaged.push_back(name);
        }
        for (const std::string& name : damaged) move(name, folders.config);
    }
    if (!move(kCacheFolder, folders.cache)) used.cache = folders.legacy;
    if (!move(kLogFile, folders.state))
        used.state = folders.legacy;
    else
        move(kOldLogFile, folders.state);
    // The old folder goes once it is empty (fs::remove leaves a folder that is not).
    fs::remove(legacy, ec);
    return used;
}

}  // namespace Platform::Desktop
