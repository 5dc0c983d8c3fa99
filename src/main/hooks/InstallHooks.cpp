#include "main/RunnerHooks.h"

#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/GameIndex.h"
#include "game/PackInstaller.h"
#include "main/HostServices.h"
#include "main/OpenFiles.h"
#include "ui/screens/addon_preview/AddonPreviewScreenController.h"
#include "main/headless/HeadlessContentOpener.h"
#include "platform/Services.h"
#include "ui/screens/install/InstallScreenView.h"
#include "ui/screens/loading/LoadingScreenView.h"

namespace {

std::string BaseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

nlohmann::json BaseNames(const std::vector<std::string>& paths) {
    nlohmann::json names = nlohmann::json::array();
    for (const auto& p : paths) names.push_back(BaseName(p));
    return names;
}

}  // namespace

// Runner commands, dump keys and targets of the install flow: progress and the install screens.
void RegisterInstallRunnerHooks() {
    // `open FILE`: as if the file were opened with the app (file manager, drop, second start).
    RegisterRunnerCommand({"open",
                           [](const std::vector<std::string>& args) -> std::string {
                               return args.size() == 1 ? "" : "open takes one FILE";
                           },
                           [](RunnerContext& ctx, const std::vector<std::string>& args) {
                               std::string name = args[0];
                               // Relative to the script, as shot files are, not to where it runs.
                               if (name.find("://") == std::string::npos && !name.empty() &&
                                   name[0] != '/' && !ctx.scriptFolder.empty())
                                   name = (std::filesystem::path(ctx.scriptFolder) / name).string();
                               std::string path = Vantor::Host::OpenedFilePath(name);
                               if (!path.empty()) Vantor::Host::OpenFilesInApp(ctx.runtime, {path});
                           },
                           false});
    // The preview page of opened files: null while hidden, else each file with its packs
    // (name, kind, version, minGame) and worlds, and whether Install can be pressed.
    RegisterDumpKey("preview", [](RunnerContext& ctx) -> nlohmann::json {
        using Vantor::UI::AddonPreviewScreen::AddonPreviewScreenController;
        auto* screen = ctx.runtime.GetScene().FindByName("AddonPreviewScreen");
        auto* page = screen ? screen->GetComponent<AddonPreviewScreenController>() : nullptr;
        if (!page || !screen->ActiveInHierarchy()) return nullptr;
        nlohmann::json files = nlohmann::json::array();
        for (size_t i = 0; i < page->Files().size(); ++i) {
            const auto& c = page->Contents()[i];
            nlohmann::json packs = nlohmann::json::array(), worlds = nlohmann::json::array();
            for (const auto& p : c.packs)
                packs.push_back({{"name", p.name},
                                 {"kind", p.kind},
                                 {"version", p.version},
                                 {"minGame", p.minGameVersion},
                                 {"icon", !p.iconPng.empty()}});
            for (const auto& w : c.worlds)
                worlds.push_back({{"name", w.name}, {"icon", !w.iconJpeg.empty()}});
            files.push_back({{"file", BaseName(page->Files()[i])},
                             {"readable", c.readable},
                             {"error", c.error},
                             {"packs", packs},
                             {"worlds", worlds}});
        }
        return {{"files", files},
                {"installing", page->Installing()},
                {"install", page->CanInstall()}};
    });
    // Width of the loading bar while it is on screen.
    RegisterDumpKey("progress", [](RunnerContext& ctx) -> nlohmann::json {
        auto* screen = ctx.runtime.GetScene().FindByName("LoadingScreen");
        if (!screen || !screen->ActiveInHierarchy()) return nullptr;
        auto* view = screen->GetComponent<Vantor::UI::LoadingScreen::LoadingScreenView>();
        auto* bar = view ? view->progressImage.get() : nullptr;
        if (!bar || !bar->Object().ActiveInHierarchy()) return nullptr;
        return bar->sizeDelta.x;
    });
    // The install flow in words a script can compare without knowing the data folder: whether
    // the wait page covers the install screen (null while that screen is hidden), and the file
    // names handed to the content opener and the plugin.
    RegisterDumpKey("install", [](RunnerContext& ctx) -> nlohmann::json {
        nlohmann::json out;
        auto* screen = ctx.runtime.GetScene().FindByName("InstallScreen");
        auto* view =
            screen ? screen->GetComponent<Vantor::UI::InstallScreen::InstallScreenView>() : nullptr;
        if (view && screen->ActiveInHierarchy() && view->waitPage)
            out["waitPage"] = view->waitPage->ActiveInHierarchy();
        else
            out["waitPage"] = nullptr;
        const Platform::Records& records = ctx.services.records;
        out["opened"] = BaseNames(records.opened);
        out["saved"] = BaseNames(records.saved);
        nlohmann::json apply = nlohmann::json::array();
        for (const auto& call : records.pluginCalls) {
            if (!call.is_object() || call.value("call", "") != "ApplyMod") continue;
            nlohmann::json args = call.value("args", nlohmann::json::array());
            if (args.is_array() && !args.empty() && args[0].is_string())
                args[0] = BaseName(args[0].get<std::string>());
            apply.push_back(args);
        }
        out["applyMod"] = apply;
        return out;
    });
    // The packs in the game folder the installer uses: uuid -> {folder (under com.mojang),
    // version}; empty when there is no game folder.
    RegisterDumpKey("gamePacks", [](RunnerContext& ctx) -> nlohmann::json {
        nlohmann::json out = nlohmann::json::object();
        auto folder = Vantor::Host::HeadlessGameFolder(ctx.services);
        if (!folder) return out;
        for (const auto& pack : Game::PackInstaller(*folder).InstalledPacks()) {
            out[pack.uuid] = {{"folder", pack.folder.lexically_relative(*folder).string()},
                              {"version", {pack.version[0], pack.version[1], pack.version[2]}}};
        }
        return out;
    });
    // The worlds of that game folder as their files say now: id -> {name, behaviorPacks,
    // resourcePacks (uuids in list order), damaged: whether a list is}.
    RegisterDumpKey("gameWorlds", [](RunnerContext& ctx) -> nlohmann::json {
        nlohmann::json out = nlohmann::json::object();
        auto folder = Vantor::Host::HeadlessGameFolder(ctx.services);
        if (!folder) return out;
        auto uuids = [](const Game::PackListRead& list) {
            nlohmann::json a = nlohmann::json::array();
            for (const auto& e : list.entries) a.push_back(e.uuid);
            return a;
        };
        for (const auto& w : Game::ScanGameFolder(*folder).worlds)
            out[w.id] = {{"name", w.name},
                         {"behaviorPacks", uuids(w.behaviorPacks)},
                         {"resourcePacks", uuids(w.resourcePacks)},
                         {"damaged", !w.behaviorPacks.Ok() || !w.resourcePacks.Ok()}};
        return out;
    });
}
