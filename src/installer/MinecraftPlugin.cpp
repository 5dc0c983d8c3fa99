/*
 * Gets an add-on into the cache folder and passes it on for installing. Each install call checks
 * the file name first; the file is then copied or downloaded bit by bit across frames, unless a
 * network install finds it cached, and goes to the content opener or through CallAddModNative to
 * the Java plugin. Plugin answers return through the handlers of SetCallbacks, and the
 * answerPending flag lets either the answer or the timeout end a wait, not both. SetCallbacks has
 * to come before a manual install for its failures to be heard.
 */
#include "installer/MinecraftPlugin.h"

#include <memory>

#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Job.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "installer/McPluginCallback.h"

// Set in OnDestroyed and cleared again by the reset registered below, so calls made during
// teardown get null from Instance() rather than a new object in a dying scene.
bool MinecraftPlugin::isDestroying = false;
MinecraftPlugin* MinecraftPlugin::instance = nullptr;

// A fresh runtime (a restart) starts without a bridge, as a new process would.
const int MinecraftPlugin::staticsRegistration = Engine::ProcessStatics::Register([] {
    isDestroying = false;
    instance = nullptr;
});

// `scene` matters just for the call that makes the bridge; later calls return the same one
// whatever scene they pass.
MinecraftPlugin* MinecraftPlugin::Instance(Engine::Scene& scene) {
    if (!instance && !isDestroying) {
        Engine::GameObject* object = scene.CreateObject(ObjectName);
        instance = object->AddComponent<MinecraftPlugin>();
    }
    return instance;
}

bool MinecraftPlugin::IsAddonFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is needed: without it the string would end at the '\0', and names with an
    // embedded null character would pass.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    // The first '_' and the last '.' decide. "a_b.zip" passes: '_' at 1, '.' at 3, and 3 > 2.
    // "a_.zip" fails, as its '.' at 2 leaves nothing after the '_'; "a_b." fails, as nothing
    // follows the '.'; "_b.zip" fails for its empty prefix.
    size_t underscore = name.find('_');
    if (underscore == std::string::npos || underscore == 0) return false;
    size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > underscore + 1 && dot + 1 < name.size();
}

void MinecraftPlugin::Inject(Engine::Injector& in) {
    Component::Inject(in);
    in.Field("runtime", runtime);
    in.Field("files", files);
    in.Field("http", http);
    in.Field("javaBridge", javaBridge);
    in.Field("contentOpener", contentOpener);
    in.Field("preferences", preferences);
}

void MinecraftPlugin::OnCreate() {
    // The folders first: they hold even when the plugin cannot be made.
    persistPath = files ? files->PersistentDataPath() : "";
    // Ends in a slash, because the install methods append the bare file name to it.
    addonsPath = persistPath + "/addons/";
    if (!javaBridge) return;
    // The temporary references go out of scope (released) also when a step throws.
    Platform::JavaObjectRef activity = javaBridge->CurrentActivity();
    // Without a bridge this object stays empty, and the methods below test it before each call:
    // queries then answer false or "", and commands do nothing.
    minecraftPlugin = javaBridge->NewObject(PluginClass);
    javaBridge->CallStaticVoid(*minecraftPlugin, "Init", {activity});
}

// Jobs may outlive the component. Clearing the shared flag tells the callbacks and the timeout job
// to stop even while the object's memory still exists; once that memory is gone, their weak
// pointer no longer locks.
void MinecraftPlugin::OnDestroyed() {
    *alive = false;
    isDestroying = true;
    if (instance == this) instance = nullptr;
}

void MinecraftPlugin::SetCallbacks(Engine::Callback<> OnSuccess,
                                   Engine::Callback<std::string> OnError) {
    // The proxy gets wrapped handlers, not the caller's own: each one checks that the bridge is
    // alive before it touches `this`, then lets TakeAnswer decide whether anyone still waits. The
    // order of the tests matters, since TakeAnswer reads members and clears the flag.
    auto callback = std::make_shared<McPluginCallback>();
    std::weak_ptr<bool> weak = alive;
    callback->OnOperationSuccess = [this, weak, OnSuccess] {
        auto live = weak.lock();
        if (live && *live && TakeAnswer() && OnSuccess) OnSuccess();
    };
    callback->OnOperationError = [this, weak, OnError](std::string message) {
        auto live = weak.lock();
        if (live && *live && TakeAnswer() && OnError) OnError(std::move(message));
    };
    // Moved last, after the lambda above has made its copy. It is stored before the plugin test so
    // that a timeout or a manual install's failure reaches the caller even when there is no plugin
    // to answer.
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

// False means either that the game is absent or that the question could not be asked; the log
// tells the two apart.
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

std::string MinecraftPlugin::SaveFolderName() {
    if (!minecraftPlugin) return "";
    try {
        // Java exceptions stop here, as in the other queries, so the UI code gets a plain "" and
        // needs no handling of its own.
        return javaBridge->CallStaticString(*minecraftPlugin, "GetSaveFolderName");
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        return "";
    }
}

std::string MinecraftPlugin::SavedFileName() {
    if (!minecraftPlugin) return "";
    try {
        return javaBridge->CallStaticString(*minecraftPlugin, "GetSavedFileName");
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        return "";
    }
}

bool MinecraftPlugin::CanOpenGame() {
    if (!minecraftPlugin) return false;
    try {
        return javaBridge->CallStaticBool(*minecraftPlugin, "CanOpenGame");
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        return false;
    }
}

void MinecraftPlugin::OpenGame() {
    if (!minecraftPlugin) return;
    try {
        javaBridge->CallStaticVoid(*minecraftPlugin, "OpenGame");
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

bool MinecraftPlugin::ShowFolder(const std::string& folder) {
    if (!minecraftPlugin) return false;
    try {
        return javaBridge->CallStaticBool(*minecraftPlugin, "ShowFolder", {folder});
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

void MinecraftPlugin::AddModFromApp(const std::string& modName, InstallDone onDone) {
    if (!IsAddonFileName(modName)) {
        std::string reason = "Refused to install \"" + modName + "\": not an add-on file name";
        Engine::Log::Error(reason);
        // Queued instead of called here, so the caller's code after AddModFromApp runs before
        // `onDone` does, as it would for a real install.
        if (onDone)
            runtime->Dispatcher().Enqueue([onDone, reason] {
                onDone({Platform::ContentOpenResult::Outcome::Failed, reason});
            });
        return;
    }
    auto job = Engine::Job::Make(AddModFromAppJob(modName, std::move(onDone)));
    job.Start();
}

// Parameters are taken by value because the job's frame outlives the call that started it;
// references to the caller's strings would dangle after the first wait.
Engine::Routine MinecraftPlugin::AddModFromAppJob(std::string modName, InstallDone onDone) {
    std::string error;
    // `error` lives in this routine's frame, which stays suspended until the copy ends, so the
    // pointer stays valid. A non-empty text is the one sign of failure.
    co_await MoveModToPersistFolder(modName, &error);
    if (!error.empty() || !contentOpener) {
        if (!contentOpener) Engine::Log::Error("MinecraftPlugin: no content opener");
        if (onDone) onDone({Platform::ContentOpenResult::Outcome::Failed, error});
        co_return;
    }
    // From here on the opener owns `onDone` and reports the outcome; this routine must not call it
    // too.
    contentOpener->Open(addonsPath + modName, std::move(onDone));
}

void MinecraftPlugin::AddModFromAppManually(const std::string& modName,
                                            const std::string& saveFileName) {
    if (!IsAddonFileName(modName)) {
        std::string reason = "Refused to install \"" + modName + "\": not an add-on file name";
        Engine::Log::Error(reason);
        ReportManualError(reason);
        return;
    }
    auto job = Engine::Job::Make(AddModFromAppManuallyJob(modName, saveFileName));
    job.Start();
}

// Success is not reported here: it comes later as the plugin's answer or as the timeout. This
// routine reports just the failures that happen before the plugin has taken the file.
Engine::Routine MinecraftPlugin::AddModFromAppManuallyJob(std::string modName,
                                                          std::string saveFileName) {
    std::string error;
    co_await MoveModToPersistFolder(modName, &error);
    if (!error.empty()) {
        ReportManualError("Cannot copy the add-on " + modName);
        co_return;
    }
    if (!CallAddModNative(modName, saveFileName))
        ReportManualError("The installer plugin could not take " + modName);
}

void MinecraftPlugin::AddModFromCatalogue(const Platform::VerifiedDownload& download,
                                          const std::string& modName, InstallDone onDone) {
    if (!IsAddonFileName(modName) || !http) {
        std::string reason = "Refused to download \"" + modName + "\": not an add-on file name";
        Engine::Log::Error(reason);
        if (onDone)
            runtime->Dispatcher().Enqueue([onDone, reason] {
                onDone({Platform::ContentOpenResult::Outcome::Failed, reason});
            });
        return;
    }
    // The empty save name and `false` choose the automatic route, where the outcome goes to
    // `onDone`. The manual variant below passes an empty `onDone` and `true`, and its failures go
    // to the OnError handler.
    Engine::Job::Make(AddModFromCatalogueJob(download, modName, std::move(onDone), "", false)).Start();
}

void MinecraftPlugin::AddModFromCatalogueManually(const Platform::VerifiedDownload& download,
                                                  const std::string& modName,
                                                  const std::string& saveFileName) {
    if (!IsAddonFileName(modName) || !http) {
        ReportManualError("Refused to download \"" + modName + "\": not an add-on file name");
        return;
    }
    Engine::Job::Make(AddModFromCatalogueJob(download, modName, {}, saveFileName, true)).Start();
}

Engine::Routine MinecraftPlugin::AddModFromCatalogueJob(Platform::VerifiedDownload download,
                                                        std::string modName, InstallDone onDone,
                                                        std::string saveFileName, bool manual) {
    // The folder has to exist before the download starts, and the target path is set here, so a
    // path already in `download` is ignored.
    CheckDirectory();
    download.path = addonsPath + modName;
    // The cached copy may be an older version of the add-on: the download replaces it only
    // once the new one is whole and checked.
    auto request = http->Download(download);
    // Polls once a frame. `request` is held by this frame, so it lives as long as the routine
    // waits for it.
    while (!request->IsDone()) {
        OnCopyProgress.Invoke(request->Progress());
        co_await Engine::NextFrame();
    }
    if (request->GetResult() != Platform::IHttpRequest::Success) {
        std::string error = "Cannot download the add-on " + modName + ": " + request->Error();
        Engine::Log::Error(error);
        if (manual) ReportManualError(error);
        if (onDone) onDone({Platform::ContentOpenResult::Outcome::Failed, error});
        co_return;
    }
    OnCopyProgress.Invoke(1.f);
    if (manual) {
        if (!CallAddModNative(modName, saveFileName))
            ReportManualError("The installer plugin could not take " + modName);
        co_return;
    }
    if (!contentOpener) {
        Engine::Log::Error("MinecraftPlugin: no content opener");
        if (onDone) onDone({Platform::ContentOpenResult::Outcome::Failed, "no content opener"});
        co_return;
    }
    contentOpener->Open(addonsPath + modName, std::move(onDone));
}

void MinecraftPlugin::AddModFromNetwork(const std::string& url, const std::string& modName) {
    if (!IsAddonFileName(modName)) {
        Engine::Log::Error("Refused to download \"" + modName + "\": not an add-on file name");
        return;
    }
    CheckDirectory();
    // A file already in the cache is used as it is: no download, no OnDownloadCompleted event, and
    // "lastModName" stays unchanged.
    if (files->FileExists(addonsPath + modName)) {
        CallAddModNative(modName, "");
        return;
    }
    DownloadMod(url, modName, [this, modName](bool ok) {
        OnDownloadCompleted.Invoke(ok);
        if (!ok) return;
        // Stored just after a successful download, and before the hand-off, so the name is kept
        // even if the plugin then refuses the file.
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
    // The authority of the app's content provider is built from the application id, so it has to
    // match the one the app declares.
    std::string authority = files->ApplicationId() + ".provider";
    try {
        // Armed before the call, because an answer given while "ApplyMod" still runs would
        // otherwise find no wait and be dropped by TakeAnswer.
        ExpectAnswer();
        javaBridge->CallStaticVoid(*minecraftPlugin, "ApplyMod",
                                   {addonsPath + modName, saveFileName, authority});
        return true;
    } catch (const std::exception& e) {
        // The plugin never took the file, so the wait is cancelled; the timeout job still wakes
        // later, finds the flag clear and ends silently. The caller learns of the failure from the
        // false result.
        answerPending = false;
        Engine::Log::Exception(e);
        return false;
    }
}

void MinecraftPlugin::ExpectAnswer() {
    answerPending = true;
    // Each call gets its own number, which lets an older timeout see that it has been overtaken.
    auto job = Engine::Job::Make(AnswerTimeoutJob(++applyCalls));
    job.Start();
}

Engine::Routine MinecraftPlugin::AnswerTimeoutJob(int call) {
    // Taken before the wait, while the bridge surely exists; afterwards `alive` itself may be
    // gone.
    std::weak_ptr<bool> weak = alive;
    co_await Engine::WaitSeconds(AnswerTimeout);
    auto live = weak.lock();
    // Liveness is tested first, since the other tests read members. Example: call 1 at 0 s and
    // call 2 at 20 s. The first job wakes at 30 s, sees 1 != 2 and leaves; the second wakes at 50
    // s and reports if the flag is still set.
    if (!live || !*live || call != applyCalls || !answerPending) co_return;
    answerPending = false;
    std::string reason = "The installer plugin did not answer within " +
                         std::to_string(int(AnswerTimeout)) + " seconds";
    Engine::Log::Error(reason);
    if (onErrorHandler) onErrorHandler(reason);
}

// Clears the flag with the first answer, so a repeated answer, or one after the timeout, gets
// false and does not reach the caller's handlers.
bool MinecraftPlugin::TakeAnswer() {
    if (!answerPending) {
        Engine::Log::Warning("The installer plugin answered after the wait had ended; ignored");
        return false;
    }
    answerPending = false;
    return true;
}

void MinecraftPlugin::CheckDirectory() {
    if (!files->DirectoryExists(addonsPath)) files->CreateDirectory(addonsPath);
}

Engine::Routine MinecraftPlugin::MoveModToPersistFolder(std::string modName, std::string* error) {
    std::string source = files->PackagedFilesPath() + "/addons/" + modName;
    std::string target = addonsPath + modName;
    CheckDirectory();
    // The old cached copy stays until the new one is whole: the copy replaces it at its end.
    std::unique_ptr<Platform::IFileCopy> copy = files->StartCopy(source, target);
    // Each pass asks for at most CopyStepBytes (8 MiB), then yields a frame, so a 20 MiB add-on
    // needs at least three steps. A null `copy` skips the loop and is reported as a failure below.
    while (copy && copy->Step(CopyStepBytes)) {
        OnCopyProgress.Invoke(copy->Progress());
        co_await Engine::NextFrame();
    }
    if (!copy || !copy->Succeeded()) {
        *error = "Cannot copy the packaged add-on " + source +
                 " to the cache: " + (copy ? copy->Error() : std::string("no file service"));
        Engine::Log::Error(*error);
        co_return;
    }
    // The step that finishes the copy leaves the loop without raising progress, so the final 1 is
    // sent here.
    OnCopyProgress.Invoke(1.f);
}

void MinecraftPlugin::DownloadMod(const std::string& url, const std::string& modName,
                                  Engine::Callback<bool> onComplete) {
    StartRoutine(FileDownloader(url, addonsPath + modName, std::move(onComplete)));
}

Engine::Routine MinecraftPlugin::FileDownloader(std::string url, std::string path,
                                                Engine::Callback<bool> onComplete) {
    // Released with the routine's frame, also when the routine is stopped early.
    auto request = http->GetToFile(url, path);
    // Polled ten times a second rather than each frame; progress listeners get updates at that
    // pace.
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
        // The body could not be written: nothing is in the cache, and a listener must not wait
        // for good.
        Engine::Log::Error("Cannot save the download of " + url + ": " + request->Error());
        if (onComplete) onComplete(false);
        co_return;
    }
    CheckDirectory();
    if (onComplete) onComplete(true);
}

void MinecraftPlugin::ReportManualError(const std::string& reason) {
    if (!onErrorHandler) return;
    // The handler is copied into the queued call, which therefore needs nothing from `this` and
    // still reaches the handler set at the time of the failure if SetCallbacks runs in between.
    auto handler = onErrorHandler;
    // Like the plugin's own answer: on a later frame, never inside the install call.
    runtime->Dispatcher().Enqueue([handler, reason] { handler(reason); });
}
