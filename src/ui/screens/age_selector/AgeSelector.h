#pragma once
// Year-of-birth picker: a scroll-snap list that wraps between 1970 and the current year by
// removing a panel at one end and adding one at the other after every step. Stand-alone: no
// flow shows it or reads the chosen year.
#include <vector>

#include "engine/Component.h"

namespace Engine::UI {
class Button;
class ScrollSnap;
}  // namespace Engine::UI
namespace Platform {
class IClock;
}
namespace Vantor {
class WindowsManager;
}
namespace Vantor::Ads {
class AdsManager;
}
namespace Vantor::UI::LoadingScreen {
class LoadingScreenController;
}

class YearItem;

class AgeSelector : public Engine::Component {
public:
    static constexpr int minYear = 1970;
    static constexpr int defaultYear = 2005;

    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnFirstFrame() override;

    void OnContinueButtonClick();
    void OnPanelCentered(int newPanel, int prevPanel);
    void UpdateItems();

    void AddToFront();
    void AddToBack();
    void RemoveFromFront();
    void RemoveFromBack();

    int CurrYear() const { return currYear; }

private:
    void Add(int index);
    void Remove(int index);
    int CurrentYear() const;

    YearItem* itemPrefab = nullptr;
    Engine::UI::ScrollSnap* scrollSnap = nullptr;
    Engine::UI::Button* continueBtn = nullptr;
    // Given to the picker by the scene but not used by it.
    Vantor::UI::LoadingScreen::LoadingScreenController* loadingScreenController = nullptr;
    std::vector<YearItem*> defaultYears;
    Vantor::Ads::AdsManager* adsManager = nullptr;
    Vantor::WindowsManager* windowsManager = nullptr;
    Platform::IClock* clock = nullptr;
    int currYear = defaultYear;
};
