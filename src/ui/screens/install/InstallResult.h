#pragma once
// What the install result screen says.
#include "platform/IContentOpener.h"

namespace Vantor::UI::InstallScreen {

enum class InstallResult {
    Done,              // the scene's own "all done" texts (saved, or handed to the game)
    Installed,         // the packs are in the game
    InstalledTextures, // in the game, texture packs only: they are on in every world
    InstalledRestart,  // in the game, which runs: restart it to see them
    InstalledPacksOff,       // in the game; texture packs not turned on: the setting is off
    InstalledListUnusable,   // in the game; texture packs not turned on: the game's list is damaged
    NotInstalled,      // the automatic install failed, and may pass on a retry
    RefusedNotAddon,      // not installed, and never will be as it is: the reason named
    RefusedNoManifest,
    RefusedNeedsNewerGame,
    RefusedCompression,
    RefusedTooLarge,
    RefusedDiskFull,
    RefusedReadOnly,
    RefusedNoGameFolder,  // the chosen game folder does not exist: nothing went elsewhere
    NewerInstalled,    // not installed over a newer version
    NotSaved,          // the manual save failed
};

// An add-on that went in: packs left off say so before anything else ("turned on" is never
// claimed for them), then a running game, then texture-only advice.
InstallResult InstalledResult(const Platform::ContentOpenResult& result);

// A failed automatic install: the refusal's own result, or NotInstalled (try again).
InstallResult FailedResult(Platform::ContentOpenResult::Refusal refusal);

}  // namespace Vantor::UI::InstallScreen
