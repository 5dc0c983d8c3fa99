#pragma once
// The privacy policy screen's widgets: the scrolling policy text, its fitter and accept.
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Engine::UI {
class ScrollRect;
class ContentSizeFitter;
}  // namespace Engine::UI

namespace Vantor::UI::PrivacyScreen {

class PrivacyScreenView : public Vantor::UI::BaseScreenViewWithHeader {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::ScrollRect* DescriptionScrollRect() const { return descriptionScrollRect; }
    Engine::UI::Button* AcceptButton() const { return acceptButton; }
    Engine::UI::ContentSizeFitter* ContentFitter() const { return contentFitter; }

private:
    Engine::UI::ScrollRect* descriptionScrollRect = nullptr;
    Engine::UI::Button* acceptButton = nullptr;
    Engine::UI::ContentSizeFitter* contentFitter = nullptr;
};

}  // namespace Vantor::UI::PrivacyScreen
