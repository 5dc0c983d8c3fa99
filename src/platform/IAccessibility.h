#pragma once
// The app as a screen reader sees it (AT-SPI on the Linux desktop). The host publishes the tree
// of the page in front whenever it changes, on the main thread; a reader's request to press a
// node comes back through `activate`, which the bridge runs on the main thread.
#include <functional>

#include "engine/ui/AccessibleTree.h"

namespace Platform {

class IAccessibility {
public:
    virtual ~IAccessibility() = default;
    // Whether a reader's bus was reached (nothing is published otherwise).
    virtual bool Connected() const = 0;
    virtual void Publish(Engine::UI::AccessibleTree tree) = 0;

    std::function<void(int nodeId)> activate;
};

}  // namespace Platform
