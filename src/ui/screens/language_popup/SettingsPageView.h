#pragma once
// The language popup's widgets: the paged list with one panel per language.
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Engine::UI {
class ScrollSnap;
}

namespace Vantor::UI::LanguagePopup {

class SettingsPageView : public Vantor::UI::BaseScreenViewWithClose {
public:
    void Fields(Engine::FieldVisitor& v) override;
    Engine::UI::ScrollSnap* ScrollSnap() const { return scrollSnap; }

private:
    Engine::UI::ScrollSnap* scrollSnap = nullptr;
};

}  // namespace Vantor::UI::LanguagePopup
