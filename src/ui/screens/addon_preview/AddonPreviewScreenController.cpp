#include "ui/screens/addon_preview/AddonPreviewScreenController.h"

#include <algorithm>
#include <filesystem>

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteCache.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/install/InstallResult.h"
#include "ui/screens/install/InstallScreenResultController.h"

namespace Vantor::UI::AddonPreviewScreen {

ENGINE_REGISTER_COMPONENT(AddonPreviewScreenView);
ENGINE_REGISTER_COMPONENT(AddonPreviewScreenController);

namespace {
// Names from a file are shown as text, never as markup.
std::string Plain(std::string s) {
    std::replace(s.begin(), s.end(), '<', '(');
    std::replace(s.begin(), s.end(), '>', ')');
    return s;
}
}  // namespace

void AddonPreviewScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.OptionalField("gamePacks", gamePacks);
    in.OptionalField("contentOpener", contentOpener);
    in.OptionalField("localization", localization);
}

void AddonPreviewScreenController::Subscribe() {
    if (auto* v = ScreenView()) OnClick(v->installButton, &AddonPreviewScreenController::OnInstallClick);
}

void AddonPreviewScreenController::Open(const std::vector<std::string>& opened) {
    if (installing) {
        Engine::Log::Warning("Files opened during an install wait for it: open them again after");
        return;
    }
    if (!Object().ActiveInHierarchy()) {
        files.clear();
        contents.clear();
    }
    for (const auto& f : opened) {
        if (std::find(files.begin(), files.end(), f) != files.end()) continue;
        files.push_back(f);
        contents.push_back(gamePacks ? gamePacks->Contents(f) : Platform::AddonContents{});
    }
    ShowContents();
    if (!Object().ActiveInHierarchy()) ShowThis(true);
}

// The kind of a pack in the chosen language ("addon_kind_resource"...); unknown kinds as read.
std::string AddonPreviewScreenController::Kind(const std::string& kind) {
    if (!localization || kind.empty()) return kind;
    std::string word = localization->GetLocalizedString("Translations", "addon_kind_" + kind);
    return word.empty() || word == "addon_kind_" + kind ? kind : word;
}

void AddonPreviewScreenController::ClearRows() {
    for (Engine::GameObject* row : rows) row->Destroy();
    rows.clear();
}

// A row under the contents text: the line, and for a pack or world the picture decoded from
// `pictureBytes` (the frame's grey square stays when there are none or they are not a picture).
void AddonPreviewScreenController::AddRow(const std::string& line, bool item,
                                          const std::string& pictureBytes) {
    auto* v = ScreenView();
    Engine::GameObject* contents = v && v->contentsText ? &v->contentsText->Object() : nullptr;
    Engine::GameObject* parent = contents ? contents->Parent() : nullptr;
    if (!parent || v->itemTemplate.empty()) return;
    Engine::GameObject* row = nullptr;
    try {
        row = Engine::InstantiateTemplate(Object().GetScene(), v->itemTemplate,
                                          {{"k", std::to_string(rows.size())}}, parent);
    } catch (const Engine::SceneLoadError& e) {
        if (rows.empty()) Engine::Log::Error("Preview row not made: " + std::string(e.what()));
        return;
    }
    if (!row) return;
    rows.push_back(row);
    Engine::GameObject* lineObject = row->Find("Line");
    if (auto* t = lineObject ? lineObject->GetComponent<Engine::UI::Text>() : nullptr)
        t->SetText(line);
    if (!item) {
        if (Engine::GameObject* frame = row->Find("Frame")) frame->SetActive(false);
        // A file's name heads its packs: from the row's left edge, not after a picture.
        if (auto* rt = lineObject ? lineObject->GetComponent<Engine::UI::RectTransform>() : nullptr) {
            rt->SetAnchoredPosition({0, rt->anchoredPosition.y});
            rt->SetSizeDelta({0, rt->sizeDelta.y});
        }
        return;
    }
    Engine::GameObject* picture = row->Find("Frame/Picture");
    auto* image = picture ? picture->GetComponent<Engine::UI::Image>() : nullptr;
    if (!image || pictureBytes.empty()) return;
    const Engine::UI::Sprite* sprite = Engine::UI::SpriteCache::FromBytes(pictureBytes);
    if (!sprite || !sprite->valid) return;
    image->SetSprite(sprite);
    picture->SetActive(true);
}

void AddonPreviewScreenController::ShowContents() {
    ClearRows();
    std::string text;
    bool any = false;
    auto flush = [&] {
        if (text.empty()) return;
        AddRow(text, false, {});
        text.clear();
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& c = contents[i];
        text += "<b>" + Plain(std::filesystem::path(files[i]).filename().string()) + "</b>";
        if (!c.readable) {
            text += "\n  " + Plain(c.error.empty() ? "cannot be read" : c.error);
            flush();
            continue;
        }
        any = true;
        flush();
        for (const auto& p : c.packs) {
            std::string line = Plain(p.name.empty() ? "(no name)" : p.name) + "\n" +
                               Plain(Kind(p.kind)) + " " + Plain(p.version);
            if (!p.minGameVersion.empty())
                line += "  (" + Kind("game") + " " + Plain(p.minGameVersion) + "+)";
            AddRow(line, true, p.iconPng);
        }
        for (const auto& w : c.worlds) AddRow(Plain(w.name) + "\n" + Kind("world"), true, w.iconJpeg);
    }
    if (auto* v = ScreenView()) {
        // Every line is a row now.
        if (v->contentsText) v->contentsText->SetText("");
        if (v->installButton) v->installButton->SetInteractable(any);
    }
}

bool AddonPreviewScreenController::CanInstall() {
    auto* v = ScreenView();
    return v && v->installButton && v->installButton->IsInteractable();
}

void AddonPreviewScreenController::OnCloseEvent() {
    if (installing) return;
    soundsManager->PlayClick();
    files.clear();
    contents.clear();
    ClearRows();
    HideThis();
}

void AddonPreviewScreenController::OnInstallClick() {
    if (installing || !contentOpener) return;
    soundsManager->PlayClick();
    installing = true;
    next = 0;
    results.clear();
    if (auto* v = ScreenView(); v && v->installButton) v->installButton->SetInteractable(false);
    InstallNext();
}

void AddonPreviewScreenController::InstallNext() {
    while (next < files.size() && !contents[next].readable) {
        Platform::ContentOpenResult refused;
        refused.reason = contents[next].error;
        refused.refusal = Platform::ContentOpenResult::Refusal::NotAddon;
        results.push_back(refused);
        ++next;
    }
    if (next < files.size()) {
        std::string file = files[next++];
        contentOpener->Open(file, [this](const Platform::ContentOpenResult& r) {
            results.push_back(r);
            InstallNext();
        });
        return;
    }
    installing = false;
    // The result of the first file that did not go in; else, of those that went in, the one the
    // player must know first (packs left off, a restart), and "handed on" only when all were.
    using Outcome = Platform::ContentOpenResult::Outcome;
    using InstallScreen::InstallResult;
    auto weight = [](InstallResult r) {
        switch (r) {
            case InstallResult::InstalledListUnusable: return 5;
            case InstallResult::InstalledPacksOff: return 4;
            case InstallResult::InstalledRestart: return 3;
            case InstallResult::Installed: return 2;
            case InstallResult::InstalledTextures: return 1;
            default: return 0;
        }
    };
    InstallResult shown = InstallResult::Done;
    std::string gameFolder;
    for (const auto& r : results) {
        if (r.Ok()) {
            if (gameFolder.empty()) gameFolder = r.gameFolder;
            InstallResult one = r.outcome == Outcome::Installed ? InstallScreen::InstalledResult(r)
                                                                : InstallResult::Done;
            if (weight(one) > weight(shown)) shown = one;
            continue;
        }
        shown = r.outcome == Outcome::NewerInstalled ? InstallResult::NewerInstalled
                                                     : InstallScreen::FailedResult(r.refusal);
        if (shown == InstallResult::RefusedNoGameFolder) gameFolder = r.gameFolder;
        break;
    }
    // The worlds page takes one add-on: the first that has behaviour packs.
    std::string worldsFor;
    if (shown == InstallResult::Installed || shown == InstallResult::InstalledRestart)
        for (const auto& r : results)
            if (r.outcome == Outcome::Installed && r.behaviorPacks && !r.archive.empty()) {
                worldsFor = r.archive;
                break;
            }
    files.clear();
    contents.clear();
    ClearRows();
    HideThis();
    windowsManager->ShowInstallModResultScreen(shown, gameFolder);
    if (!worldsFor.empty())
        if (auto* s = windowsManager->Screen<InstallScreen::InstallScreenResultController>())
            s->OfferWorlds(worldsFor);
}

}  // namespace Vantor::UI::AddonPreviewScreen
