#pragma once
// The page a file opened with the app shows first: what the file holds (a row with its picture
// per pack and world), Install and Cancel (the header's close button).
#include <string>

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::AddonPreviewScreen {

class AddonPreviewScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::Text> contentsText{this, "contentsText"};
    Widget<Engine::UI::Button> installButton{this, "installButton"};
    // Each pack and world is a row made from this template, under the contents text.
    std::string itemTemplate;

    void Fields(Engine::FieldVisitor& v) override {
        BaseScreenViewWithClose::Fields(v);
        v.Field("itemTemplate", itemTemplate);
    }
};

}  // namespace Vantor::UI::AddonPreviewScreen
