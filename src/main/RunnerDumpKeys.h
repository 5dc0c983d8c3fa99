#pragma once
// The runner's own dump keys, registered in the order a dump prints them. Keys that need the app
// (activeNow, register, ad, banner, progress, sound.on/level) start as placeholders here so the
// order stays fixed; the teams' hooks add their values under the same names.
namespace Vantor::Host {

void RegisterBuiltInDumpKeys();

}  // namespace Vantor::Host
