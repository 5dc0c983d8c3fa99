#pragma once
// The in-your-game page's widgets: three tabs (packs, worlds, templates) over one long list,
// a line for what is going on, and the card that asks before a pack is removed.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VirtualList.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::InYourGameScreen {

class InYourGameScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::Toggle> packsTab{this, "packsTab"};
    Widget<Engine::UI::Toggle> worldsTab{this, "worldsTab"};
    Widget<Engine::UI::Toggle> templatesTab{this, "templatesTab"};
    Widget<Engine::UI::ScrollRect> scroll{this, "scroll"};
    Widget<Engine::UI::VirtualList> list{this, "list"};
    Widget<Engine::UI::Text> messageText{this, "messageText"};
    Widget<Engine::GameObject> confirm{this, "confirm"};
    Widget<Engine::UI::Text> confirmText{this, "confirmText"};
    Widget<Engine::UI::Button> confirmYesButton{this, "confirmYesButton"};
    Widget<Engine::UI::Button> confirmNoButton{this, "confirmNoButton"};

    // The scene's row templates, and the heights of a pack's row and of the others.
    std::string packTemplate, worldTemplate, templateTemplate;
    float packRowHeight = 290, shortRowHeight = 210;

    void Fields(Engine::FieldVisitor& v) override {
        BaseScreenViewWithClose::Fields(v);
        v.Field("packTemplate", packTemplate);
        v.Field("worldTemplate", worldTemplate);
        v.Field("templateTemplate", templateTemplate);
        v.Field("packRowHeight", packRowHeight);
        v.Field("shortRowHeight", shortRowHeight);
    }
};

}  // namespace Vantor::UI::InYourGameScreen
