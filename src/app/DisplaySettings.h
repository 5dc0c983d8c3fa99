#pragma once
// The user's display choices, kept in the preferences and applied to the whole UI: the text size
// (three steps) and reduced motion. The app applies them at start; the settings screen changes
// them, at once.
namespace Platform {
class IPreferences;
}

namespace Vantor::DisplaySettings {

constexpr int kTextSizeSteps = 3;
// The text size factor of each step: as designed, larger, largest.
constexpr float kTextSizeFactors[kTextSizeSteps] = {1.0f, 1.2f, 1.35f};

int TextSizeStep(Platform::IPreferences& prefs);  // 0 .. kTextSizeSteps - 1
void SetTextSizeStep(Platform::IPreferences& prefs, int step);
bool ReducedMotion(Platform::IPreferences& prefs);
void SetReducedMotion(Platform::IPreferences& prefs, bool reduced);
// Puts the stored choices into effect.
void Apply(Platform::IPreferences& prefs);

}  // namespace Vantor::DisplaySettings
