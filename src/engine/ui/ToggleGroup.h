#pragma once
// ToggleGroup: keeps at most one of its toggles on. Toggles join it while they are active (in the
// order they join); with allowSwitchOff false, it switches the first toggle on when none is.
#include <vector>

#include "engine/Component.h"
#include "engine/Fields.h"

namespace Engine::UI {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnFirstFrame() override;

    // The first toggle that is on, in registration order; null when none.
    Toggle* GetFirstActiveToggle() const;
    bool AnyTogglesOn() const;
    bool AnyTogglesOnExcept(const Toggle* t) const;
    const std::vector<Toggle*>& Toggles() const { return toggles; }
    void SetAllTogglesOff(bool notify = true);

    // Used by Toggle.
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify);

private:
    void EnsureValidState();
    std::vector<Toggle*> toggles;
    bool started = false;
};

}  // namespace Engine::UI
