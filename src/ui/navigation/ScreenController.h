#pragma once
// ScreenController<View, Base>: a screen controller that knows its own view type. The view is
// looked up and cast once (also before the screen's object was ever active); a view of another
// type is reported and treated as no view, like a missing one.
//
// Listeners added in Subscribe with OnClick / Listen go when the screen becomes inactive:
//
//   class HelpScreenController
//       : public ScreenController<HelpScreenView, BaseScreenControllerWithClose> {
//       void Subscribe() override {
//           if (auto* v = ScreenView()) OnClick(v->policyBtn, &HelpScreenController::OnPolicy);
//       }
//   };
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TypeName.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI {

template <class V, class Base = BaseScreenController>
class ScreenController : public Base {
protected:
    // Null when the screen has no view of type V (reported once).
    V* ScreenView() {
        if (typed) return typed;
        BaseScreenView* any = this->View();
        if (!any) return nullptr;
        typed = dynamic_cast<V*>(any);
        if (!typed && !reportedWrongView) {
            reportedWrongView = true;
            Engine::Log::Error("Screen " + this->Object().Path() + " has a view that is not a " +
                               std::string(Engine::TypeName<V>()));
        }
        return typed;
    }

private:
    V* typed = nullptr;
    bool reportedWrongView = false;
};

}  // namespace Vantor::UI
