#pragma once
// The gallery screen: a showcase of the toolkit's widgets that the window and the runner can
// drive before (or without) the app's own scene. Counts taps, opens a covering popup, follows the
// pager and plays the click sound when an audio device is bound.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class Button;
class Image;
class ScrollRect;
class ScrollSnap;
class Text;
class Toggle;
}  // namespace Engine::UI
namespace Platform {
class AudioClip;
class IAudio;
class IAudioSource;
}  // namespace Platform

class GalleryView : public Engine::Component {
public:
    Engine::UI::Text* titleText = nullptr;
    Engine::UI::Text* counterText = nullptr;
    Engine::UI::Button* tapButton = nullptr;
    Engine::UI::Button* disabledButton = nullptr;
    Engine::UI::Button* popupButton = nullptr;
    Engine::GameObject* popup = nullptr;
    Engine::UI::Button* popupCloseButton = nullptr;
    Engine::UI::Toggle* soundToggle = nullptr;
    std::vector<Engine::UI::Toggle*> colorToggles;
    Engine::UI::Text* colorText = nullptr;
    Engine::UI::Text* linkText = nullptr;
    Engine::UI::Image* logo = nullptr;
    Engine::UI::ScrollRect* scrollView = nullptr;
    Engine::UI::ScrollSnap* pager = nullptr;
    Engine::UI::Text* pageText = nullptr;
    std::string clickSound = "sounds/click.wav";

    GalleryView();
    ~GalleryView() override;

    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    int Taps() const { return taps; }

private:
    void Click();
    void OnTap();
    void OnColorChanged();
    void OnPanelCentered(int current, int previous);

    int taps = 0;
    Platform::IAudio* audio = nullptr;
    Platform::AudioClip* clip = nullptr;
    std::unique_ptr<Platform::IAudioSource> source;
    Engine::Connections connections;  // the widgets' listeners while the gallery is active
};
