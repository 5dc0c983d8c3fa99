#include "ui/screens/age_selector/AgeSelector.h"

#include "ads/AdsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "platform/IClock.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/age_selector/YearItem.h"
#include "ui/screens/loading/LoadingScreenController.h"

ENGINE_REGISTER_COMPONENT(AgeSelector);

void AgeSelector::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("itemPrefab", itemPrefab);
    v.Field("scrollSnap", scrollSnap);
    v.Field("continueBtn", continueBtn);
    v.Field("loadingScreenController", loadingScreenController);
    v.Field("defaultYears", defaultYears);
    v.Field("currYear", currYear);
}

void AgeSelector::Inject(Engine::Injector& in) {
    Component::Inject(in);
    in.Field("adsManager", adsManager);
    in.Field("windowsManager", windowsManager);
    in.Field("clock", clock);
}

void AgeSelector::OnFirstFrame() {
    if (scrollSnap) scrollSnap->onPanelCentered.AddListener(this, &AgeSelector::OnPanelCentered);
    UpdateItems();
    if (continueBtn) continueBtn->onClick.AddListener(this, &AgeSelector::OnContinueButtonClick);
}

// What the chosen year is for is not decided yet.
void AgeSelector::OnContinueButtonClick() {}

int AgeSelector::CurrentYear() const {
    return clock ? clock->LocalYear() : defaultYear;
}

void AgeSelector::OnPanelCentered(int newPanel, int prevPanel) {
    if (newPanel > prevPanel) {
        if (++currYear > CurrentYear()) currYear = minYear;
        Remove(0);
        AddToBack();
    } else if (newPanel < prevPanel) {
        if (--currYear < minYear) currYear = CurrentYear();
        RemoveFromBack();
        Add(0);
    }
    UpdateItems();
}

void AgeSelector::UpdateItems() {
    if (!scrollSnap || !scrollSnap->content) return;
    const auto& children = scrollSnap->content->Object().Children();
    int now = CurrentYear();
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        int y = i + currYear - 2;
        if (y < minYear)
            y = defaultYear;
        else if (y > now)
            y = minYear;
        if (auto* item = children[i]->GetComponent<YearItem>()) {
            item->SetSelected(false);
            item->SetYear(y);
        }
    }
    // Child 2 is the centred panel; fewer than three panels is an authoring error.
    if (auto* centre = children.at(2)->GetComponent<YearItem>()) centre->SetSelected(true);
}

void AgeSelector::Add(int index) {
    if (scrollSnap && itemPrefab) scrollSnap->AddPanel(&itemPrefab->Object(), index);
}

void AgeSelector::AddToFront() {
    Add(0);
}

void AgeSelector::AddToBack() {
    if (scrollSnap) Add(scrollSnap->PanelCount());
}

void AgeSelector::Remove(int index) {
    if (scrollSnap && scrollSnap->PanelCount() > 0) scrollSnap->RemovePanel(index);
}

void AgeSelector::RemoveFromFront() {
    Remove(0);
}

void AgeSelector::RemoveFromBack() {
    if (!scrollSnap) return;
    int count = scrollSnap->PanelCount();
    Remove(count == 0 ? 0 : count - 1);
}
