#pragma once
// A screen of fixed size with a configurable safe area (default: the whole screen).
#include <optional>

#include "platform/IScreen.h"

namespace Vantor::Host {

class HeadlessScreen : public Platform::IScreen {
public:
    HeadlessScreen(int width, int height, std::optional<Engine::Rect> safeArea = std::nullopt);
    int Width() override { return width; }
    int Height() override { return height; }
    Engine::Rect SafeArea() override;

private:
    int width, height;
    std::optional<Engine::Rect> safeArea;
};

}  // namespace Vantor::Host
