#pragma once
// The installer bridge: copies packaged add-ons into the cache folder (<data>/addons/) and hands
// them to the game through the content opener (auto install) or to the native installer plugin
// "PluginMinecraft" (manual install, network install), which answers through McPluginCallback.
//
// Guarantees beyond the plain calls:
// - Every write into the cache (copy and download) goes to a temporary file renamed into place
//   only when complete and flushed to disk, so a crash or a dropped connection never leaves a
//   truncated add-on, and the old cached copy stays until the new one is whole.
// - The copy from the packaged files runs as a job, a few megabytes a frame, raising
//   OnCopyProgress; it never holds the main loop for the whole file.
// - The automatic install reports how it ended (AddModFromApp's `onDone`): a failed copy is a
//   failure like a failed hand-off or unpack.
// - A packaged file that cannot be read (or a copy that fails) is logged as an error and nothing
//   is written or handed on; on the manual path the OnError handler gets the reason (on a later
//   frame, like a plugin answer), so the saving wait always ends.
// - A plugin that has not answered an "ApplyMod" within AnswerTimeout seconds gets OnError
//   with a timeout reason; an answer after that is logged and dropped.
// - A file name that is not a plain "prefix_name.ext" file name is refused before any path is
//   built from it.
// - Copies stream; the file is never held in memory.
//
// One bridge per run, made by Instance(scene) on an object "AddonInstaller" of that scene. After
// the bridge is destroyed, Instance() makes no new one and returns null. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "platform/IAppFiles.h"
#include "platform/IContentOpener.h"
#include "platform/IHttp.h"
#include "platform/IJavaBridge.h"
#include "platform/IPreferences.h"

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

class McPluginCallback;

class MinecraftPlugin : public Engine::Component {
public:
    static constexpr const char* PluginPackage = "com.vantor.plugin";
    static constexpr const char* PluginClass = "com.vantor.plugin.PluginMinecraft";
    static constexpr const char* ObjectName = "AddonInstaller";

    static constexpr float AnswerTimeout = 30.f;  // seconds (scaled time)
    static constexpr uint64_t CopyStepBytes = 8u << 20;

    using InstallDone = Engine::Callback<const Platform::ContentOpenResult&>;

    Engine::Event<float> OnDownloadProgress;
    Engine::Event<bool> OnDownloadCompleted;
    // Raised while a packaged add-on is copied into the cache, 0 to 1.
    Engine::Event<float> OnCopyProgress;

    // The one bridge, made on first use in the current scene; null once it was destroyed.
    static MinecraftPlugin* Instance(Engine::Scene& scene);

    void SetCallbacks(Engine::Callback<> OnSuccess, Engine::Callback<std::string> OnError);
    bool CheckMcpeInstalled();
    // `onDone` runs once, on a later frame, when the add-on is in the game or could not be.
    void AddModFromApp(const std::string& modName, InstallDone onDone = {});
    void AddModFromAppManually(const std::string& modName, const std::string& saveFileName);
    // A remote catalogue's add-on: downloaded into the cache (checked against its size and
    // SHA-256, resumed after a broken connection, mirrors in turn) instead of copied from the
    // packaged files, then installed as above. OnCopyProgress follows the download.
    void AddModFromCatalogue(const Platform::VerifiedDownload& download, const std::string& modName,
                             InstallDone onDone = {});
    void AddModFromCatalogueManually(const Platform::VerifiedDownload& download,
                                     const std::string& modName, const std::string& saveFileName);
    void AddModFromNetwork(const std::string& url, const std::string& modName);
    bool CheckAppInstalled(const std::string& packageName);
    // The folder manual installs are saved to, as the user knows it ("~/Downloads"); "" when
    // the plugin cannot say.
    std::string SaveFolderName();
    void OpenApp(const std::string& packageName);
    // The file name the last manual save got; "" when the plugin cannot say.
    std::string SavedFileName();
    // Whether a launcher for the game is there, and starting it.
    bool CanOpenGame();
    void OpenGame();
    // Opens `folder` (a full path) in the file manager; false when it could not.
    bool ShowFolder(const std::string& folder);

    const std::string& AddonsPath() const { return addonsPath; }
    // "prefix_name.ext": not empty, no separator, not "." or "..", "_" after the first character
    // and a "." after that.
    static bool IsAddonFileName(const std::string& name);

    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnDestroyed() override;

private:
    bool CallAddModNative(const std::string& modName, const std::string& saveFileName);
    Engine::Routine AddModFromAppJob(std::string modName, InstallDone onDone);
    Engine::Routine AddModFromAppManuallyJob(std::string modName, std::string saveFileName);
    Engine::Routine AddModFromCatalogueJob(Platform::VerifiedDownload download, std::string modName,
                                           InstallDone onDone, std::string saveFileName,
                                           bool manual);
    // Copies the packaged add-on over the cached one; `error` stays empty when it worked.
    Engine::Routine MoveModToPersistFolder(std::string modName, std::string* error);
    // Arms the answer timeout for the "ApplyMod" just made.
    void ExpectAnswer();
    Engine::Routine AnswerTimeoutJob(int call);
    // True once for the answer the pending "ApplyMod" waits for.
    bool TakeAnswer();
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
    int applyCalls = 0;
    bool answerPending = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Platform::IAppFiles* files = nullptr;
    Platform::IHttp* http = nullptr;
    Platform::IJavaBridge* javaBridge = nullptr;
    Platform::IContentOpener* contentOpener = nullptr;
    Platform::IPreferences* preferences = nullptr;
    Engine::Runtime* runtime = nullptr;

    static bool isDestroying;
    static MinecraftPlugin* instance;
    static const int staticsRegistration;
};
