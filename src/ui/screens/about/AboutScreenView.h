#pragma once
// The About screen's widgets: the version line and the project page's link.
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::AboutScreen {

class AboutScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    void Fields(Engine::FieldVisitor& v) override {
        BaseScreenViewWithClose::Fields(v);
        v.Field("projectUrl", projectUrl);
    }

    Widget<Engine::UI::Text> versionText{this, "versionText"};
    Widget<Engine::UI::Button> projectButton{this, "projectButton"};
    std::string projectUrl;
};

}  // namespace Vantor::UI::AboutScreen
