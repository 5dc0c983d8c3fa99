#pragma once
// Puts an add-on into the game. With the game's data folder found (GameLocator), the packs are
// installed into it directly (PackInstaller); that is the only way that knows the packs
// arrived. Without one, the file is handed to a program: the one registered for the add-on
// types first, then the launcher, then its Flatpak, started without a shell with the file as one
// argument; that counts as done once the program started and did not end with a failure status
// within HandOffGrace (the next program is tried then).
//
// The work runs off the main loop (RunWork); the result comes back on the main thread. At
// construction the temporary folders of interrupted installs are swept from every game folder.
// It also tells what of an add-on is in the game folder, and removes it (IGamePacks).
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/IContentOpener.h"
#include "platform/IGamePacks.h"
#include "platform/desktop/WorkerThreads.h"

namespace Platform::Desktop {

struct GameSettings {
    std::string namedFolder;          // the user's game folder ("" = look for it)
    bool turnOnResourcePacks = true;  // add resource packs to the game's global list
};
using GameSettingsSource = std::function<GameSettings()>;

class DesktopContentOpener : public IContentOpener, public IGamePacks {
public:
    static constexpr std::chrono::milliseconds HandOffGrace{3000};

    explicit DesktopContentOpener(GameSettingsSource settings = {});
    ~DesktopContentOpener() override;

    void Open(const std::string& absolutePath, Done done) override;
    AddonInGame StateOf(const std::string& archivePath) override;
    void Remove(const std::string& archivePath, std::function<void(bool)> done) override;
    // Waits until every open started so far has finished (its report is then queued).
    void WaitForWork() { workers.WaitAll(); }

    GameSettings Settings() const;
    void SetHandOffGrace(std::chrono::milliseconds grace) { handOffGrace = grace; }
    // Serialises work on the game folder (installs, removals).
    std::mutex& GameFolderMutex() { return gameMutex; }

protected:
    // Runs `work` off the main loop; a variant may run it within the call.
    virtual void RunWork(std::function<void()> work);
    // The hand-off when no game folder exists.
    virtual ContentOpenResult HandOff(const std::string& file);
    virtual std::vector<std::vector<std::string>> HandOffCommands(const std::string& file);

private:
    ContentOpenResult InstallInto(const std::filesystem::path& folder, const std::string& file,
                                  const GameSettings& settings);

    GameSettingsSource settings;
    std::chrono::milliseconds handOffGrace = HandOffGrace;
    std::mutex gameMutex;
    WorkerThreads workers;
    // Results queued on the main thread check it, so none arrives after the opener is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Platform::Desktop
