#include "main/gallery/RegisterGallery.h"

#include "engine/ComponentRegistry.h"
#include "main/gallery/GalleryLink.h"
#include "main/gallery/GalleryView.h"

void RegisterGalleryComponents() {
    auto& registry = Engine::ComponentRegistry::Instance();
    registry.Register<GalleryView>("GalleryView");
    registry.Register<GalleryLink>("GalleryLink");
}
