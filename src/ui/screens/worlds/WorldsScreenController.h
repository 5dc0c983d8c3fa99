#pragma once
// The player's worlds, newest played first, each with a switch that turns the add-on just
// installed on or off in it (its behaviour and resource packs, with what they depend on). The
// game layer does the writing off the main loop; a damaged world list changes nothing and says
// so.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "platform/IGamePacks.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/worlds/WorldsScreenView.h"

namespace Platform {
class ILocalization;
}

namespace Vantor::UI::WorldsScreen {

class WorldsScreenController
    : public ScreenController<WorldsScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void Inject(Engine::Injector& in) override;
    // The add-on whose packs the switches turn on and off.
    void Initialize(const std::string& archivePath);

protected:
    void Subscribe() override;

private:
    void Fill();         // from the game index
    void RefreshRows();  // from `worlds`
    void OnToggle(int row, bool on);
    void SetMessage(const char* key);

    Platform::IGamePacks* gamePacks = nullptr;  // only where the game folder can be seen
    Platform::ILocalization* localization = nullptr;
    std::string archive;
    std::vector<Platform::WorldOfGame> worlds;  // as shown
    bool changing = false;                      // a change is being written
    std::string messageKey;                     // shown until the next change
};

}  // namespace Vantor::UI::WorldsScreen
