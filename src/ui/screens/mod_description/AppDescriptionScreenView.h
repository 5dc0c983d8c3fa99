#pragma once
// One mod's description screen: its id, the versions and install buttons and the scrolling
// content with its fitter.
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

    int modId = 0;

private:
    Engine::UI::Button* versionsButton = nullptr;
    Engine::UI::Button* installButton = nullptr;
    Engine::UI::ScrollRect* contentScroll = nullptr;
    Engine::UI::ContentSizeFitter* contentSizeFitter = nullptr;
};

}  // namespace Vantor::UI::AppDescriptionScreen
