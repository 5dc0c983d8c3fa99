#include "ui/widgets/OverlappableItem.h"

#include "engine/ui/BoxCollider.h"
#include "engine/ui/RectTransform.h"

OverlappableItem::OverlappableItem(Engine::Physics::BoxCollider* coll)
    : itemTrans(coll ? coll->GetComponent<Engine::UI::RectTransform>() : nullptr),
      itemCollider(coll) {}
