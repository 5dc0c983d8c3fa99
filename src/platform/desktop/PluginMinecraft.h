#pragma once
// The desktop installer plugin behind the Java bridge (class "com.vantor.plugin.PluginMinecraft",
// callback interface "com.vantor.plugin.McPluginCallback").
//
// "ApplyMod"(path, saveName, authority) copies the file into the download folder under the save
// name (the file's own name when empty), never replacing a file: a taken name gets " (2)",
// " (3)"... It copies on a worker thread and reports exactly one of onSuccess() / onError(message)
// through the callback proxy, on the main thread (through the dispatcher of the runtime that made
// the call); headless it saves within the call and answers at the next frame, so scenario runs
// are repeatable. The runner may script the answer instead (success, an error text, or silence).
// "IsMcpeInstalled" looks for the game (GameLocator) unless the runner says so.
// "IsAppInstalled" / "OpenAppByName" use desktop entries (file name or X-Package).
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Services.h"
#include "platform/desktop/NativeClass.h"

namespace Platform::Desktop {

class PluginMinecraft : public NativeClass {
public:
    static constexpr const char* ClassName = "com.vantor.plugin.PluginMinecraft";
    static constexpr const char* CallbackInterface = "com.vantor.plugin.McPluginCallback";

    enum class ApplyMode { Save, Succeed, Fail, Silent };

    // `downloadsDir` empty: the XDG download folder (xdg-user-dir DOWNLOAD, else ~/Downloads).
    PluginMinecraft(Records& records, std::string downloadsDir, bool headless);
    ~PluginMinecraft() override;  // waits for saves still running

    JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args) override;

    // How the next "ApplyMod" calls answer (runner: plugin success / error TEXT / silent).
    void SetApplyMode(ApplyMode mode, std::string errorText = "");
    // Runner: game installed / missing. nullopt: look for it.
    void SetGameInstalledOverride(std::optional<bool> installed) { gameOverride = installed; }

    bool IsInitialized() const { return initialized; }
    const std::shared_ptr<JavaProxy>& Callback() const { return callback; }
    std::string DownloadsDir();
    // Waits until every save started so far has finished (its report is then queued).
    void WaitForSaves();

    static std::string DefaultDownloadsDir();

private:
    void ApplyMod(const std::string& path, const std::string& saveName);
    void Report(bool ok, std::string messageOrPath);

    Records& records;
    std::string downloadsDir;
    bool headless;
    bool initialized = false;
    std::shared_ptr<JavaProxy> callback;
    ApplyMode applyMode = ApplyMode::Save;
    std::string errorText;
    std::optional<bool> gameOverride;
    std::mutex workersMutex;
    std::vector<std::thread> workers;
    // Reports queued on the dispatcher check it, so none runs after the plugin is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Platform::Desktop
