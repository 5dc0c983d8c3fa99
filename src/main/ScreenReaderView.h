#pragma once
// Keeps the screen reader's tree (AT-SPI) in step with the window: after a frame that changed
// the layout or the focus, the page in front is published again; a reader's "click" presses the
// widget on the main thread. Costs nothing when no reader's bus is there.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/AccessibleTree.h"

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine
namespace Platform::Desktop {
class AtspiBridge;
}

namespace Vantor::Host {

class ScreenReaderView {
public:
    ScreenReaderView(Engine::Runtime& runtime, std::string title);
    ~ScreenReaderView();
    void AfterFrame();

private:
    void Press(int nodeId);

    Engine::Runtime& runtime;
    std::string title;
    std::unique_ptr<Platform::Desktop::AtspiBridge> bridge;
    Engine::UI::AccessibleTreeBuilder builder;
    uint64_t publishedVersion = 0;
    Engine::GameObject* publishedFocus = nullptr;
    bool published = false;
};

}  // namespace Vantor::Host
