#pragma once
// The page after an install: back, back to the mods (lands on the main menu) and rate us.
#include <string>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/screens/install/InstallResult.h"
#include "ui/screens/install/InstallResultScreenView.h"
#include "ui/screens/install/InstallScreenBaseController.h"

namespace Platform {
class ILocalization;
}

namespace Vantor::UI::InstallScreen {

class InstallScreenResultController
    : public Vantor::UI::ScreenController<InstallResultScreenView, InstallScreenBaseController> {
public:
    // Title, text and badge for how the install ended.
    // `gameFolder`: where the packs went (named on the page, and "Show the folder" opens it).
    void SetResult(InstallResult result, const std::string& gameFolder = "");
    // Offers the worlds page for the add-on just installed (after SetResult, which withdraws it).
    void OfferWorlds(const std::string& archivePath);
    // SetResult(NotSaved) or SetResult(Done).
    void SetSaveFailed(bool failed) {
        SetResult(failed ? InstallResult::NotSaved : InstallResult::Done);
    }

    void Inject(Engine::Injector& in) override;

protected:
    void Subscribe() override;
    Engine::Routine BackToModsJob();

private:
    void OnBackToModsButtonClick();
    void OnOpenGameButtonClick();
    void OnShowFolderButtonClick();
    void OnWorldsButtonClick();

    // The scene's own keys, for going back from the failure texts.
    std::string titleKey;
    std::string textKey;
    std::string gameFolder;
    // "Show the folder" as the scene places it, beside "Open the game".
    bool folderButtonPlaced = false;
    Engine::Vec2 folderButtonPos, folderButtonSize;
    Platform::ILocalization* localization = nullptr;
    std::string worldsArchive;  // the add-on the worlds page is offered for
};

}  // namespace Vantor::UI::InstallScreen
