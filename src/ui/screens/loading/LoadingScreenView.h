#pragma once
#include "ui/navigation/BaseScreenView.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class RectTransform;
}

namespace Vantor::UI::LoadingScreen {

class LoadingScreenView : public Vantor::UI::BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::GameObject* PreloaderOverlay() const { return preloaderOverlay; }
    // The bar's width is this rect's size delta x.
    Engine::UI::RectTransform* ProgressImage() const { return progressImage; }

private:
    Engine::GameObject* preloaderOverlay = nullptr;
    Engine::UI::RectTransform* progressImage = nullptr;
};

}  // namespace Vantor::UI::LoadingScreen
