#include "platform/desktop/DesktopServices.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/Log.h"
#include "platform/desktop/AppFolders.h"

#include "platform/desktop/CurlHttp.h"
#include "platform/desktop/DesktopContentOpener.h"
#include "platform/desktop/FileLogSink.h"
#include "platform/desktop/FileOps.h"
#include "platform/desktop/FilePreferences.h"
#include "platform/desktop/JavaBridge.h"
#include "platform/desktop/PluginMinecraft.h"
#include "platform/desktop/SystemClock.h"
#include "platform/desktop/TableLocalization.h"
#include "platform/desktop/XdgAppFiles.h"
#include "platform/desktop/XdgUrlOpener.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

void MakeDesktopCore(Services& s, const DesktopOptions& o) {
    std::string error;
    std::optional<AppFolders> resolved = ResolveAppFolders(o.dataDir, error);
    if (!resolved) throw std::runtime_error(error);
    std::vector<MigrationNote> notes;
    AppFolders folders = MigrateLegacyFiles(*resolved, notes);
    for (const std::string& dir : {folders.config, folders.state}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) Engine::Log::Error("Cannot create the folder " + dir + ": " + ec.message());
    }
    auto files = std::make_unique<XdgAppFiles>(folders.cache, o.assetsDir);
    // The log first, so that what the other services report lands in the file too.
    fs::path logFile = o.logFile.empty() ? fs::path(folders.state) / FileLogSink::DefaultFileName
                                         : fs::path(o.logFile);
    InstallLogSink(std::make_unique<FileLogSink>(logFile));
    for (const MigrationNote& note : notes) {
        if (note.failed)
            Engine::Log::Error(note.text);
        else
            Engine::Log::Debug(note.text);
    }

    // Copies and saves cut short by a kill leave hidden temporary files; nothing else removes them.
    // The cache folder is all ours (the add-on cache is a folder in it); the download folder is
    // the user's, so only its top level.
    SweepTempFiles(folders.cache, true);
    if (folders.config != folders.cache) SweepTempFiles(folders.config);
    s.preferences = std::make_unique<FilePreferences>(folders.config);
    s.localization = std::make_unique<TableLocalization>(fs::path(files->PackagedFilesPath()) /
                                                         "translations.tsv");
    s.files = std::move(files);
    s.clock = std::make_unique<SystemClock>();
    s.http = std::make_unique<CurlHttp>();
}

void MakeDesktopOpeners(Services& s, const DesktopOptions& o) {
    GameSettingsSource settings = GameSettingsFor(o.gameDataDir, s.preferences.get());
    s.urlOpener = std::make_unique<XdgUrlOpener>();
    auto opener = std::make_unique<DesktopContentOpener>(settings, s.files->PersistentDataPath());
    s.gamePacks = opener.get();
    s.contentOpener = std::move(opener);
    auto bridge = std::make_unique<JavaBridge>();
    RegisterInstallerPlugin(*bridge, std::make_unique<PluginMinecraft>(o.downloadsDir, settings));
    s.javaBridge = std::move(bridge);
}

void RegisterInstallerPlugin(JavaBridge& bridge, std::unique_ptr<PluginMinecraft> plugin) {
    SweepTempFiles(plugin->DownloadsDir());
    bridge.RegisterClass(PluginMinecraft::ClassName, std::move(plugin));
}

void MakeDesktopServices(Services& s, const DesktopOptions& o) {
    MakeDesktopCore(s, o);
    MakeDesktopOpeners(s, o);
}

GameSettingsSource GameSettingsFor(std::string gameDataDir, IPreferences* preferences) {
    return [gameDataDir, preferences] {
        GameSettings settings;
        settings.namedFolder = gameDataDir;
        settings.namedOnCommandLine = !gameDataDir.empty();
        if (preferences) {
            if (settings.namedFolder.empty() && preferences->HasKey(GameFolderKey))
                settings.namedFolder = preferences->GetString(GameFolderKey);
            if (preferences->HasKey(GlobalPacksKey))
                settings.turnOnResourcePacks = preferences->GetString(GlobalPacksKey) != "off";
        }
        return settings;
    };
}

void FlushPreferences(Services& s) {
    if (auto* prefs = DesktopPreferences(s)) prefs->Flush();
}

FilePreferences* DesktopPreferences(Services& s) {
    return dynamic_cast<FilePreferences*>(s.preferences.get());
}

JavaBridge* DesktopJavaBridge(Services& s) {
    return dynamic_cast<JavaBridge*>(s.javaBridge.get());
}

PluginMinecraft* DesktopPlugin(Services& s) {
    auto* bridge = DesktopJavaBridge(s);
    return bridge ? bridge->Plugin() : nullptr;
}

}  // namespace Platform::Desktop
