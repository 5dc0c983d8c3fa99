#pragma once
// What the install result screen says.
namespace Vantor::UI::InstallScreen {

enum class InstallResult {
    Done,              // the scene's own "all done" texts (saved, or handed to the game)
    Installed,         // the packs are in the game
    InstalledRestart,  // in the game, which runs: restart it to see them
    InstalledPacksOff,       // in the game; texture packs not turned on: the setting is off
    InstalledListUnusable,   // in the game; texture packs not turned on: the game's list is damaged
    NotInstalled,      // the automatic install failed
    NewerInstalled,    // not installed over a newer version
    NotSaved,          // the manual save failed
};

}  // namespace Vantor::UI::InstallScreen
