/*
 * Passes each edit of the global resource pack list to the shared pack list functions and turns
 * their PackListEdit into a GlobalListChange.
 */
#include "game/GlobalPackList.h"

namespace fs = std::filesystem;

namespace Game {

namespace {
GlobalListChange ChangeOf(const PackListEdit& edit) {
    // Filled by position as ok, changed, error; swapping the two flags in GlobalListChange would
    // compile and mix them up.
    return {edit.Ok(), edit.Changed(), edit.error};
}
}  // namespace

GlobalListChange AddToGlobalPackList(const fs::path& file,
                                     const std::vector<GlobalPackEntry>& packs) {
    return ChangeOf(AddToPackList(file, packs));
}

GlobalListChange ComposeGlobalPackListAdd(const fs::path& file,
                                          const std::vector<GlobalPackEntry>& packs,
                                          PackListComposed& composed) {
    return ChangeOf(ComposeAddToPackList(file, packs, composed));
}

GlobalListChange RemoveFromGlobalPackList(const fs::path& file,
                                          const std::vector<std::string>& uuids) {
    return ChangeOf(RemoveFromPackList(file, uuids));
}

}  // namespace Game
