#pragma once
// The user's motion preference for the whole UI (one per process, reset with the runtime).
// Reduced motion: lists and pages move straight to where they go, with no slide, glide, ease or
// spring past an edge.
namespace Engine::UI::Motion {

bool Reduced();
void SetReduced(bool reduced);

}  // namespace Engine::UI::Motion
