#pragma once
// LayoutElement: overrides the sizes a layout group sees for this object (-1 = not overridden).
#include "engine/Component.h"
#include "engine/Fields.h"

namespace Engine::UI {

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::UI
