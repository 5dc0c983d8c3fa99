#pragma once
// Graphic: something drawn in its RectTransform's rect (base of Image and Text). A graphic with
// raycastTarget receives pointer hits; hits go to the topmost one (drawn last).
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"

namespace Engine::UI {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    RectTransform* GetRectTransform() const;
};

}  // namespace Engine::UI
