#pragma once
// The desktop installer plugin behind the Java bridge (class "com.vantor.plugin.PluginMinecraft",
// callback interface "com.vantor.plugin.McPluginCallback").
//
// "ApplyMod"(path, saveName, authority) copies the file into the download folder under the save
// name (the file's own name when empty), never replacing a file: a taken name gets " (2)",
// " (3)"...; the copy is flushed to disk before it counts as saved. It copies off the main loop
// (RunWork) and reports exactly one of onSuccess() / onError(message) through the callback
// proxy, on the main thread (through the dispatcher of the runtime that made the call).
// "IsMcpeInstalled" looks for the game (GameLocator, with the user's game folder).
// "IsAppInstalled" / "OpenAppByName" use desktop entries (file name or X-Package).
// "GetSaveFolderName" is the download folder as the user knows it (the home folder as "~"), for
// the messages that name it; "GetSavedFileName" the name the last save got (after " (2)"...).
// "CanOpenGame" / "OpenGame" find and start the game's launcher; "ShowFolder"(path) opens an
// existing folder in the file manager (`xdg-open`).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/desktop/DesktopContentOpener.h"
#include "platform/desktop/NativeClass.h"
#include "platform/desktop/WorkerThreads.h"

namespace Platform::Desktop {

class PluginMinecraft : public NativeClass {
public:
    static constexpr const char* ClassName = "com.vantor.plugin.PluginMinecraft";
    static constexpr const char* CallbackInterface = "com.vantor.plugin.McPluginCallback";

    // `downloadsDir` empty: the XDG download folder (xdg-user-dir DOWNLOAD, else ~/Downloads).
    explicit PluginMinecraft(std::string downloadsDir, GameSettingsSource settings = {});
    ~PluginMinecraft() override;  // waits for saves still running

    // The onError prefix (platform/SaveFailure.h) for a save that failed with `err`; "" when
    // the cause is none of those the app names.
    static std::string_view SaveFailureCause(int err);

    JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args) override;

    // Told on the main thread of every file saved, before the plugin answers.
    std::function<void(const std::string& path)> onSaved;

    bool IsInitialized() const { return initialized; }
    const std::shared_ptr<JavaProxy>& Callback() const { return callback; }
    std::string DownloadsDir();
    // DownloadsDir with the home folder written "~".
    std::string DownloadsDirName();
    // Waits until every save started so far has finished (its report is then queued).
    void WaitForSaves() { workers.WaitAll(); }

    static std::string DefaultDownloadsDir();

protected:
    // "ApplyMod" after its arguments were checked.
    virtual void ApplyMod(const std::string& path, const std::string& saveName);
    virtual bool IsGameInstalled();
    // Starts an app's program; false with `error` when it cannot be started.
    virtual bool StartApp(const std::vector<std::string>& argv, std::string* error);
    // Runs `work` off the main loop; a variant may run it within the call.
    virtual void RunWork(std::function<void()> work);
    // Answers the last "ApplyMod" on a later frame, never inside the call.
    void Report(bool ok, std::string message);
    // The name the last save got, for "GetSavedFileName".
    std::string savedFileName;

private:
    std::string downloadsDir;
    GameSettingsSource settings;
    bool initialized = false;
    std::shared_ptr<JavaProxy> callback;
    WorkerThreads workers;
    // Reports queued on the dispatcher check it, so none runs after the plugin is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Platform::Desktop
