#pragma once
// The worlds page's widgets: a list of every world, newest played first (rows made from
// `rowTemplate` while in view), and a line for what went wrong or that there are no worlds.
#include <string>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VirtualList.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::WorldsScreen {

class WorldsScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::VirtualList> list{this, "list"};
    Widget<Engine::GameObject> message{this, "message"};
    Widget<Engine::UI::Text> messageText{this, "messageText"};
    std::string rowTemplate;

    void Fields(Engine::FieldVisitor& v) override {
        BaseScreenViewWithClose::Fields(v);
        v.Field("rowTemplate", rowTemplate);
    }
};

// One world's row: its picture (a grey square until it is read, or when it cannot be), name,
// last play and switch.
class WorldRowView : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override {
        v.Field("name", name);
        v.Field("date", date);
        v.Field("toggle", toggle);
        v.Field("picture", picture);
    }

    Engine::UI::Text* name = nullptr;
    Engine::UI::Text* date = nullptr;
    Engine::UI::Toggle* toggle = nullptr;
    Engine::UI::Image* picture = nullptr;
};

}  // namespace Vantor::UI::WorldsScreen
