#include "installer/MinecraftPlugin.h"

#include <memory>
#include <thread>

#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "installer/McPluginCallback.h"

bool MinecraftPlugin::isDestroying = false;
MinecraftPlugin* MinecraftPlugin::instance = nullptr;

// A fresh runtime (a restart) starts without a bridge, as a new process would.
const int MinecraftPlugin::staticsRegistration = Engine::ProcessStatics::Register([] {
    isDestroying = false;
    instance = nullptr;
});

MinecraftPlugin* MinecraftPlugin::Instance() {
    if (!instance && !isDestroying) {
        Engine::GameObject* object = Engine::Runtime::Current().GetScene().CreateObject(ObjectName);
        instance = object->AddComponent<MinecraftPlugin>();
    }
    return instance;
}

bool MinecraftPlugin::IsAddonFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    size_t underscore = name.find('_');
    if (underscore == std::string::npos || underscore == 0) return false;
    size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > underscore + 1 && dot + 1 < name.size();
}

void MinecraftPlugin::Inject(Engine::Injector& in) {
    Component::Inject(in);
    in.Field("files", files);
    in.Field("http", http);
    in.Field("javaBridge", javaBridge);
    in.Field("contentOpener", contentOpener);
    in.Field("preferences", preferences);
}

void MinecraftPlugin::OnCreate() {
    // The folders first: they hold even when the plugin cannot be made.
    persistPath = files ? files->PersistentDataPath() : "";
    addonsPath = persistPath + "/addons/";
    if (!javaBridge) return;
    // The temporary references go out of scope (released) also when a step throws.
    Platform::JavaObjectRef activity = javaBridge->CurrentActivity();
    minecraftPlugin = javaBridge->NewObject(PluginClass);
    javaBridge->CallStaticVoid(*minecraftPlugin, "Init", {activity});
}

void MinecraftPlugin::OnDestroyed() {
    isDestroying = true;
    if (instance == this) instance = nullptr;
}

void MinecraftPlugin::SetCallbacks(Engine::Callback<> OnSuccess,
                                   Engine::Callback<std::string> OnError) {
    auto callback = std::make_shared<McPluginCallback>();
    callback->OnOperationSuccess = std::move(OnSuccess);
    callback->OnOperationError = OnError;
    onErrorHandler = std::move(OnError);
    if (!minecraftPlugin) {
        Engine::Log::Error("MinecraftPlugin: no plugin object to set the callbacks on");
        return;
    }
    try {
        javaBridge->CallStaticVoid(*minecraftPlugin, "SetCallbacks", {callback});
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

bool MinecraftPlugin::CheckMcpeInstalled() {
    if (!minecraftPlugin) {
        Engine::Log::Error(
            "MinecraftPlugin: no plugin object to ask whether the game is installed");
        return false;
    }
    try {
        return javaBridge->CallStaticBool(*minecraftPlugin, "IsMcpeInstalled");
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        return false;
    }
}

bool MinecraftPlugin::CheckAppInstalled(const std::string& packageName) {
    if (!minecraftPlugin) return false;
    try {
        return javaBridge->CallStaticBool(*minecraftPlugin, "IsAppInstalled", {packageName});
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        return false;
    }
}

void MinecraftPlugin::OpenApp(const std::string& packageName) {
    if (!minecraftPlugin) return;
    try {
        javaBridge->CallStaticVoid(*minecraftPlugin, "OpenAppByName", {packageName});
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

void MinecraftPlugin::AddModFromApp(const std::string& modName) {
    if (!IsAddonFileName(modName)) {
        Engine::Log::Error("Refused to install \"" + modName + "\": not an add-on file name");
        return;
    }
    if (!MoveToPersistFolderInternal(modName)) return;
    if (contentOpener) contentOpener->Open(addonsPath + modName);
}

void MinecraftPlugin::AddModFromAppManually(const std::string& modName,
                                            const std::string& saveFileName) {
    if (!IsAddonFileName(modName)) {
        std::string reason = "Refused to install \"" + modName + "\": not an add-on file name";
        Engine::Log::Error(reason);
        ReportManualError(reason);
        return;
    }
    if (!MoveToPersistFolderInternal(modName)) {
        ReportManualError("Cannot copy the add-on " + modName);
        return;
    }
    if (!CallAddModNative(modName, saveFileName))
        ReportManualError("The installer plugin could not take " + modName);
}

void MinecraftPlugin::AddModFromNetwork(const std::string& url, const std::string& modName) {
    if (!IsAddonFileName(modName)) {
        Engine::Log::Error("Refused to download \"" + modName + "\": not an add-on file name");
        return;
    }
    CheckDirectory();
    if (files->FileExists(addonsPath + modName)) {
        CallAddModNative(modName, "");
        return;
    }
    DownloadMod(url, modName, [this, modName](bool ok) {
        OnDownloadCompleted.Invoke(ok);
        if (!ok) return;
        preferences->SetString("lastModName", modName);
        CallAddModNative(modName, "");
    });
}

bool MinecraftPlugin::CallAddModNative(const std::string& modName,
                                       const std::string& saveFileName) {
    if (!minecraftPlugin) {
        Engine::Log::Error("MinecraftPlugin: no plugin object to hand " + modName + " to");
        return false;
    }
    std::string authority = files->ApplicationId() + ".provider";
    try {
        javaBridge->CallStaticVoid(*minecraftPlugin, "ApplyMod",
                                   {addonsPath + modName, saveFileName, authority});
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        return false;
    }
}

void MinecraftPlugin::CheckDirectory() {
    if (!files->DirectoryExists(addonsPath)) files->CreateDirectory(addonsPath);
}

bool MinecraftPlugin::MoveToPersistFolderInternal(const std::string& modName) {
    std::string target = addonsPath + modName;
    if (files->FileExists(target)) files->DeleteFile(target);
    return MoveModToPersistFolder(modName);
}

bool MinecraftPlugin::MoveModToPersistFolder(const std::string& modName) {
    std::string source = files->PackagedFilesPath() + "/addons/" + modName;
    std::string target = addonsPath + modName;
    CheckDirectory();
    // Streamed into the cache; the request renames it into place only when the copy is whole.
    auto request = http->GetToFile(Platform::FileUrlFromPath(source), target);
    // The callers show their screen state first; the copy itself holds this frame.
    while (!request->IsDone()) std::this_thread::yield();
    if (request->GetResult() != Platform::IHttpRequest::Success) {
        Engine::Log::Error("Cannot copy the packaged add-on " + source +
                           " to the cache: " + request->Error());
        return false;
    }
    return true;
}

void MinecraftPlugin::DownloadMod(const std::string& url, const std::string& modName,
                                  Engine::Callback<bool> onComplete) {
    StartRoutine(FileDownloader(url, addonsPath + modName, std::move(onComplete)));
}

Engine::Routine MinecraftPlugin::FileDownloader(std::string url, std::string path,
                                                Engine::Callback<bool> onComplete) {
    // Released with the routine's frame, also when the routine is stopped early.
    auto request = http->GetToFile(url, path);
    while (!request->IsDone()) {
        OnDownloadProgress.Invoke(request->Progress());
        co_await Engine::WaitSeconds(0.1f);
    }
    auto result = request->GetResult();
    if (result == Platform::IHttpRequest::ConnectionError ||
        result == Platform::IHttpRequest::ProtocolError) {
        Engine::Log::Error(request->Error());
        if (onComplete) onComplete(false);
        co_return;
    }
    if (result != Platform::IHttpRequest::Success) {
        // The body could not be written: nothing is in the cache and nothing is reported.
        Engine::Log::Error("Cannot save the download of " + url + ": " + request->Error());
        co_return;
    }
    CheckDirectory();
    if (onComplete) onComplete(true);
}

void MinecraftPlugin::ReportManualError(const std::string& reason) {
    if (!onErrorHandler) return;
    auto handler = onErrorHandler;
    // Like the plugin's own answer: on a later frame, never inside the install call.
    Engine::Runtime::Current().Dispatcher().Enqueue([handler, reason] { handler(reason); });
}
