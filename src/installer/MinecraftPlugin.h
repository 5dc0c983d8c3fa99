#pragma once
// The installer bridge: copies packaged add-ons into the cache folder (<data>/addons/) and hands
// them to the game through the content opener (auto install) or to the native installer plugin
// "PluginMinecraft" (manual install, network install), which answers through McPluginCallback.
//
// Guarantees beyond the plain calls:
// - Every write into the cache (copy and download) goes to a temporary file renamed into place
//   only when complete, so a crash or a dropped connection never leaves a truncated add-on.
// - A packaged file that cannot be read (or a copy that fails) is logged as an error and nothing
//   is written or handed on; on the manual path the OnError handler gets the reason (on a later
//   frame, like a plugin answer), so the saving wait always ends.
// - A file name that is not a plain "prefix_name.ext" file name is refused before any path is
//   built from it.
// - Copies stream; the file is never held in memory.
//
// One bridge per scene, made by Instance() on an object "AddonInstaller". After the bridge is
// destroyed, Instance() makes no new one and returns null. Main thread only.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "platform/IAppFiles.h"
#include "platform/IContentOpener.h"
#include "platform/IHttp.h"
#include "platform/IJavaBridge.h"
#include "platform/IPreferences.h"

class McPluginCallback;

class MinecraftPlugin : public Engine::Component {
public:
    static constexpr const char* PluginPackage = "com.vantor.plugin";
    static constexpr const char* PluginClass = "com.vantor.plugin.PluginMinecraft";
    static constexpr const char* ObjectName = "AddonInstaller";

    Engine::Event<float> OnDownloadProgress;
    Engine::Event<bool> OnDownloadCompleted;

    // The one bridge, made on first use in the current scene; null once it was destroyed.
    static MinecraftPlugin* Instance();

    void SetCallbacks(Engine::Callback<> OnSuccess, Engine::Callback<std::string> OnError);
    bool CheckMcpeInstalled();
    void AddModFromApp(const std::string& modName);
    void AddModFromAppManually(const std::string& modName, const std::string& saveFileName);
    void AddModFromNetwork(const std::string& url, const std::string& modName);
    bool CheckAppInstalled(const std::string& packageName);
    void OpenApp(const std::string& packageName);

    const std::string& AddonsPath() const { return addonsPath; }
    // "prefix_name.ext": not empty, no separator, not "." or "..", "_" after the first character
    // and a "." after that.
    static bool IsAddonFileName(const std::string& name);

    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnDestroyed() override;

private:
    bool CallAddModNative(const std::string& modName, const std::string& saveFileName);
    bool MoveToPersistFolderInternal(const std::string& modName);
    bool MoveModToPersistFolder(const std::string& modName);
    void DownloadMod(const std::string& url, const std::string& modName,
                     Engine::Callback<bool> onComplete);
    void CheckDirectory();
    Engine::Routine FileDownloader(std::string url, std::string path,
                                   Engine::Callback<bool> onComplete);
    // The manual path's failures end the saving wait like a plugin error.
    void ReportManualError(const std::string& reason);

    Platform::JavaObjectRef minecraftPlugin;
    std::string persistPath;
    std::string addonsPath;
    Engine::Callback<std::string> onErrorHandler;

    Platform::IAppFiles* files = nullptr;
    Platform::IHttp* http = nullptr;
    Platform::IJavaBridge* javaBridge = nullptr;
    Platform::IContentOpener* contentOpener = nullptr;
    Platform::IPreferences* preferences = nullptr;

    static bool isDestroying;
    static MinecraftPlugin* instance;
    static const int staticsRegistration;
};
