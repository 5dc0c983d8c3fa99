#include "engine/ui/ScreenInfo.h"

#include "engine/ui/LayoutSystem.h"

namespace Engine::UI {

namespace {
ScreenInfo screen;
}

const ScreenInfo& ScreenInfo::Get() {
    return screen;
}

void ScreenInfo::Set(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (screen.width == width && screen.height == height) return;
    screen.width = width;
    screen.height = height;
    LayoutSystem::MarkDirty();
}

}  // namespace Engine::UI
