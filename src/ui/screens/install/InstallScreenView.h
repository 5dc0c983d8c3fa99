#pragma once
#include "ui/screens/install/InstallScreenViewBase.h"

namespace Engine {
class GameObject;
}

namespace Vantor::UI::InstallScreen {

class InstallScreenView : public InstallScreenViewBase {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Button* InstallModButton() const { return installModButton; }
    Engine::UI::Button* InstallModManuallyButton() const { return installModManuallyButton; }
    Engine::GameObject* SubPage() const { return subPage; }
    // Covers the screen (and swallows taps) for the first seconds after each showing.
    Engine::GameObject* WaitPage() const { return waitPage; }

private:
    Engine::UI::Button* installModButton = nullptr;
    Engine::UI::Button* installModManuallyButton = nullptr;
    Engine::GameObject* subPage = nullptr;
    Engine::GameObject* waitPage = nullptr;
};

}  // namespace Vantor::UI::InstallScreen
