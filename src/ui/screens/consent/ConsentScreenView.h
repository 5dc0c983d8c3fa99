#pragma once
#include <string>

#include "ui/navigation/BaseScreenView.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Toggle;
}  // namespace Engine::UI

namespace Vantor::UI::ConsentScreen {

class ConsentScreenView : public Vantor::UI::BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Toggle* AdmobToggle() const { return admobToggle; }
    Engine::UI::Toggle* PeloraAdsToggle() const { return peloraAdsToggle; }
    Engine::UI::Button* SettingsButton() const { return settingsButton; }
    Engine::UI::Button* AcceptButton() const { return acceptButton; }
    Engine::UI::Button* AdmobPolicyButton() const { return admobPolicyButton; }
    Engine::UI::Button* PeloraPolicyButton() const { return peloraPolicyButton; }
    Engine::GameObject* MainSubPage() const { return mainSubPage; }
    Engine::GameObject* SettingsSubPage() const { return settingsSubPage; }
    Engine::GameObject* SettingsTextHeader() const { return settingsTextHeader; }
    // Policy pages of the two networks: configuration, so they live in the scene.
    const std::string& AdmobPolicyUrl() const { return admobPolicyUrl; }
    const std::string& PeloraPolicyUrl() const { return peloraPolicyUrl; }

private:
    Engine::UI::Toggle* admobToggle = nullptr;
    Engine::UI::Toggle* peloraAdsToggle = nullptr;
    Engine::UI::Button* settingsButton = nullptr;
    Engine::UI::Button* acceptButton = nullptr;
    Engine::UI::Button* admobPolicyButton = nullptr;
    Engine::UI::Button* peloraPolicyButton = nullptr;
    Engine::GameObject* mainSubPage = nullptr;
    Engine::GameObject* settingsSubPage = nullptr;
    Engine::GameObject* settingsTextHeader = nullptr;
    std::string admobPolicyUrl;
    std::string peloraPolicyUrl;
};

}  // namespace Vantor::UI::ConsentScreen
