#pragma once
// Finds the game as Linux players run it: the community launcher on PATH, its Flatpak, its data
// folder (games/com.mojang, where packs are installed), or a program registered for the add-on
// file types. Reads PATH, HOME, XDG_DATA_HOME and XDG_DATA_DIRS at each call, so tests point it
// at stand-ins.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/GameFolderChoice.h"
#include "platform/desktop/DesktopEntry.h"

namespace Platform::Desktop {

class GameLocator {
public:
    static constexpr const char* Launcher = "mcpelauncher-ui-qt";
    static constexpr const char* LauncherClient = "mcpelauncher-client";
    static constexpr const char* FlatpakApp = "io.mrarm.mcpelauncher";
    static constexpr const char* PackMime = "application/x-mcpack";
    static constexpr const char* AddonMime = "application/x-mcaddon";
    static constexpr const char* WorldMime = "application/x-mcworld";
    static constexpr const char* TemplateMime = "application/x-mctemplate";
    // This app's desktop entry (installed with it), never a handler to hand add-ons to.
    static constexpr const char* OwnDesktopEntry = "com.vantor.addons.desktop";

    static constexpr const char* ClientProcess = "mcpelauncher-client";

    static bool LauncherOnPath();
    static bool FlatpakInstalled();
    // Where the native launcher and its Flatpak keep the game's data folder.
    static std::vector<std::filesystem::path> StandardGameFolders();
    // The same with where each comes from: the native launcher's, the Flatpak's, then the data
    // folders of either launcher's profiles.
    static std::vector<Game::GameFolderPlace> StandardGamePlaces();
    // The folder to work in, with the places considered and their last play; an error when
    // `named` does not exist.
    static Game::GameFolderPick PickGameFolder(const std::string& named = "");
    // The game's data folders that exist: `named` (the user's choice: a games/com.mojang folder
    // or a launcher data folder holding one) first, then the native launcher's, then the
    // Flatpak's.
    static std::vector<std::filesystem::path> GameFolders(const std::string& named = "");
    // The folder to install into: the named one when it exists, else the most recently
    // modified of the others (the choice is logged when there were several).
    static std::optional<std::filesystem::path> FindGameFolder(const std::string& named = "");
    // The program registered as default for add-on files, if any.
    static std::optional<DesktopEntry> AddonHandler();
    static bool IsInstalled(const std::string& namedFolder = "");
    // Whether the game's client program runs now (it reads packs only when it starts).
    static bool ClientRunning();

    // How to start the game's launcher (the one on PATH, else its Flatpak); empty when neither
    // is there.
    static std::vector<std::string> LauncherCommand();
    // The MIME type we registered for an add-on file name, or "" for other files.
    static std::string MimeTypeFor(const std::string& path);
    // How to hand `file` to the game, best first: the registered handler for its type, the
    // launcher, the Flatpak launcher. Empty when nothing is there.
    static std::vector<std::vector<std::string>> OpenCommands(const std::string& file,
                                                              bool withFlatpak = true);
};

}  // namespace Platform::Desktop
