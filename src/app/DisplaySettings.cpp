#include "app/DisplaySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Motion.h"
#include "engine/ui/Text.h"
#include "platform/IPreferences.h"

namespace Vantor::DisplaySettings {

namespace {
constexpr const char* kTextSizeKey = "textSize";
constexpr const char* kReducedMotionKey = "reducedMotion";
}  // namespace

int TextSizeStep(Platform::IPreferences& prefs) {
    float stored = prefs.GetFloat(kTextSizeKey, 0);
    if (!std::isfinite(stored)) return 0;  // a damaged value reads as the default
    return std::clamp(int(std::lround(stored)), 0, kTextSizeSteps - 1);
}

void SetTextSizeStep(Platform::IPreferences& prefs, int step) {
    step = std::clamp(step, 0, kTextSizeSteps - 1);
    prefs.SetFloat(kTextSizeKey, float(step));
    prefs.Save();
    Engine::UI::Text::SetSizeFactor(kTextSizeFactors[step]);
}

bool ReducedMotion(Platform::IPreferences& prefs) {
    return prefs.GetFloat(kReducedMotionKey, 0) == 1;
}

void SetReducedMotion(Platform::IPreferences& prefs, bool reduced) {
    prefs.SetFloat(kReducedMotionKey, reduced ? 1.f : 0.f);
    prefs.Save();
    Engine::UI::Motion::SetReduced(reduced);
}

void Apply(Platform::IPreferences& prefs) {
    Engine::UI::Text::SetSizeFactor(kTextSizeFactors[TextSizeStep(prefs)]);
    Engine::UI::Motion::SetReduced(ReducedMotion(prefs));
}

}  // namespace Vantor::DisplaySettings
