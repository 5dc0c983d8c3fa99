#include "ui/navigation/UIPageController.h"

#include <stdexcept>

#include "engine/Container.h"
#include "engine/ProcessStatics.h"

namespace Vantor::UI {

ENGINE_REGISTER_MADE_SERVICE(UIPageController);

UIPage* UIPageController::activeNow = nullptr;

namespace {
const int resetActiveNow =
    Engine::ProcessStatics::Register([] { UIPageController::ResetForNewRun(); });
}

UIPageController::UIPageController(int maxCountShowed) : maxCountShowed(maxCountShowed) {}

void UIPageController::Show(UIPage* show) {
    if (static_cast<int>(showed.size()) > maxCountShowed)
        showed.erase(showed.begin(), showed.end() - 1);
    showed.push_back(show);
    activeNow = show;
}

void UIPageController::Hide() {
    if (showed.empty()) throw std::out_of_range("UIPageController::Hide: no page registered");
    showed.pop_back();
    if (showed.empty()) throw std::out_of_range("UIPageController::Hide: no page left to activate");
    activeNow = showed.back();
}

void UIPageController::ResetForNewRun() {
    activeNow = nullptr;
}

}  // namespace Vantor::UI
