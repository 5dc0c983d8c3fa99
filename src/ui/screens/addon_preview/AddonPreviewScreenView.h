#pragma once
// The page a file opened with the app shows first: what the file holds, Install and Cancel (the
// header's close button).
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::AddonPreviewScreen {

class AddonPreviewScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::Text> contentsText{this, "contentsText"};
    Widget<Engine::UI::Button> installButton{this, "installButton"};
};

}  // namespace Vantor::UI::AddonPreviewScreen
