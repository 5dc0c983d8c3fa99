#include "platform/desktop/GameLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

bool GameLocator::DataFolderExists() {
    return IsDir(DataHome() + "/mcpelauncher/games/com.mojang") ||
           IsDir(Home() + "/.var/app/" + FlatpakApp + "/data/mcpelauncher/games/com.mojang");
}

std::optional<DesktopEntry> GameLocator::AddonHandler() {
    if (auto entry = DefaultHandlerFor(PackMime)) return entry;
    return DefaultHandlerFor(AddonMime);
}

bool GameLocator::IsInstalled() {
    return LauncherOnPath() || FlatpakInstalled() || DataFolderExists() || AddonHandler();
}

std::string GameLocator::MimeTypeFor(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".mcpack") return PackMime;
    if (ext == ".mcaddon") return AddonMime;
    return "";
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
