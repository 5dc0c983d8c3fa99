#pragma once
// What the scene tells the window manager beyond its screens (which it finds by itself): the
// description screens of the mods, authored or made from a template.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Vantor::UI {
namespace AppDescriptionScreen {
class AppDescriptionScreenController;
}

class WindowsManagerView : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;

    // Authored description screens by mod id; ids past the list (or null) are made from
    // `appDescriptionTemplate` under `appDescriptionParent` when first shown, and added.
    std::vector<AppDescriptionScreen::AppDescriptionScreenController*> appDescriptionScreens;
    std::string appDescriptionTemplate;
    Engine::GameObject* appDescriptionParent = nullptr;
};

}  // namespace Vantor::UI
