#pragma once
#include <string>

#include "engine/ui/Toggle.h"
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI::ConsentScreen {

class ConsentScreenView : public Vantor::UI::BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Widget<Engine::UI::Toggle> admobToggle{this, "admobToggle"};
    Widget<Engine::UI::Toggle> peloraAdsToggle{this, "peloraAdsToggle"};
    Widget<Engine::UI::Button> settingsButton{this, "settingsButton"};
    Widget<Engine::UI::Button> acceptButton{this, "acceptButton"};
    Widget<Engine::UI::Button> admobPolicyButton{this, "admobPolicyButton"};
    Widget<Engine::UI::Button> peloraPolicyButton{this, "peloraPolicyButton"};
    Widget<Engine::GameObject> mainSubPage{this, "mainSubPage"};
    Widget<Engine::GameObject> settingsSubPage{this, "settingsSubPage"};
    Widget<Engine::GameObject> settingsTextHeader{this, "settingsTextHeader"};
    // Policy pages of the two networks: configuration, so they live in the scene.
    std::string admobPolicyUrl;
    std::string peloraPolicyUrl;
};

}  // namespace Vantor::UI::ConsentScreen
