#pragma once
// LayoutGroup: arranges its active children (those without LayoutElement.ignoreLayout) in a row
// (HorizontalLayoutGroup) or a column (VerticalLayoutGroup) inside its rect minus padding.
// Children are placed from the top-left; childAlignment places the block when it is smaller than
// the rect. childControlWidth/Height: the group sets the children's sizes from their preferred
// sizes (else it only positions them); childForceExpand: the children share the spare space.
// Driven children get anchors at the parent's top-left on the driven axes.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/ui/TextAnchor.h"

namespace Engine::UI {

class LayoutGroup : public Component {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // 0 = children in a row, 1 = in a column.
    virtual int MainAxis() const = 0;
    bool ControlsSize(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool ForceExpand(int axis) const {
        return axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    }
    float PaddingStart(int axis) const { return axis == 0 ? paddingLeft : paddingTop; }
    float PaddingTotal(int axis) const {
        return axis == 0 ? paddingLeft + paddingRight : paddingTop + paddingBottom;
    }
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    int MainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    int MainAxis() const override { return 1; }
};

}  // namespace Engine::UI
