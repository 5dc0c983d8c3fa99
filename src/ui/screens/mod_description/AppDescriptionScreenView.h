#pragma once
// One mod's description screen: its id, the versions and install buttons, the scrolling
// content with its fitter, and what the game has of the mod: the "Installed"/"Update" mark and
// "Remove from game" with its confirmation (all optional).
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Vantor::UI::AppDescriptionScreen {

class AppDescriptionScreenView : public Vantor::UI::BaseScreenViewWithHeader {
public:
    AppDescriptionScreenView() { withBanner = true; }
    void Fields(Engine::FieldVisitor& v) override;

    int modId = 0;
    Widget<Engine::UI::Button> versionsButton{this, "versionsButton"};
    Widget<Engine::UI::Button> installButton{this, "installButton"};
    Widget<Engine::UI::ScrollRect> contentScroll{this, "contentScroll"};
    Widget<Engine::UI::ContentSizeFitter> contentSizeFitter{this, "contentSizeFitter"};
    Widget<Engine::GameObject> installedMark{this, "installedMark"};
    Widget<Engine::UI::Button> removeButton{this, "removeButton"};
    Widget<Engine::GameObject> removeConfirm{this, "removeConfirm"};
    Widget<Engine::UI::Button> removeYesButton{this, "removeYesButton"};
    Widget<Engine::UI::Button> removeNoButton{this, "removeNoButton"};
};

}  // namespace Vantor::UI::AppDescriptionScreen
