#pragma once
// What of an add-on is in the game, and taking it out again, where the platform can see the
// game's own folder (the desktop can; a phone's content opener cannot, and offers none).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace Platform {

enum class AddonInGame {
    Unknown,    // no game folder to look in, or the archive cannot be read
    Missing,    // not (all) in the game
    Installed,  // every pack of it, at its version or newer
    Older,      // a pack of it is there at an older version
};

// What an add-on file holds, read before anything is written (for the page that asks first).
struct AddonContents {
    struct Pack {
        std::string name, kind, version;  // kind: "resource", "behavior", "skin", "template"
        std::string minGameVersion;       // "" when the manifest names none
        std::string iconPng;              // pack_icon.png's bytes, "" when it has none
    };
    struct World {
        std::string name;
        std::string iconJpeg;  // world_icon.jpeg's bytes
    };
    bool readable = false;
    std::string error;  // why not, when not readable
    std::vector<Pack> packs;
    std::vector<World> worlds;
};

// A world of the game, and whether an add-on is on in it.
struct WorldOfGame {
    std::string id;          // its folder's name
    std::string name;        // levelname.txt, else the id
    int64_t lastPlayed = 0;  // seconds since 1970; 0 when not known
    bool on = false;         // every behaviour and resource pack of the add-on is in its lists
    std::string icon;        // world_icon.jpeg's path, "" when it has none
};

// A game folder (games/com.mojang) the player may install into.
struct GameFolderOfGame {
    std::string folder;
    std::string source;      // "native", "flatpak", "profile NAME", "chosen"
    int64_t lastPlayed = 0;  // seconds since 1970 (options.txt, worlds' db/); 0 when never played
    bool exists = true;      // false: the chosen folder is not there
    bool inUse = false;      // where installs go now
};

// The folders found and which is chosen ("" = automatic: the one played most recently).
struct GameFolderChoice {
    std::vector<GameFolderOfGame> folders;
    std::string chosen;
    bool commandLine = false;  // chosen by --game-data, which wins over the stored choice
    std::string error;         // the chosen folder does not exist
};

// How a change to the game folder went.
enum class GameChange {
    Done,
    Damaged,  // the list to change is damaged: nothing was written
    Failed,   // no game folder, the add-on or pack unreadable or gone, or a write failed
};
// A world's lists changed.
using WorldChange = GameChange;

// Everything in the game folder, as last read: for the page that shows and manages it.
struct GamePack {
    std::string uuid, name, version;
    std::string kind;                     // "resource", "behavior", "skin"
    std::string icon;                     // its pack_icon.png's path (it may not exist)
    int globalPlace = -1;                 // in the global list, 0 = applied on top; -1: not in it
    std::vector<std::string> worlds;      // names of the worlds whose lists name it
    std::vector<std::string> dependents;  // names of the installed packs that need it
};

struct GameWorld {
    std::string id, name;
    std::string icon;  // world_icon.jpeg's path, "" when it has none
    int64_t lastPlayed = 0;
    int packs = 0;         // entries in its two lists
    bool damaged = false;  // a list of it cannot be read
};

struct GameTemplate {
    std::string id, name, icon;
};

struct GameContents {
    std::string folder;
    std::vector<GamePack> packs;  // resource packs on (global order), the other resource packs,
                                  // behaviour packs, skin packs; each group by name
    std::vector<GameWorld> worlds;  // newest played first
    std::vector<GameTemplate> templates;
    bool globalListDamaged = false;
    uint64_t generation = 0;  // changes with every new reading of the folder
};

class IGamePacks {
public:
    virtual ~IGamePacks() = default;
    // From what is known of the game folder and the archive; main thread, reads no file. Unknown
    // while either is still being read; onChanged follows once it is.
    virtual AddonInGame StateOf(const std::string& archivePath) = 0;
    // The same for packs a catalogue names (uuid, version, kind "resources"/"data"/"skins"),
    // without the archive: Older when the game has one at a lower version. Main thread.
    struct CataloguePack {
        std::string uuid;
        std::array<int, 3> version{};
        std::string kind;
    };
    virtual AddonInGame StateOfPacks(const std::vector<CataloguePack>& packs) {
        (void)packs;
        return AddonInGame::Unknown;
    }
    // Whether a pack of that uuid (lower case) is in the game, asked many times over one state
    // of the game; empty when nothing is there. Main thread, reads no file.
    using PackLookup = std::function<bool(std::string_view uuid)>;
    virtual PackLookup InstalledPacks() { return {}; }
    // Removes exactly the archive's packs (folders and global entries) from the game. `done`
    // runs once, on the main thread, on a later frame, with whether everything went.
    virtual void Remove(const std::string& archivePath, std::function<void(bool removed)> done) = 0;
    // Reads the file's packs and worlds; nothing is written.
    virtual AddonContents Contents(const std::string& archivePath) {
        (void)archivePath;
        AddonContents none;
        none.error = "cannot read add-ons here";
        return none;
    }
    // The game's worlds, newest played first, with whether the add-on is on in each; main thread,
    // reads no file. Nullopt while they are being read (asking starts that; onChanged follows).
    virtual std::optional<std::vector<WorldOfGame>> Worlds(const std::string& archivePath) {
        (void)archivePath;
        return std::vector<WorldOfGame>{};
    }
    // Turns the add-on's packs (with the installed packs they depend on) on or off in the world.
    // `done` runs once, on the main thread, on a later frame.
    virtual void SetInWorld(const std::string& archivePath, const std::string& worldId, bool on,
                            std::function<void(WorldChange)> done) {
        (void)archivePath, (void)worldId, (void)on;
        if (done) done(WorldChange::Failed);
    }
    // Looks for the game folders off the main thread; `done` runs once, on the main thread, on a
    // later frame.
    virtual void FindGameFolders(std::function<void(GameFolderChoice)> done) {
        if (done) done({});
    }
    // The stored choice changed: the index follows the folder it names from now on.
    virtual void FollowGameFolder() {}
    // What is in the game folder; main thread, reads no file. Null while it is being read or
    // where no game folder can be seen.
    virtual std::shared_ptr<const GameContents> FolderContents() { return nullptr; }
    // Puts the resource pack into the global list (last, below the others) or takes it out.
    virtual void SetGloballyOn(const std::string& uuid, bool on, std::function<void(GameChange)> done) {
        (void)uuid, (void)on;
        if (done) done(GameChange::Failed);
    }
    // Moves the pack one place up (towards being applied on top) or down in the global list.
    virtual void MoveInGlobalList(const std::string& uuid, bool up,
                                  std::function<void(GameChange)> done) {
        (void)uuid, (void)up;
        if (done) done(GameChange::Failed);
    }
    // Removes the pack's folder and its entries in the global list and every world's lists;
    // Damaged: the folder went, but a damaged list was left as it is.
    virtual void RemovePack(const std::string& uuid, std::function<void(GameChange)> done) {
        (void)uuid;
        if (done) done(GameChange::Failed);
    }
    // Raised on the main thread when what StateOf answers may have changed (the game folder
    // changed, by us or behind our back, or an archive was read).
    Engine::Event<> onChanged;
};

}  // namespace Platform
