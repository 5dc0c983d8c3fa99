#pragma once
#include "engine/ui/RectTransform.h"
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI::LoadingScreen {

class LoadingScreenView : public Vantor::UI::BaseScreenView {
public:
    Widget<Engine::GameObject> preloaderOverlay{this, "preloaderOverlay"};
    // The bar's width is this rect's size delta x.
    Widget<Engine::UI::RectTransform> progressImage{this, "progressImage"};
};

}  // namespace Vantor::UI::LoadingScreen
