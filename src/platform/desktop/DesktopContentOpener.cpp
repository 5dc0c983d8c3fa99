#include "platform/desktop/DesktopContentOpener.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "platform/desktop/GameLocator.h"
#include "game/PackInstaller.h"
#include "platform/desktop/Process.h"

namespace fs = std::filesystem;
using Game::InstalledPack;
using Game::PackArchive;
using Game::PackInstaller;
using Game::PackInstallOptions;
using Game::PackInstallResult;
using Game::ReadPackArchive;

namespace Platform::Desktop {

namespace {
ContentOpenResult::ResourcePacks ResourcePacksOf(PackInstallResult::GlobalList list) {
    using Packs = ContentOpenResult::ResourcePacks;
    switch (list) {
        case PackInstallResult::GlobalList::TurnedOn:
            return Packs::TurnedOn;
        case PackInstallResult::GlobalList::NoResourcePacks:
            return Packs::NoneInAddon;
        case PackInstallResult::GlobalList::NotAsked:
            return Packs::SettingOff;
        case PackInstallResult::GlobalList::NotChanged:
            return Packs::ListUnusable;
    }
    return Packs::ListUnusable;
}
}  // namespace

DesktopContentOpener::DesktopContentOpener(GameSettingsSource settings_)
    : settings(std::move(settings_)) {
    for (const auto& folder : GameLocator::GameFolders(Settings().namedFolder))
        PackInstaller(folder).SweepTemporaryFolders();
}

DesktopContentOpener::~DesktopContentOpener() {
    *alive = false;
    workers.WaitAll();
}

GameSettings DesktopContentOpener::Settings() const {
    return settings ? settings() : GameSettings{};
}

void DesktopContentOpener::RunWork(std::function<void()> work) {
    workers.Run(std::move(work));
}

void DesktopContentOpener::Open(const std::string& absolutePath, Done done) {
    MainThreadPoster poster(alive);
    auto report = [poster, done = std::move(done), absolutePath](ContentOpenResult result) {
        poster.Post([done, result, absolutePath] {
            if (!result.Ok())
                Engine::Log::Error(result.reason);
            else if (!result.reason.empty())
                Engine::Log::Warning(result.reason);
            if (done) done(result);
        });
    };
    std::error_code ec;
    if (!fs::path(absolutePath).is_absolute() || !fs::is_regular_file(absolutePath, ec)) {
        report(
            {ContentOpenResult::Outcome::Failed, "Cannot open " + absolutePath + ": no such file"});
        return;
    }
    GameSettings current = Settings();
    auto folder = GameLocator::FindGameFolder(current.namedFolder);
    RunWork([this, folder, absolutePath, current, report] {
        report(folder ? InstallInto(*folder, absolutePath, current) : HandOff(absolutePath));
    });
}

ContentOpenResult DesktopContentOpener::InstallInto(const fs::path& folder, const std::string& file,
                                                    const GameSettings& current) {
    PackInstallOptions options;
    options.turnOnResourcePacks = current.turnOnResourcePacks;
    PackInstallResult installed;
    {
        std::lock_guard lock(gameMutex);
        installed = PackInstaller(folder).Install(file, options);
    }
    ContentOpenResult result;
    switch (installed.status) {
        case PackInstallResult::Status::Installed:
            result.outcome = ContentOpenResult::Outcome::Installed;
            for (const auto& w : installed.warnings)
                result.reason += (result.reason.empty() ? "" : "; ") + w;
            result.restartGame = GameLocator::ClientRunning();
            result.resourcePacks = ResourcePacksOf(installed.globalList);
            break;
        case PackInstallResult::Status::NewerInstalled:
            result.outcome = ContentOpenResult::Outcome::NewerInstalled;
            result.reason = installed.message;
            break;
        default:
            result.outcome = ContentOpenResult::Outcome::Failed;
            result.reason = installed.message;
            break;
    }
    return result;
}

AddonInGame DesktopContentOpener::StateOf(const std::string& archivePath) {
    auto folder = GameLocator::FindGameFolder(Settings().namedFolder);
    PackArchive archive;
    if (!folder || !ReadPackArchive(archivePath, archive, nullptr)) return AddonInGame::Unknown;
    auto installed = PackInstaller(*folder).InstalledPacks();
    bool all = true, older = false;
    for (const auto& pack : archive.packs) {
        auto same = std::find_if(installed.begin(), installed.end(), [&](const InstalledPack& p) {
            return p.uuid == pack.uuid && p.kind == pack.kind;
        });
        if (same == installed.end())
            all = false;
        else if (same->version < pack.version)
            older = true;
    }
    if (older) return AddonInGame::Older;
    return all ? AddonInGame::Installed : AddonInGame::Missing;
}

void DesktopContentOpener::Remove(const std::string& archivePath, std::function<void(bool)> done) {
    MainThreadPoster poster(alive);
    auto folder = GameLocator::FindGameFolder(Settings().namedFolder);
    RunWork([this, poster, folder, archivePath, done] {
        std::string error;
        PackArchive archive;
        bool ok = folder && ReadPackArchive(archivePath, archive, &error);
        if (ok) {
            std::vector<std::string> uuids;
            for (const auto& pack : archive.packs) uuids.push_back(pack.uuid);
            std::lock_guard lock(gameMutex);
            ok = PackInstaller(*folder).Remove(uuids, &error);
        } else if (!folder) {
            error = "no game folder";
        }
        poster.Post([ok, error, archivePath, done] {
            if (ok)
                Engine::Log::Debug("Removed the packs of " + archivePath + " from the game");
            else
                Engine::Log::Error("Cannot remove " + archivePath + " from the game: " + error);
            if (done) done(ok);
        });
    });
}

std::vector<std::vector<std::string>> DesktopContentOpener::HandOffCommands(
    const std::string& file) {
    return GameLocator::OpenCommands(file);
}

ContentOpenResult DesktopContentOpener::HandOff(const std::string& file) {
    auto commands = HandOffCommands(file);
    if (commands.empty())
        return {ContentOpenResult::Outcome::Failed,
                "No program to open " + file +
                    " with: no game folder was found, the game's "
                    "launcher (" +
                    GameLocator::Launcher +
                    ") is not installed and no program is "
                    "registered for " +
                    GameLocator::MimeTypeFor(file)};
    std::string tried;
    for (const auto& argv : commands) {
        std::string error;
        if (SpawnAndWatch(argv, handOffGrace, &error))
            return {ContentOpenResult::Outcome::HandedOff, ""};
        tried += (tried.empty() ? "" : "; ") + argv[0] + ": " + error;
    }
    return {ContentOpenResult::Outcome::Failed,
            "Cannot open " + file + ": no program took it (" + tried + ")"};
}

}  // namespace Platform::Desktop
