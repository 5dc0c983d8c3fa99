#pragma once
// The page register: every page in the order it was shown, the last one being the active page.
// Registering never activates or deactivates a page; the list is trimmed so it stays bounded.
// Main thread only.
#include <vector>

namespace Vantor::UI {

class UIPage;

class UIPageController {
public:
    explicit UIPageController(int maxCountShowed = 256);

    // The page registered last, for the whole app; null until the first registration.
    static UIPage* ActiveNow() { return activeNow; }

    // Registers a page and makes it ActiveNow. Beyond maxCountShowed entries the list is first
    // cut down to its last entry, so it never holds more than maxCountShowed + 1.
    void Show(UIPage* show);
    // Unregisters the last page; ActiveNow becomes the new last one. Throws std::out_of_range
    // when that leaves no page (ActiveNow then stays as it was).
    void Hide();

    const std::vector<UIPage*>& Showed() const { return showed; }

    // A new app run starts without an active page (registered with Engine::ProcessStatics).
    static void ResetForNewRun();

private:
    static UIPage* activeNow;
    std::vector<UIPage*> showed;
    int maxCountShowed = 256;
};

}  // namespace Vantor::UI
