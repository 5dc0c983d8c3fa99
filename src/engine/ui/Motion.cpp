#include "engine/ui/Motion.h"

#include "engine/ProcessStatics.h"

namespace Engine::UI::Motion {

namespace {
bool reduced = false;
const int resetReduced = ProcessStatics::Register([] { reduced = false; });
}  // namespace

bool Reduced() {
    return reduced;
}

void SetReduced(bool r) {
    reduced = r;
}

}  // namespace Engine::UI::Motion
