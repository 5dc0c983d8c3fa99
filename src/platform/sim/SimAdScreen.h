#pragma once
// What a simulated ad puts on screen: the full-screen `Ad` object (blocker, labelled test creative,
// a countdown for videos, a close button reachable as `Ad.closeButton`) and the banner strip.
// Both live under /Canvas; texts come from the localisation service when one is bound.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/ILocalization.h"

namespace Engine {
class GameObject;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Platform::Sim {

struct SimAdContent {
    std::string network;  // "admob" | "pelora"
    std::string format;   // "interstitial" | "rewarded"
    bool video = false;
    float length = 0;  // countdown seconds for a video
};

// The component on `Ad`: the runner taps its closeButton.
class SimAdView : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnDestroyed() override;

    Engine::UI::Button* closeButton = nullptr;
    Engine::UI::Text* countdownText = nullptr;
    float remaining = 0;
    bool counting = false;
    std::function<void()> onDestroyed;

private:
    void HoldKeys(bool hold);
    int shownSeconds = -1;
    bool holdingKeys = false;
};

// Marks a banner strip; tells its owner when the strip goes away with the scene.
class SimBannerStrip : public Engine::Component {
public:
    void OnDestroyed() override;
    std::function<void()> onDestroyed;
    Platform::ILocalization* localization = nullptr;
    Engine::ListenerId localeListener = 0;
};

class SimAdScreen {
public:
    // Null when there is no live scene. onClose runs when the close button is tapped;
    // onGone when the object is destroyed for whatever reason.
    static Engine::GameObject* ShowAd(const SimAdContent& content, std::function<void()> onClose,
                                      std::function<void()> onGone);
    static bool IsAdOnScreen();
    // "N seconds left" in the selected language, in the plural form N takes there.
    static std::string SecondsLeft(int seconds);
    // A strip at the bottom of the screen, inactive until shown; onGone as for ShowAd.
    static Engine::GameObject* MakeBanner(const std::string& network, std::function<void()> onGone);
    // Keeps the full-screen ad over everything else.
    static void RaiseAd();
    // The owner of an ad or strip stops hearing of its end; null is ignored.
    static void Forget(Engine::GameObject* adOrStrip);
    // Forget, then take the object away.
    static void Remove(Engine::GameObject* adOrStrip);
    static std::string Localized(const std::string& key);
};

}  // namespace Platform::Sim
