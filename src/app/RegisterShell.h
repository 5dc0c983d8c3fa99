#pragma once

namespace Vantor {
// Registers the shell's component types: the composition root, app core and sound, the page and
// screen framework, the window manager, the catalogue screens, menus and information screens.
void RegisterShellComponents();
}  // namespace Vantor
