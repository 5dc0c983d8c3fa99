#pragma once
// A box collider paired with the rect transform of its object.
namespace Engine::UI {
class RectTransform;
}
namespace Engine::Physics {
class BoxCollider;
}

struct OverlappableItem {
    Engine::UI::RectTransform* itemTrans = nullptr;  // null when the object has none
    Engine::Physics::BoxCollider* itemCollider = nullptr;

    explicit OverlappableItem(Engine::Physics::BoxCollider* coll);
};
