#include "platform/sim/SimAdScreen.h"

#include "platform/Plural.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/ILocalization.h"

namespace Platform::Sim {

namespace {

constexpr const char* AdName = "Ad";
constexpr const char* BannerName = "Banner";
constexpr float BannerHeight = 132;  // 50 dp on a typical phone, in canvas units

using Engine::Color;
using Engine::GameObject;
using Engine::Vec2;
namespace UI = Engine::UI;

UI::RectTransform* Rect(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size,
                        Vec2 pivot = {0.5f, 0.5f}) {
    auto* rect = o->AddComponent<UI::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

UI::Text* Label(GameObject* parent, const char* name, std::string text, float fontSize,
                Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size, bool bold = false) {
    GameObject* o = parent->GetScene().CreateObject(name, parent);
    Rect(o, anchorMin, anchorMax, position, size);
    auto* label = o->AddComponent<UI::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->alignment = UI::TextAnchor::MiddleCenter;
    label->bold = bold;
    label->color = Color::FromRgba(0xffffffff);
    label->richText = false;
    return label;
}

GameObject* CanvasRoot() {
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    Engine::Scene& scene = Engine::Runtime::Current().GetScene();
    return scene.Find("/Canvas");
}

GameObject* FindAd() {
    GameObject* canvas = CanvasRoot();
    if (!canvas) return nullptr;
    for (GameObject* child : canvas->Children()) {
        if (child->Name() == AdName && !child->IsDestroyed()) return child;
    }
    return nullptr;
}

}  // namespace

void SimAdView::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("closeButton", closeButton);
    v.Field("countdownText", countdownText);
}

// The ad's window takes the back key while it is up, as on a phone.
void SimAdView::HoldKeys(bool hold) {
    if (hold == holdingKeys || !Engine::Runtime::HasCurrent()) return;
    holdingKeys = hold;
    auto& input = Engine::Runtime::Current().GetInput();
    if (hold)
        input.CaptureKeys();
    else
        input.ReleaseKeys();
}

void SimAdView::OnEnable() {
    HoldKeys(true);
}

void SimAdView::OnDisable() {
    HoldKeys(false);
}

void SimAdView::OnFrame() {
    if (!counting) return;
    auto& runtime = Engine::Runtime::Current();
    remaining -= runtime.DeltaTime();
    if (remaining <= 0) {
        counting = false;
        if (countdownText) countdownText->Object().SetActive(false);
        return;
    }
    int seconds = static_cast<int>(std::ceil(remaining - 1e-4f));
    if (seconds != shownSeconds && countdownText) {
        shownSeconds = seconds;
        countdownText->SetText(SimAdScreen::SecondsLeft(seconds));
    }
    // The picture changes only when the number does: a wake then, not a frame every frame.
    runtime.WakeAt(runtime.TimeExact() + std::max(1e-3, double(remaining) - (seconds - 1)));
}

void SimAdView::OnDestroyed() {
    HoldKeys(false);
    if (auto callback = std::exchange(onDestroyed, nullptr)) callback();
}

void SimBannerStrip::OnDestroyed() {
    if (localization) localization->onLocaleChanged.RemoveListener(localeListener);
    localization = nullptr;
    if (auto callback = std::exchange(onDestroyed, nullptr)) callback();
}

std::string SimAdScreen::Localized(const std::string& key) {
    if (!Engine::Runtime::HasCurrent()) return key;
    auto* localization =
        Engine::Runtime::Current().GetContainer().TryResolve<Platform::ILocalization>();
    return localization ? localization->GetLocalizedString("Translations", key) : key;
}

std::string SimAdScreen::SecondsLeft(int seconds) {
    auto* localization =
        Engine::Runtime::HasCurrent()
            ? Engine::Runtime::Current().GetContainer().TryResolve<Platform::ILocalization>()
            : nullptr;
    if (!localization) return std::to_string(seconds);
    return Platform::CountText(*localization, "Translations", "ad_seconds_left", seconds);
}

bool SimAdScreen::IsAdOnScreen() {
    return FindAd() != nullptr;
}

void SimAdScreen::RaiseAd() {
    if (GameObject* ad = FindAd()) ad->SetAsLastSibling();
}

GameObject* SimAdScreen::ShowAd(const SimAdContent& content, std::function<void()> onClose,
                                std::function<void()> onGone) {
    GameObject* canvas = CanvasRoot();
    if (!canvas) return nullptr;
    Engine::Scene& scene = canvas->GetScene();

    // Full screen and a touch target over everything: nothing beneath it can be tapped.
    GameObject* ad = scene.CreateObject(AdName, canvas);
    Rect(ad, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* backdrop = ad->AddComponent<UI::Image>();
    backdrop->color = Color::FromRgba(0x101826ff);
    backdrop->raycastTarget = true;
    ad->AddComponent<UI::Blocker>();

    bool rewarded = content.format == "rewarded";
    GameObject* creative = scene.CreateObject("Creative", ad);
    Rect(creative, {0.08f, 0.3f}, {0.92f, 0.7f}, {0, 0}, {0, 0});
    auto* panel = creative->AddComponent<UI::Image>();
    panel->color = Color::FromRgba(rewarded ? 0x2e7d32ff : 0x1565c0ff);
    panel->raycastTarget = false;
    Label(creative, "Title", Localized(rewarded ? "ad_test_rewarded" : "ad_test_interstitial"), 72,
          {0, 0.5f}, {1, 0.8f}, {0, 0}, {0, 0}, true);
    Label(creative, "Network", content.network == "admob" ? "AdMob" : "Pelora", 40, {0, 0.3f},
          {1, 0.5f}, {0, 0}, {0, 0});

    auto* view = ad->AddComponent<SimAdView>();
    if (content.video && content.length > 0) {
        view->remaining = content.length;
        view->counting = true;
        int seconds = static_cast<int>(std::ceil(content.length));
        view->countdownText =
            Label(ad, "Countdown", SecondsLeft(seconds), 44, {0, 0.2f}, {1, 0.28f}, {0, 0}, {0, 0});
    }

    GameObject* close = scene.CreateObject("CloseButton", ad);
    Rect(close, {1, 1}, {1, 1}, {-40, -40}, {260, 110}, {1, 1});
    auto* closeImage = close->AddComponent<UI::Image>();
    closeImage->color = Color::FromRgba(0x000000b0);
    auto* button = close->AddComponent<UI::Button>();
    button->targetGraphic = closeImage;
    Label(close, "Label", Localized("ad_close"), 40, {0, 0}, {1, 1}, {0, 0}, {0, 0}, true);
    button->onClick.AddListener([onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    view->closeButton = button;
    view->onDestroyed = std::move(onGone);

    ad->SetAsLastSibling();
    return ad;
}

void SimAdScreen::Forget(GameObject* adOrStrip) {
    if (!adOrStrip) return;
    if (auto* view = adOrStrip->GetComponent<SimAdView>()) view->onDestroyed = nullptr;
    if (auto* marker = adOrStrip->GetComponent<SimBannerStrip>()) marker->onDestroyed = nullptr;
}

void SimAdScreen::Remove(GameObject* adOrStrip) {
    if (!adOrStrip) return;
    Forget(adOrStrip);
    adOrStrip->Destroy();
}

GameObject* SimAdScreen::MakeBanner(const std::string& network, std::function<void()> onGone) {
    GameObject* canvas = CanvasRoot();
    if (!canvas) return nullptr;
    Engine::Scene& scene = canvas->GetScene();
    GameObject* strip = scene.CreateObject(BannerName, canvas);
    strip->SetActive(false);
    Rect(strip, {0, 0}, {1, 0}, {0, 0}, {0, BannerHeight}, {0.5f, 0});
    auto* image = strip->AddComponent<UI::Image>();
    image->color = Color::FromRgba(0xfff3c4ff);
    image->raycastTarget = true;
    strip->AddComponent<SimBannerStrip>()->onDestroyed = std::move(onGone);
    auto* label = Label(strip, "Label", Localized("ad_banner") + "  ·  " + network, 36, {0, 0},
                        {1, 1}, {0, 0}, {0, 0});
    label->color = Color::FromRgba(0x5d4300ff);
    // The strip outlives a language switch: its text follows it.
    auto* marker = strip->GetComponent<SimBannerStrip>();
    if (Engine::Runtime::HasCurrent())
        marker->localization =
            Engine::Runtime::Current().GetContainer().TryResolve<Platform::ILocalization>();
    if (marker->localization)
        marker->localeListener = marker->localization->onLocaleChanged.AddListener(
            [label, network] { label->SetText(Localized("ad_banner") + "  ·  " + network); });
    return strip;
}

}  // namespace Platform::Sim
