#pragma once
// The player's worlds, newest played first, each with its picture and a switch that turns the
// add-on just installed on or off in it (its behaviour and resource packs, with what they depend
// on). Only the rows in view exist; pictures are read and decoded off the main loop. The game
// layer does the writing off the main loop; a damaged world list changes nothing and says so.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "platform/IGamePacks.h"
#include "platform/IPictures.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/worlds/WorldsScreenView.h"

namespace Vantor::UI::WorldsScreen {

class WorldsScreenController
    : public ScreenController<WorldsScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void Inject(Engine::Injector& in) override;
    void OnDestroyed() override;
    // The add-on whose packs the switches turn on and off.
    void Initialize(const std::string& archivePath);

protected:
    void Subscribe() override;

private:
    void Fill();         // from the game index
    void RefreshRows();  // the rows in view, from `worlds`
    Engine::GameObject* MakeRow(int row);
    void FillRow(int row, Engine::GameObject& object);
    void ShowPicture(WorldRowView& row, const std::string& icon);
    void OnToggle(int row, bool on);
    void SetMessage(const char* key);

    Platform::IGamePacks* gamePacks = nullptr;  // only where the game folder can be seen
    Platform::IPictures* pictures = nullptr;
    std::string archive;
    std::vector<Platform::WorldOfGame> worlds;  // as shown
    bool changing = false;                      // a change is being written
    bool reading = false;                       // the worlds are still being read
    std::string messageKey;                     // shown until the next change
    std::map<int, Engine::ScopedConnection> rowSwitches;  // of the rows in view
    // icon path -> sprite name ("" = none; no value: being read)
    std::map<std::string, std::optional<std::string>> pictureOf;
    bool reportedTemplate = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Vantor::UI::WorldsScreen
