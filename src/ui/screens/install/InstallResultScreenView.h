#pragma once
#include "ui/screens/install/InstallScreenViewBase.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Text;
}

namespace Vantor::UI::InstallScreen {

class InstallResultScreenView : public InstallScreenViewBase {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Button* BackToModsButton() const { return backToModsButton; }
    // Localized labels: their keys switch when a manual save failed.
    Engine::UI::Text* TitleText() const { return titleText; }
    Engine::UI::Text* ResultText() const { return resultText; }
    // The tick badge, and the cross that stands in for it after a failed save.
    Engine::GameObject* Badge() const { return badge; }
    Engine::GameObject* FailedBadge() const { return failedBadge; }

private:
    Engine::UI::Button* backToModsButton = nullptr;
    Engine::UI::Text* titleText = nullptr;
    Engine::UI::Text* resultText = nullptr;
    Engine::GameObject* badge = nullptr;
    Engine::GameObject* failedBadge = nullptr;
};

}  // namespace Vantor::UI::InstallScreen
