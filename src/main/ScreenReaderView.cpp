/*
 * Publishes the front page's accessible tree through the AT-SPI bridge after a frame and turns
 * activations from the bridge into presses. AfterFrame and Press share one builder, so a node id
 * is looked up in what that builder last built.
 */
#include "main/ScreenReaderView.h"

#include "engine/Dispatcher.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Focus.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/Toggle.h"
#include "platform/desktop/AtspiBridge.h"
#include "ui/navigation/UIPage.h"

namespace Vantor::Host {

ScreenReaderView::ScreenReaderView(Engine::Runtime& rt, std::string windowTitle)
    : runtime(rt), title(std::move(windowTitle)) {
    bridge = std::make_unique<Platform::Desktop::AtspiBridge>(
        "vantor-addons", [&rt](std::function<void()> f) {
            rt.Dispatcher().Enqueue(std::move(f));
            Engine::WakeMainLoop();
        });
    bridge->activate = [this](int id) { Press(id); };
}

// Defaulted here because the header only forward-declares AtspiBridge, and unique_ptr needs the
// complete type to delete it.
ScreenReaderView::~ScreenReaderView() = default;

void ScreenReaderView::AfterFrame() {
    if (!bridge->Connected()) return;
    uint64_t version = Engine::UI::LayoutSystem::Version();
    Engine::GameObject* focus = Engine::UI::FocusNavigator::Current().Focused();
    // The flag forces the first publish, when version 0 and no focus could equal the initial
    // values.
    if (published && version == publishedVersion && focus == publishedFocus) return;
    UI::UIPage* front = UI::UIPage::FrontPage(runtime.GetScene());
    bridge->Publish(builder.Build(title, front ? &front->Object() : nullptr, focus));
    publishedVersion = version;
    publishedFocus = focus;
    published = true;
}

void ScreenReaderView::Press(int nodeId) {
    Engine::GameObject* o = builder.ObjectOf(nodeId);
    // Holds comes before ActiveInHierarchy, so an object the scene no longer has is not
    // dereferenced.
    if (!o || !runtime.GetScene().Holds(o) || !o->ActiveInHierarchy()) return;
    if (auto* toggle = o->GetComponent<Engine::UI::Toggle>()) {
        if (toggle->IsInteractable()) toggle->SetIsOn(!toggle->IsOn());
    } else if (auto* button = o->GetComponent<Engine::UI::Button>()) {
        button->Press();
    }
}

}  // namespace Vantor::Host
