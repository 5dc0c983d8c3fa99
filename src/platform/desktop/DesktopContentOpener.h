#pragma once
// Puts an add-on into the game. With the game's data folder found (GameLocator), the packs are
// installed into it directly (PackInstaller); that is the only way that knows the packs
// arrived. Without one, the file is handed to a program: the one registered for the add-on
// types first, then the launcher, then its Flatpak, started without a shell with the file as one
// argument; that counts as done once the program started and did not end with a failure status
// within HandOffGrace (the next program is tried then).
//
// The work runs off the main loop (RunWork); the result comes back on the main thread. Every
// change to a game folder holds its lock (Game::GameLock), so another instance or the command
// line never loses an entry or removes our work. At construction the temporary folders of
// interrupted installs are swept from every game folder nobody is writing to.
// It also tells what of an add-on is in the game folder, and removes it (IGamePacks): from the
// game index (Game::GameIndex, read and kept current off the main loop) and each add-on's packs,
// read once off the main loop; the main thread never reads an archive or a manifest.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/GameFolderChoice.h"
#include "game/GameIndex.h"
#include "game/WorldPacks.h"
#include "platform/IContentOpener.h"
#include "platform/IGamePacks.h"
#include "platform/desktop/WorkerThreads.h"

namespace Platform::Desktop {

struct GameSettings {
    std::string namedFolder;          // the user's game folder ("" = look for it)
    bool namedOnCommandLine = false;  // --game-data: wins over the stored choice
    bool turnOnResourcePacks = true;  // add resource packs to the game's global list
};
using GameSettingsSource = std::function<GameSettings()>;

class DesktopContentOpener : public IContentOpener, public IGamePacks {
public:
    static constexpr std::chrono::milliseconds HandOffGrace{3000};

    // With an `indexCacheFolder`, the game index is kept there between runs.
    explicit DesktopContentOpener(GameSettingsSource settings = {},
                                  std::filesystem::path indexCacheFolder = {});
    ~DesktopContentOpener() override;

    void Open(const std::string& absolutePath, Done done) override;
    AddonInGame StateOf(const std::string& archivePath) override;
    AddonInGame StateOfPacks(const std::vector<CataloguePack>& packs) override;
    PackLookup InstalledPacks() override;
    AddonContents Contents(const std::string& archivePath) override;
    void Remove(const std::string& archivePath, std::function<void(bool)> done) override;
    std::optional<std::vector<WorldOfGame>> Worlds(const std::string& archivePath) override;
    void SetInWorld(const std::string& archivePath, const std::string& worldId, bool on,
                    std::function<void(WorldChange)> done) override;
    void FindGameFolders(std::function<void(GameFolderChoice)> done) override;
    void FollowGameFolder() override;
    // The in-your-game page's side (DesktopContentOpenerGame.cpp).
    std::shared_ptr<const GameContents> FolderContents() override;
    void SetGloballyOn(const std::string& uuid, bool on, std::function<void(GameChange)> done) override;
    void MoveInGlobalList(const std::string& uuid, bool up,
                          std::function<void(GameChange)> done) override;
    void RemovePack(const std::string& uuid, std::function<void(GameChange)> done) override;
    // Waits until every open started so far has finished (its report is then queued).
    void WaitForWork() { workers.WaitAll(); }

    GameSettings Settings() const;
    void SetHandOffGrace(std::chrono::milliseconds grace) { handOffGrace = grace; }
    // Serialises this opener's own work on the game folder (installs, removals); other processes
    // are kept out by the folder's lock.
    std::mutex& GameFolderMutex() { return gameMutex; }

    // The game folder in use and the others considered (their last play), as of the last pick.
    Game::GameFolderPick FolderPick();
    // What the game-folder page lists (reads the disk: off the main thread).
    GameFolderChoice ScanGameFolders(const GameSettings& current);
    // What is in the game folder in use; null until it has been read, and while there is none
    // (a chosen folder that is gone shows nothing of the one before).
    std::shared_ptr<const Game::GameSnapshot> Snapshot();
    // An add-on's packs, once read (off the main loop; asking starts the read).
    std::optional<std::vector<Game::GamePackRef>> AddonPacks(const std::string& archivePath);
    // Waits until the index has read what the last change of ours did (tests, command line).
    void WaitForIndex();

protected:
    // Runs `work` off the main loop; a variant may run it within the call.
    virtual void RunWork(std::function<void()> work);
    // The hand-off when no game folder exists.
    virtual ContentOpenResult HandOff(const std::string& file);
    virtual std::vector<std::vector<std::string>> HandOffCommands(const std::string& file);
    // The worlds are read from the first time a page shows them; a variant may wait for them.
    virtual void WantWorlds();
    // Until the index has read the worlds of the folder in use (or there is none to read).
    void WaitForWorlds();

private:
    ContentOpenResult InstallInto(const std::filesystem::path& folder, const std::string& file,
                                  const GameSettings& settings);
    // Picks the folder again when the named one changed (or `force`), and follows it.
    void Follow(bool force);
    void FollowNamed(const std::string& named, bool force);
    Game::GameFolderPick CurrentPick();  // as of the last pick, without picking
    void NoteMainThread();
    void IndexChanged();
    // Runs `change` on the game folder in use, off the main loop, holding this opener's mutex
    // and the folder's lock; `done` gets its outcome on the main thread once the index has read
    // what it wrote.
    using FolderChange =
        std::function<GameChange(const std::filesystem::path& folder, std::string& error)>;
    void ChangeGameFolder(std::string what, FolderChange change,
                          std::function<void(GameChange)> done);

    GameSettingsSource settings;
    std::chrono::milliseconds handOffGrace = HandOffGrace;
    std::mutex gameMutex;
    std::mutex stateMutex;  // guards the fields below
    std::string followedNamed;
    Game::GameFolderPick pick;
    std::map<std::string, std::optional<std::vector<Game::GamePackRef>>> addonPacks;  // nullopt: being read
    std::atomic<void*> dispatcher{nullptr};  // the main loop's, once seen
    std::shared_ptr<const GameContents> contents;  // of the snapshot it was made from
    Game::GameIndex index;
    WorkerThreads workers;
    // Results queued on the main thread check it, so none arrives after the opener is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Platform::Desktop
