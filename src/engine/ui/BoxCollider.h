#pragma once
// A box collider: only its size and offset (no physics simulation runs).
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"

namespace Engine::Physics {

class BoxCollider : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};

    void Fields(FieldVisitor& v) override;
};

}  // namespace Engine::Physics
