#pragma once

namespace Vantor {
// Registers the install, result, saving, loading, consent and age selector component types.
void RegisterInstallComponents();
}  // namespace Vantor
