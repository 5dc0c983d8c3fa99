#pragma once
// The privacy policy screen's widgets: the scrolling policy text, its fitter, accept and the
// privacy choices (the advertising consent, to change or withdraw).
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Vantor::UI::PrivacyScreen {

class PrivacyScreenView : public Vantor::UI::BaseScreenViewWithHeader {
public:
    Widget<Engine::UI::ScrollRect> descriptionScrollRect{this, "descriptionScrollRect"};
    Widget<Engine::UI::Button> acceptButton{this, "acceptButton"};
    Widget<Engine::UI::ContentSizeFitter> contentFitter{this, "contentFitter"};
    Widget<Engine::UI::Button> privacyChoicesButton{this, "privacyChoicesButton"};
};

}  // namespace Vantor::UI::PrivacyScreen
