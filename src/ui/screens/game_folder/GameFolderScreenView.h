#pragma once
// The game-folder page's widgets: the line for what needs saying (a missing folder, none found,
// the command line's folder) and where the rows go, one per folder, made from `rowTemplate`.
#include <string>

#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::GameFolderScreen {

class GameFolderScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::Text> messageText{this, "messageText"};
    Widget<Engine::GameObject> rowsParent{this, "rowsParent"};
    std::string rowTemplate;

    void Fields(Engine::FieldVisitor& v) override {
        BaseScreenViewWithClose::Fields(v);
        v.Field("rowTemplate", rowTemplate);
    }
};

// One row: what the folder is, where it is, its last play, whether it is the choice and
// whether installs go there now. Row 0 is the automatic choice.
class GameFolderRowView : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override {
        v.Field("button", button);
        v.Field("title", title);
        v.Field("folder", folder);
        v.Field("date", date);
        v.Field("check", check);
        v.Field("inUse", inUse);
    }

    Engine::UI::Button* button = nullptr;
    Engine::UI::Text* title = nullptr;
    Engine::UI::Text* folder = nullptr;
    Engine::UI::Text* date = nullptr;
    Engine::GameObject* check = nullptr;
    Engine::UI::Text* inUse = nullptr;  // the "In use" pill's label; the pill is its parent
    Engine::Connections connections;    // go with the row
};

}  // namespace Vantor::UI::GameFolderScreen
