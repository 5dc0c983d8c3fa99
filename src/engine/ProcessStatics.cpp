#include "engine/ProcessStatics.h"

#include <vector>

#include "engine/Lifecycle.h"

namespace Engine {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;  // built on first use: static-init safe
    return resets;
}
}  // namespace

int ProcessStatics::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return static_cast<int>(Resets().size());
}

void ProcessStatics::ResetAll() {
    for (auto& reset : Resets())
        if (reset) Detail::Lifecycle::Call(reset);
}

}  // namespace Engine
