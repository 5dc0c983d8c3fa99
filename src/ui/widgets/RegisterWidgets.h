#pragma once
// Registers the layout utility components with the ComponentRegistry (idempotent).
void RegisterWidgetComponents();
