#include "platform/desktop/GameLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Log.h"
#include "game/GameFolder.h"
#include "game/GameFolderChoice.h"
#include "platform/desktop/AppFolders.h"
#include "platform/desktop/Process.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
// Without a home folder there are no per-user places to look; "/nonexistent" finds nothing
// rather than looking relative to where we run.
std::string Home() {
    return HomeDirectory().value_or("/nonexistent");
}
std::string DataHome() {
    return XdgBaseDirectory("XDG_DATA_HOME", ".local/share").value_or("/nonexistent");
}
bool IsDir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
}  // namespace

bool GameLocator::LauncherOnPath() {
    return !FindOnPath(Launcher).empty() || !FindOnPath(LauncherClient).empty();
}

bool GameLocator::FlatpakInstalled() {
    return IsDir(DataHome() + "/flatpak/app/" + FlatpakApp) ||
           IsDir(std::string("/var/lib/flatpak/app/") + FlatpakApp);
}

std::vector<Game::GameFolderPlace> GameLocator::StandardGamePlaces() {
    fs::path native = fs::path(DataHome()) / "mcpelauncher";
    fs::path flatpak = fs::path(Home()) / ".var/app" / FlatpakApp / "data/mcpelauncher";
    std::vector<Game::GameFolderPlace> places = {{native / "games/com.mojang", "native", {}},
                                                 {flatpak / "games/com.mojang", "flatpak", {}}};
    for (const auto& launcher : {native, flatpak}) {
        for (const auto& profile : Game::LauncherProfiles(launcher))
            places.push_back({Game::ResolveNamedGameFolder(profile.dataFolder),
                              "profile " + profile.name, {}});
    }
    return places;
}

std::vector<fs::path> GameLocator::StandardGameFolders() {
    std::vector<fs::path> folders;
    for (const auto& place : StandardGamePlaces()) folders.push_back(place.folder);
    return folders;
}

std::vector<fs::path> GameLocator::GameFolders(const std::string& named) {
    return Game::ExistingGameFolders(named, StandardGameFolders());
}

Game::GameFolderPick GameLocator::PickGameFolder(const std::string& named) {
    return Game::PickGameFolder(named, StandardGamePlaces());
}

std::optional<fs::path> GameLocator::FindGameFolder(const std::string& named) {
    auto pick = PickGameFolder(named);
    static std::string lastLogged;
    std::string note = pick.error;
    if (note.empty() && pick.folder && pick.places.size() > 1)
        note = "Game folders found: " + std::to_string(pick.places.size()) +
               "; installing into the most recently played, " + pick.folder->string();
    if (note != lastLogged) {
        lastLogged = note;
        if (!pick.error.empty())
            Engine::Log::Error(note);
        else if (!note.empty())
            Engine::Log::Debug(note);
    }
    return pick.folder;
}

bool GameLocator::ClientRunning() {
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::string pid = it->path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
        std::ifstream in(it->path() / "cmdline", std::ios::binary);
        std::string argv0;
        std::getline(in, argv0, '\0');
        if (fs::path(argv0).filename() == ClientProcess) return true;
    }
    return false;
}

std::optional<DesktopEntry> GameLocator::AddonHandler() {
    if (auto entry = DefaultHandlerFor(PackMime)) return entry;
    return DefaultHandlerFor(AddonMime);
}

bool GameLocator::IsInstalled(const std::string& namedFolder) {
    return !GameFolders(namedFolder).empty() || LauncherOnPath() || FlatpakInstalled() ||
           AddonHandler();
}

std::string GameLocator::MimeTypeFor(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".mcpack") return PackMime;
    if (ext == ".mcaddon") return AddonMime;
    if (ext == ".mcworld") return WorldMime;
    if (ext == ".mctemplate") return TemplateMime;
    return "";
}

std::vector<std::string> GameLocator::LauncherCommand() {
    if (!FindOnPath(Launcher).empty()) return {Launcher};
    if (!FindOnPath("flatpak").empty() && FlatpakInstalled())
        return {"flatpak", "run", std::string("--command=") + Launcher, FlatpakApp};
    return {};
}

std::vector<std::vector<std::string>> GameLocator::OpenCommands(const std::string& file,
                                                                bool withFlatpak) {
    std::vector<std::vector<std::string>> commands;
    std::string mime = MimeTypeFor(file);
    if (!mime.empty()) {
        // Our own entry lists the add-on types too; handing a file to ourselves installs nothing.
        if (auto handler = DefaultHandlerFor(mime); handler && handler->id != OwnDesktopEntry) {
            auto argv = ExpandExec(handler->exec, file);
            if (!argv.empty()) commands.push_back(std::move(argv));
        }
    }
    if (!FindOnPath(Launcher).empty()) commands.push_back({Launcher, file});
    if (withFlatpak && !FindOnPath("flatpak").empty() && FlatpakInstalled()) {
        commands.push_back({"flatpak", "run", std::string("--command=") + Launcher,
                            "--file-forwarding", FlatpakApp, "@@u", file, "@@"});
    }
    return commands;
}

}  // namespace Platform::Desktop
