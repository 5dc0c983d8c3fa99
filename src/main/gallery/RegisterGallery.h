#pragma once
// The gallery scene's own component types ("GalleryView", "GalleryLink").
void RegisterGalleryComponents();
