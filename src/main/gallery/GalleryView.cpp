#include "main/gallery/GalleryView.h"

#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/IAudio.h"

GalleryView::GalleryView() = default;
GalleryView::~GalleryView() = default;

void GalleryView::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("titleText", titleText);
    v.Field("counterText", counterText);
    v.Field("tapButton", tapButton);
    v.Field("disabledButton", disabledButton);
    v.Field("popupButton", popupButton);
    v.Field("popup", popup);
    v.Field("popupCloseButton", popupCloseButton);
    v.Field("soundToggle", soundToggle);
    v.Field("colorToggles", colorToggles);
    v.Field("colorText", colorText);
    v.Field("linkText", linkText);
    v.Field("logo", logo);
    v.Field("scrollView", scrollView);
    v.Field("pager", pager);
    v.Field("pageText", pageText);
    v.Field("clickSound", clickSound);
}

void GalleryView::Inject(Engine::Injector& in) {
    // Optional: the gallery also runs where no audio device is bound.
    in.OptionalField("audio", audio);
}

void GalleryView::OnCreate() {
    if (audio) {
        clip = audio->LoadClip(clickSound);
        source = audio->CreateSource();
    }
}

void GalleryView::OnEnable() {
    if (tapButton)
        connections += tapButton->onClick.AddListener([this] {
            Click();
            OnTap();
        });
    if (popupButton)
        connections += popupButton->onClick.AddListener([this] {
            Click();
            if (popup) popup->SetActive(true);
        });
    if (popupCloseButton)
        connections += popupCloseButton->onClick.AddListener([this] {
            Click();
            if (popup) popup->SetActive(false);
        });
    for (Engine::UI::Toggle* toggle : colorToggles)
        if (toggle)
            connections += toggle->onValueChanged.AddListener([this](bool) { OnColorChanged(); });
    if (soundToggle)
        connections += soundToggle->onValueChanged.AddListener([this](bool on) {
            Click();
            Engine::Log::Debug(on ? "Gallery sound on" : "Gallery sound off");
        });
    if (pager)
        connections += pager->onPanelCentered.AddListener(
            [this](int current, int previous) { OnPanelCentered(current, previous); });
    OnColorChanged();
}

void GalleryView::OnDisable() {
    connections.Clear();
}

void GalleryView::Click() {
    if (source && clip) source->PlayOneShot(clip);
}

void GalleryView::OnTap() {
    ++taps;
    if (counterText) counterText->SetText("Taps: " + std::to_string(taps));
}

void GalleryView::OnColorChanged() {
    static const char* const names[] = {"Red", "Green", "Blue", "Yellow"};
    std::string chosen = "none";
    for (size_t i = 0; i < colorToggles.size(); ++i)
        if (colorToggles[i] && colorToggles[i]->IsOn())
            chosen = i < 4 ? names[i] : std::to_string(i);
    if (colorText) colorText->SetText("Colour: " + chosen);
}

void GalleryView::OnPanelCentered(int current, int /*previous*/) {
    if (pageText && pager)
        pageText->SetText("Page " + std::to_string(current + 1) + " / " +
                          std::to_string(pager->PanelCount()));
}
