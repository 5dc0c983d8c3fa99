#pragma once
// Registers every widget type of the toolkit with the ComponentRegistry (idempotent).
namespace Engine::UI {

void RegisterUiComponents();

}  // namespace Engine::UI
