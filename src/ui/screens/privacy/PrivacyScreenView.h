#pragma once
// The privacy policy screen's widgets: the scrolling policy text, its fitter and accept.
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Vantor::UI::PrivacyScreen {

class PrivacyScreenView : public Vantor::UI::BaseScreenViewWithHeader {
public:
    Widget<Engine::UI::ScrollRect> descriptionScrollRect{this, "descriptionScrollRect"};
    Widget<Engine::UI::Button> acceptButton{this, "acceptButton"};
    Widget<Engine::UI::ContentSizeFitter> contentFitter{this, "contentFitter"};
};

}  // namespace Vantor::UI::PrivacyScreen
