#pragma once
// The worlds page's widgets: one row per world (its name, last play and switch), newest first,
// and a line for what went wrong or that there are no worlds.
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::WorldsScreen {

class WorldsScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::GameObject> row0{this, "row0"};
    Widget<Engine::UI::Text> name0{this, "name0"};
    Widget<Engine::UI::Text> date0{this, "date0"};
    Widget<Engine::UI::Toggle> toggle0{this, "toggle0"};
    Widget<Engine::GameObject> row1{this, "row1"};
    Widget<Engine::UI::Text> name1{this, "name1"};
    Widget<Engine::UI::Text> date1{this, "date1"};
    Widget<Engine::UI::Toggle> toggle1{this, "toggle1"};
    Widget<Engine::GameObject> row2{this, "row2"};
    Widget<Engine::UI::Text> name2{this, "name2"};
    Widget<Engine::UI::Text> date2{this, "date2"};
    Widget<Engine::UI::Toggle> toggle2{this, "toggle2"};
    Widget<Engine::GameObject> row3{this, "row3"};
    Widget<Engine::UI::Text> name3{this, "name3"};
    Widget<Engine::UI::Text> date3{this, "date3"};
    Widget<Engine::UI::Toggle> toggle3{this, "toggle3"};
    Widget<Engine::UI::Text> messageText{this, "messageText"};

    static constexpr int Rows = 4;
    struct Row {
        Engine::GameObject* row;
        Engine::UI::Text* name;
        Engine::UI::Text* date;
        Engine::UI::Toggle* toggle;
    };
    Row RowAt(int i) {
        switch (i) {
            case 0: return {row0.get(), name0.get(), date0.get(), toggle0.get()};
            case 1: return {row1.get(), name1.get(), date1.get(), toggle1.get()};
            case 2: return {row2.get(), name2.get(), date2.get(), toggle2.get()};
            default: return {row3.get(), name3.get(), date3.get(), toggle3.get()};
        }
    }
};

}  // namespace Vantor::UI::WorldsScreen
