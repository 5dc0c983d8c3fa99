#include "ui/widgets/ImageAutoFit.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(ImageAutoFit);

using Engine::UI::Axis;

void ImageAutoFit::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("neededWidth", neededWidth);
    v.Field("neededHeight", neededHeight);
    v.Field("onEnable", onEnable);
}

void ImageAutoFit::OnCreate() {
    rectTransform = GetComponent<Engine::UI::RectTransform>();
    image = GetComponent<Engine::UI::Image>();
    parent = rectTransform ? rectTransform->ParentRect() : nullptr;
}

void ImageAutoFit::OnEnable() {
    if (onEnable) SetAutoSize();
}

void ImageAutoFit::SetAutoSize() {
    const Engine::UI::Sprite* sprite = image ? image->GetSprite() : nullptr;
    if (!rectTransform || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) {
        Engine::Log::Debug("ImageAutoFit: nothing to fit on '" + Object().Name() + "'");
        return;
    }
    float r = sprite->rect.height / sprite->rect.width;
    float c = neededHeight / r;
    float width = neededWidth, height = neededHeight;
    if (c > neededWidth)
        height = r * neededWidth;
    else
        width = c;
    rectTransform->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
    rectTransform->SetSizeWithCurrentAnchors(Axis::Vertical, height);
    if (parent) {
        parent->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
        parent->SetSizeWithCurrentAnchors(Axis::Vertical, height);
    }
}
