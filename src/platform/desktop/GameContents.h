#pragma once
// The game index's snapshot as the in-your-game page shows it: resource packs that are on in
// the global order (first = applied on top), then the others, each pack with the worlds using
// it and the packs that need it. Made once per snapshot, in time linear in its size.
#include "game/GameIndex.h"
#include "platform/IGamePacks.h"

namespace Platform::Desktop {

GameContents GameContentsOf(const Game::GameSnapshot& snapshot);

}  // namespace Platform::Desktop
