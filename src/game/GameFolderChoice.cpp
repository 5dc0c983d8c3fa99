#include "game/GameFolderChoice.h"

#include "game/GameFolder.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Game {

namespace {
bool IsDir(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void Newer(std::optional<FileTime>& newest, const fs::path& file) {
    std::error_code ec;
    auto t = fs::last_write_time(file, ec);
    if (!ec && (!newest || t > *newest)) newest = t;
}

bool IsDotName(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

std::string Trim(std::string s) {
    auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && space(s[start])) ++start;
    s.erase(0, start);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}
}  // namespace

std::optional<FileTime> NewestFileIn(const fs::path& dir) {
    // Dozens of database files in each of hundreds of worlds: read by descriptor, no path made
    // for each file.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* files = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!files) {
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    std::optional<timespec> latest;
    while (dirent* file = ::readdir(files)) {
        struct stat st {};
        if (IsDotName(file->d_name) || ::fstatat(fd, file->d_name, &st, 0) != 0) continue;
        if (!latest || st.st_mtim.tv_sec > latest->tv_sec ||
            (st.st_mtim.tv_sec == latest->tv_sec && st.st_mtim.tv_nsec > latest->tv_nsec))
            latest = st.st_mtim;
    }
    ::closedir(files);
    if (!latest) return std::nullopt;
    auto since = std::chrono::seconds(latest->tv_sec) + std::chrono::nanoseconds(latest->tv_nsec);
    return std::chrono::file_clock::from_sys(
        std::chrono::sys_time<std::chrono::nanoseconds>(since));
}

std::optional<FileTime> LastPlayed(const fs::path& gameFolder) {
    std::optional<FileTime> newest;
    Newer(newest, gameFolder / "minecraftpe" / "options.txt");
    fs::path worlds = gameFolder / "minecraftWorlds";
    DIR* list = ::opendir(worlds.c_str());
    if (!list) return newest;
    while (dirent* world = ::readdir(list)) {
        if (IsDotName(world->d_name)) continue;
        auto t = NewestFileIn(worlds / world->d_name / "db");
        if (t && (!newest || *t > *newest)) newest = t;
    }
    ::closedir(list);
    return newest;
}

std::vector<LauncherProfile> LauncherProfiles(const fs::path& launcherDataFolder) {
    std::vector<LauncherProfile> profiles;
    std::ifstream in(launcherDataFolder / "profiles" / "profiles.ini");
    std::string line, group, dataDir;
    bool custom = false;
    auto flush = [&] {
        if (!group.empty() && custom && !dataDir.empty() && fs::path(dataDir).is_absolute())
            profiles.push_back({group, fs::path(dataDir)});
        custom = false;
        dataDir.clear();
    };
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            flush();
            group = line.substr(1, line.size() - 2);
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "dataDirCustom") custom = value == "true";
        if (key == "dataDir") dataDir = value;
    }
    flush();
    return profiles;
}

std::vector<GameFolderPlace> ExistingGameFolderPlaces(std::vector<GameFolderPlace> places,
                                                     bool readLastPlay) {
    std::vector<GameFolderPlace> found;
    for (auto& place : places) {
        if (!IsDir(place.folder)) continue;
        bool seen = std::any_of(found.begin(), found.end(),
                                [&](const GameFolderPlace& p) { return p.folder == place.folder; });
        if (seen) continue;
        if (readLastPlay) place.lastPlayed = LastPlayed(place.folder);
        found.push_back(std::move(place));
    }
    return found;
}

GameFolderPick PickGameFolder(const std::string& named, std::vector<GameFolderPlace> places) {
    GameFolderPick pick;
    if (!named.empty()) {
        if (!IsDir(named)) {
            pick.error = "The game folder " + named + " does not exist";
            return pick;
        }
        // Nothing to choose: its last play (every world's db/ dates) is read when shown.
        pick.folder = ResolveNamedGameFolder(named);
        pick.named = true;
        pick.places.push_back({*pick.folder, "chosen", {}});
        return pick;
    }
    pick.places = ExistingGameFolderPlaces(std::move(places), false);
    if (pick.places.empty()) return pick;
    if (pick.places.size() > 1)
        for (auto& place : pick.places) place.lastPlayed = LastPlayed(place.folder);
    // Ties and never-played folders keep the given order: the first place wins.
    auto best = pick.places.begin();
    for (auto it = pick.places.begin(); it != pick.places.end(); ++it) {
        if (it->lastPlayed && (!best->lastPlayed || *it->lastPlayed > *best->lastPlayed)) best = it;
    }
    pick.folder = best->folder;
    return pick;
}

}  // namespace Game
