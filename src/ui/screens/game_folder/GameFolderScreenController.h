#pragma once
// Which game folder add-ons go into: the folders found (the launcher's, its Flatpak's, its
// profiles' own, a chosen one) with where each is and its last play, the one in use marked.
// Automatic (the one played most recently) is the default; a pick is kept as the preference
// "gameDataFolder" and the game index follows it at once. The looking runs off the main loop.
#include <memory>
#include <string>
#include <vector>

#include "platform/IGamePacks.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/game_folder/GameFolderScreenView.h"

namespace Platform {
class ILocalization;
class IPreferences;
}  // namespace Platform

namespace Vantor::UI::GameFolderScreen {

class GameFolderScreenController
    : public ScreenController<GameFolderScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void Inject(Engine::Injector& in) override;
    void OnDestroyed() override;

    // The preference kept for the choice ("" = automatic).
    static constexpr const char* ChoiceKey = "gameDataFolder";

protected:
    void Subscribe() override;

private:
    void Look();
    void Show(Platform::GameFolderChoice found);
    void ClearRows();
    void AddRow(const std::string& title, const std::string& folder, const std::string& date,
                bool chosen, bool inUse, std::string pick);
    void OnPick(const std::string& folder);
    void SetMessage(const char* key, const std::string& folder = "");
    std::string Text(const std::string& key);
    std::string SourceName(const std::string& source);

    Platform::IGamePacks* gamePacks = nullptr;
    Platform::IPreferences* preferences = nullptr;
    Platform::ILocalization* localization = nullptr;
    std::vector<Engine::GameObject*> rows;
    bool reportedTemplate = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Vantor::UI::GameFolderScreen
