#pragma once
// The language popup's widgets: the paged list with one panel per language.
#include "engine/ui/ScrollSnap.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::LanguagePopup {

class SettingsPageView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::ScrollSnap> scrollSnap{this, "scrollSnap"};
};

}  // namespace Vantor::UI::LanguagePopup
