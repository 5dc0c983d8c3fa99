#include "platform/desktop/DesktopServices.h"

#include <filesystem>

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

void MakeDesktopServices(Services& s, const DesktopOptions& o) {
    auto files = std::make_unique<XdgAppFiles>(o.dataDir, o.assetsDir);
    std::string dataDir = files->PersistentDataPath();
    // The log first, so that what the other services report lands in the file too.
    fs::path logFile =
        o.logFile.empty() ? fs::path(dataDir) / FileLogSink::DefaultFileName : fs::path(o.logFile);
    InstallLogSink(std::make_unique<FileLogSink>(logFile));

    // Copies and saves cut short by a kill leave hidden temporary files; nothing else removes them.
    SweepTempFiles(dataDir);
    s.preferences = std::make_unique<FilePreferences>(dataDir);
    s.localization = std::make_unique<TableLocalization>(fs::path(files->PackagedFilesPath()) /
                                                         "translations.tsv");
    s.files = std::move(files);
    s.clock = std::make_unique<SystemClock>();
    s.urlOpener = std::make_unique<XdgUrlOpener>(s.records, o.headless);
    s.http = std::make_unique<CurlHttp>();
    s.contentOpener = std::make_unique<DesktopContentOpener>(s.records, o.headless);
    auto bridge = std::make_unique<JavaBridge>(s.records);
    auto plugin = std::make_unique<PluginMinecraft>(s.records, o.downloadsDir, o.headless);
    SweepTempFiles(plugin->DownloadsDir());
    bridge->RegisterClass(PluginMinecraft::ClassName, std::move(plugin));
    s.javaBridge = std::move(bridge);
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
