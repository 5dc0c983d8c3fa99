#include "engine/ui/BoxCollider.h"

namespace Engine::Physics {

void BoxCollider::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("size", size);
    v.Field("offset", offset);
}

}  // namespace Engine::Physics
