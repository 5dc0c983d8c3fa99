#pragma once
// One mod's description screen: its id, the versions and install buttons, the scrolling
// content with its fitter, and what the game has of the mod: the "Installed"/"Update" mark and
// "Remove from game" with its confirmation (all optional).
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Engine::UI {
class ScrollRect;
class ContentSizeFitter;
}  // namespace Engine::UI

namespace Vantor::UI::AppDescriptionScreen {

class AppDescriptionScreenView : public Vantor::UI::BaseScreenViewWithHeader {
public:
    AppDescriptionScreenView() { withBanner = true; }
    void Fields(Engine::FieldVisitor& v) override;

    int ModId() const { return modId; }
    Engine::UI::Button* VersionsButton() const { return versionsButton; }
    Engine::UI::Button* InstallButton() const { return installButton; }
    Engine::UI::ScrollRect* ContentScroll() const { return contentScroll; }
    Engine::UI::ContentSizeFitter* ContentSizeFitter() const { return contentSizeFitter; }
    Engine::GameObject* InstalledMark() const { return installedMark; }
    Engine::UI::Button* RemoveButton() const { return removeButton; }
    Engine::GameObject* RemoveConfirm() const { return removeConfirm; }
    Engine::UI::Button* RemoveYesButton() const { return removeYesButton; }
    Engine::UI::Button* RemoveNoButton() const { return removeNoButton; }

    int modId = 0;

private:
    Engine::UI::Button* versionsButton = nullptr;
    Engine::UI::Button* installButton = nullptr;
    Engine::UI::ScrollRect* contentScroll = nullptr;
    Engine::UI::ContentSizeFitter* contentSizeFitter = nullptr;
    Engine::GameObject* installedMark = nullptr;
    Engine::UI::Button* removeButton = nullptr;
    Engine::GameObject* removeConfirm = nullptr;
    Engine::UI::Button* removeYesButton = nullptr;
    Engine::UI::Button* removeNoButton = nullptr;
};

}  // namespace Vantor::UI::AppDescriptionScreen
