#pragma once
// Files opened with the app (from the file manager, dropped on the window, handed over by a
// second start): the page lists what each holds (packs with their icon, kind, version and the
// lowest game version they need; worlds by name and picture) before anything is written. Install puts them into
// the game one after another and shows the usual result screen; Cancel goes back.
#include <string>
#include <vector>

#include "platform/IContentOpener.h"
#include "platform/IGamePacks.h"
#include "platform/ILocalization.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/screens/addon_preview/AddonPreviewScreenView.h"

namespace Vantor::UI::AddonPreviewScreen {

class AddonPreviewScreenController
    : public ScreenController<AddonPreviewScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void Inject(Engine::Injector& in) override;
    void OnCloseEvent() override;

    // Shows the page for `files` (absolute paths); files opened while it shows join the list.
    void Open(const std::vector<std::string>& files);

    const std::vector<std::string>& Files() const { return files; }
    const std::vector<Platform::AddonContents>& Contents() const { return contents; }
    bool Installing() const { return installing; }
    bool CanInstall();

protected:
    void Subscribe() override;

private:
    void ShowContents();
    void OnInstallClick();
    void InstallNext();

    void ClearRows();
    void AddRow(const std::string& line, bool item, const std::string& pictureBytes);
    std::string Kind(const std::string& kind);

    Platform::IGamePacks* gamePacks = nullptr;
    Platform::ILocalization* localization = nullptr;
    std::vector<Engine::GameObject*> rows;  // made from the view's item template
    Platform::IContentOpener* contentOpener = nullptr;
    std::vector<std::string> files;
    std::vector<Platform::AddonContents> contents;
    bool installing = false;
    size_t next = 0;
    std::vector<Platform::ContentOpenResult> results;
};

}  // namespace Vantor::UI::AddonPreviewScreen
