/*
 * Turns a command-line operand or file URI into an absolute path, and hands such paths to the
 * add-on preview page of the running scene. While the loading screen is active the hand-over is
 * put off to a job, which polls until the screen is gone and then calls OpenFilesInApp again.
 */
#include "main/OpenFiles.h"

#include <filesystem>

#include "engine/GameObject.h"
#include "engine/Job.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "ui/screens/addon_preview/AddonPreviewScreenController.h"

namespace Vantor::Host {

std::string OpenedFilePath(const std::string& argument) {
    std::string path = argument;
    constexpr std::string_view scheme = "file://";
    if (argument.compare(0, scheme.size(), scheme) == 0) {
        std::string rest = argument.substr(scheme.size());
        // "file://host/path": only this computer's files.
        if (rest.empty() || (rest[0] != '/' && rest.compare(0, 10, "localhost/") != 0)) return "";
        // Dropping 9 characters removes "localhost" but keeps the slash, so "localhost/a" becomes
        // "/a".
        if (rest[0] != '/') rest = rest.substr(9);
        path.clear();
        for (size_t i = 0; i < rest.size(); ++i) {
            auto hex = [](char c) {
                return c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
            };
            // "%20" gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it
            // is kept as it stands.
            if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 &&
                hex(rest[i + 2]) >= 0) {
                char c = char(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
                if (c == '\0') return "";
                path += c;
                i += 2;
            } else {
                path += rest[i];
            }
        }
    } else if (argument.find("://") != std::string::npos) {
        return "";
    }
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return ec ? "" : absolute.lexically_normal().string();
}

namespace {
// The start (loading screen, consent) ends by showing the main menu in place of the page in
// front, so files opened meanwhile wait for it.
bool Starting(const Engine::Scene& scene) {
    const Engine::GameObject* loading = scene.FindByName("LoadingScreen");
    return loading && loading->ActiveInHierarchy();
}

// The files are taken by value because the coroutine outlives the caller's vector; the runtime is
// only referenced and must outlive the job.
Engine::Routine OpenAfterStart(Engine::Runtime& runtime, std::vector<std::string> files) {
    while (Starting(runtime.GetScene())) co_await Engine::WaitSeconds(0.1f);
    OpenFilesInApp(runtime, files);
}
}  // namespace

bool OpenFilesInApp(Engine::Runtime& runtime, const std::vector<std::string>& files) {
    auto* screen = runtime.GetScene().FindByName("AddonPreviewScreen");
    auto* page = screen ? screen->GetComponent<UI::AddonPreviewScreen::AddonPreviewScreenController>()
                        : nullptr;
    // Checked before the start is waited for, so a scene without the page is reported to the
    // caller at once and not from the job.
    if (!page) {
        Engine::Log::Error("Cannot show opened files: the scene has no AddonPreviewScreen");
        return false;
    }
    if (Starting(runtime.GetScene())) {
        Engine::Job::Make(OpenAfterStart(runtime, files)).Start();
        return true;
    }
    page->Open(files);
    return true;
}

}  // namespace Vantor::Host
