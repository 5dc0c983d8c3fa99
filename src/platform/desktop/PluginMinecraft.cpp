#include "platform/desktop/PluginMinecraft.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/SaveFailure.h"
#include "platform/desktop/AppFolders.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/FileOps.h"
#include "platform/desktop/GameLocator.h"
#include "platform/desktop/Process.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
const std::string& StringArg(const std::vector<JavaValue>& args, size_t i, const char* method) {
    if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
        throw JavaException(std::string("java.lang.IllegalArgumentException: ") + method +
                            ": argument " + std::to_string(i + 1) + " must be a String");
    return std::get<std::string>(args[i]);
}

void ExpectArgs(const std::vector<JavaValue>& args, size_t n, const char* method) {
    if (args.size() != n)
        throw JavaException(std::string("java.lang.NoSuchMethodError: ") + method + " takes " +
                            std::to_string(n) + " arguments, not " + std::to_string(args.size()));
}

std::optional<DesktopEntry> FindApp(const std::string& packageName) {
    if (packageName.empty()) return std::nullopt;
    for (auto& entry : AllDesktopEntries()) {
        if (entry.hidden) continue;
        if (entry.id == packageName + ".desktop" || entry.package == packageName) return entry;
    }
    return std::nullopt;
}
}  // namespace

PluginMinecraft::PluginMinecraft(std::string downloadsDir_, GameSettingsSource settings_)
    : downloadsDir(std::move(downloadsDir_)), settings(std::move(settings_)) {}

PluginMinecraft::~PluginMinecraft() {
    *alive = false;
    workers.WaitAll();
}

void PluginMinecraft::RunWork(std::function<void()> work) {
    workers.Run(std::move(work));
}

bool PluginMinecraft::IsGameInstalled() {
    return GameLocator::IsInstalled(settings ? settings().namedFolder : "");
}

bool PluginMinecraft::StartApp(const std::vector<std::string>& argv, std::string* error) {
    return Spawn(argv, error);
}

std::string PluginMinecraft::DefaultDownloadsDir() {
    // No home folder: no default either, rather than a folder relative to where we run.
    std::optional<std::string> homeDir = HomeDirectory();
    if (!homeDir) return "";
    const std::string& home = *homeDir;
    if (auto out = RunCapture({"xdg-user-dir", "DOWNLOAD"}, 2000)) {
        std::string dir = *out;
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
        // xdg-user-dir answers the home folder itself when no download folder is configured.
        if (!dir.empty() && dir[0] == '/' && fs::path(dir) != fs::path(home)) return dir;
    }
    return home + "/Downloads";
}

std::string PluginMinecraft::DownloadsDir() {
    if (downloadsDir.empty()) downloadsDir = DefaultDownloadsDir();
    return downloadsDir;
}

std::string PluginMinecraft::DownloadsDirName() {
    std::string dir = DownloadsDir();
    std::optional<std::string> home = HomeDirectory();
    if (!home || home->empty() || dir.empty()) return dir;
    fs::path relative = fs::path(dir).lexically_relative(*home);
    if (relative.empty() || *relative.begin() == "..") return dir;
    return relative == "." ? "~" : "~/" + relative.string();
}

JavaValue PluginMinecraft::CallStatic(const std::string& method,
                                      const std::vector<JavaValue>& args) {
    if (method == "Init") {
        ExpectArgs(args, 1, "Init");
        initialized = true;
        return {};
    }
    if (method == "SetCallbacks") {
        ExpectArgs(args, 1, "SetCallbacks");
        auto* object = std::get_if<JavaObjectRef>(&args[0]);
        auto proxy = object ? std::dynamic_pointer_cast<JavaProxy>(*object) : nullptr;
        if (!proxy || proxy->InterfaceName() != CallbackInterface)
            throw JavaException(std::string("java.lang.IllegalArgumentException: SetCallbacks: "
                                            "expected a ") +
                                CallbackInterface);
        callback = std::move(proxy);
        return {};
    }
    if (method == "ApplyMod") {
        ExpectArgs(args, 3, "ApplyMod");
        const std::string& path = StringArg(args, 0, "ApplyMod");
        const std::string& saveName = StringArg(args, 1, "ApplyMod");
        StringArg(args, 2, "ApplyMod");  // the content-provider authority: nothing to share here
        ApplyMod(path, saveName);
        return {};
    }
    if (method == "IsMcpeInstalled") {
        ExpectArgs(args, 0, "IsMcpeInstalled");
        return IsGameInstalled();
    }
    if (method == "IsAppInstalled") {
        ExpectArgs(args, 1, "IsAppInstalled");
        return FindApp(StringArg(args, 0, "IsAppInstalled")).has_value();
    }
    if (method == "GetSaveFolderName") {
        ExpectArgs(args, 0, "GetSaveFolderName");
        return DownloadsDirName();
    }
    if (method == "GetSavedFileName") {
        ExpectArgs(args, 0, "GetSavedFileName");
        return savedFileName;
    }
    if (method == "CanOpenGame") {
        ExpectArgs(args, 0, "CanOpenGame");
        return !GameLocator::LauncherCommand().empty();
    }
    if (method == "OpenGame") {
        ExpectArgs(args, 0, "OpenGame");
        std::vector<std::string> argv = GameLocator::LauncherCommand();
        std::string error;
        if (argv.empty())
            Engine::Log::Warning("No game launcher to start");
        else if (!StartApp(argv, &error))
            Engine::Log::Error("Cannot start the game: " + error);
        return {};
    }
    if (method == "ShowFolder") {
        ExpectArgs(args, 1, "ShowFolder");
        const std::string& folder = StringArg(args, 0, "ShowFolder");
        std::error_code ec;
        // Only a real folder by its full path: anything else would reach xdg-open as a link.
        if (folder.empty() || folder[0] != '/' || !fs::is_directory(folder, ec)) {
            Engine::Log::Warning("Not a folder to show: " + folder);
            return false;
        }
        std::string error;
        if (!StartApp({"xdg-open", folder}, &error)) {
            Engine::Log::Error("Cannot show " + folder + ": " + error);
            return false;
        }
        return true;
    }
    if (method == "OpenAppByName") {
        ExpectArgs(args, 1, "OpenAppByName");
        const std::string& name = StringArg(args, 0, "OpenAppByName");
        auto entry = FindApp(name);
        if (!entry) {
            Engine::Log::Warning("No installed app named " + name);
            return {};
        }
        std::string error;
        if (!StartApp(ExpandExec(entry->exec, ""), &error))
            Engine::Log::Error("Cannot start " + name + ": " + error);
        return {};
    }
    throw JavaException("java.lang.NoSuchMethodError: " + std::string(ClassName) + "." + method);
}

std::string_view PluginMinecraft::SaveFailureCause(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Platform::SaveFailure::NoSpace;
        case EROFS:
            return Platform::SaveFailure::ReadOnly;
        case ENOTDIR:
            return Platform::SaveFailure::NotAFolder;
        default:
            return "";
    }
}

void PluginMinecraft::ApplyMod(const std::string& path, const std::string& saveName) {
    std::string name = saveName.empty() ? fs::path(path).filename().string() : saveName;
    if (!IsPlainFileName(name)) {
        Report(false, "Cannot save \"" + name + "\": not a plain file name");
        return;
    }
    std::string dir = DownloadsDir();
    if (dir.empty()) {
        Report(false, "Cannot save \"" + name +
                          "\": there is no home folder for a download folder; start the app "
                          "with --downloads DIR");
        return;
    }
    if (!Engine::Runtime::HasCurrent()) {
        Engine::Log::Error("ApplyMod needs a running app to report to");
        return;
    }
    MainThreadPoster poster(alive);
    auto proxy = callback;
    auto* self = this;
    RunWork([=] {
        std::error_code ec;
        fs::create_directories(dir, ec);
        fs::path saved;
        std::string error;
        bool ok = CopyFileNoReplace(path, dir, name, saved, &error);
        // Read here: the errno is kept per thread.
        std::string cause = ok ? "" : std::string(SaveFailureCause(LastFileErrno()));
        poster.Post([=] {
            if (!ok) Engine::Log::Error("ApplyMod: " + error);
            if (ok) self->savedFileName = saved.filename().string();
            if (ok && self->onSaved) self->onSaved(saved.string());
            if (!proxy) {
                Engine::Log::Warning("ApplyMod finished but no callbacks are set");
                return;
            }
            if (ok)
                proxy->Invoke("onSuccess", {});
            else
                proxy->Invoke("onError", {JavaValue(cause + error)});
        });
    });
}

void PluginMinecraft::Report(bool ok, std::string message) {
    if (!Engine::Runtime::HasCurrent()) return;
    std::weak_ptr<bool> weakAlive = alive;
    auto proxy = callback;
    // Like a real plugin, the answer comes later, never inside the call.
    Engine::Runtime::Current().Dispatcher().Enqueue([=] {
        auto stillAlive = weakAlive.lock();
        if (!stillAlive || !*stillAlive || !proxy) return;
        if (ok)
            proxy->Invoke("onSuccess", {});
        else
            proxy->Invoke("onError", {JavaValue(message)});
    });
}

}  // namespace Platform::Desktop
