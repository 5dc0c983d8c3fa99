#include "engine/ui/Spinner.h"

#include <cmath>

#include "engine/Runtime.h"
#include "engine/ui/Image.h"

namespace Engine::UI {

void Spinner::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("turnsPerSecond", turnsPerSecond);
}

void Spinner::OnCreate() {
    image = GetComponent<Image>();
}

void Spinner::OnFrame() {
    if (!image) return;
    Runtime& rt = Runtime::Current();
    image->rotation = float(std::fmod(rt.TimeExact() * double(turnsPerSecond), 1.0) * 360.0);
    rt.RequestFrame();
}

}  // namespace Engine::UI
