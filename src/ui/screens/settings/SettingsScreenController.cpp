// The settings screen: text size and reduced motion take effect at once and are kept; the
// privacy choices open over it; About opens from its link (in the scene).
#include "app/DisplaySettings.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/navigation/ScreenController.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/settings/SettingsScreenView.h"

namespace Vantor::UI::SettingsScreen {

class SettingsScreenController
    : public ScreenController<SettingsScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void Inject(Engine::Injector& in) override {
        ScreenController::Inject(in);
        in.Field("preferences", preferences);
    }

protected:
    void Subscribe() override {
        auto* v = ScreenView();
        if (!v) return;
        ShowStored(*v);
        Engine::UI::Toggle* sizes[] = {v->textSize0, v->textSize1, v->textSize2};
        for (int step = 0; step < DisplaySettings::kTextSizeSteps; ++step)
            OnValueChanged(sizes[step], [this, v, step](bool on) {
                ShowChosen(*v);
                if (!on) return;
                soundsManager->PlayClick();
                DisplaySettings::SetTextSizeStep(*preferences, step);
            });
        OnValueChanged(v->reducedMotionToggle, [this](bool on) {
            soundsManager->PlayClick();
            DisplaySettings::SetReducedMotion(*preferences, on);
        });
        OnClick(v->privacyChoicesButton, [this] {
            soundsManager->PlayClick();
            windowsManager->ShowPrivacyChoices();
        });
    }

private:
    void ShowStored(SettingsScreenView& v) {
        int step = DisplaySettings::TextSizeStep(*preferences);
        Engine::UI::Toggle* sizes[] = {v.textSize0, v.textSize1, v.textSize2};
        for (int i = 0; i < DisplaySettings::kTextSizeSteps; ++i)
            if (sizes[i]) sizes[i]->SetIsOnWithoutNotify(i == step);
        ShowChosen(v);
        if (v.reducedMotionToggle)
            v.reducedMotionToggle->SetIsOnWithoutNotify(DisplaySettings::ReducedMotion(*preferences));
    }

    // The chosen size shows filled; the others their outlined "Off" look.
    static void ShowChosen(SettingsScreenView& v) {
        for (Engine::UI::Toggle* t : {v.textSize0.get(), v.textSize1.get(), v.textSize2.get()})
            if (t)
                if (Engine::GameObject* off = t->Object().Find("Off")) off->SetActive(!t->IsOn());
    }

    Platform::IPreferences* preferences = nullptr;
};

ENGINE_REGISTER_COMPONENT(SettingsScreenView);
ENGINE_REGISTER_COMPONENT(SettingsScreenController);

}  // namespace Vantor::UI::SettingsScreen
