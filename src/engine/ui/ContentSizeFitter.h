#pragma once
// ContentSizeFitter: sizes its own rect to its preferred size (from a layout group's children or
// a text's wrapped height) on the axes set to PreferredSize. Recomputes at once when it becomes
// active, and in every layout pass after a change.
#include "engine/Component.h"
#include "engine/Fields.h"

namespace Engine::UI {

class ContentSizeFitter : public Component {
public:
    enum FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = Unconstrained;
    FitMode verticalFit = Unconstrained;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    FitMode Fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
};

}  // namespace Engine::UI
