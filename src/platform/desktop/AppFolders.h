#pragma once
// Where the app keeps its files on Linux. By default each kind goes to its XDG base folder:
// preferences to $XDG_CONFIG_HOME/vantor-addons, the add-on cache to
// $XDG_CACHE_HOME/vantor-addons, the log to $XDG_STATE_HOME/vantor-addons. An explicit data
// folder (--data-dir) holds all three, as tests and portable set-ups want.
//
// Earlier versions kept everything in $XDG_DATA_HOME/vantor-addons; MigrateLegacyFiles moves
// what it finds there on the first start with the new layout.
#include <optional>
#include <string>
#include <vector>

namespace Platform::Desktop {

struct AppFolders {
    std::string config;  // prefs.json
    std::string cache;   // addons/ (the app's persistent data path)
    std::string state;   // the log
    std::string legacy;  // the old single folder to migrate from; empty = nothing to migrate
};

// The user's home: $HOME when it is set and not empty, else the passwd entry's home folder.
std::optional<std::string> HomeDirectory();

// $variable when it holds an absolute path (relative ones are ignored, as XDG asks), else
// home/underHome. Nullopt when that default is needed and there is no home folder.
std::optional<std::string> XdgBaseDirectory(const char* variable, const char* underHome);

// The folders of one start; a non-empty `dataDir` puts everything in it. Fails, with a message
// for the user in `error`, only when a default is needed and there is no home folder: the app
// then refuses to start rather than scatter files relative to the working directory.
std::optional<AppFolders> ResolveAppFolders(const std::string& dataDir, std::string& error);

// Moves the preferences, the add-on cache and the log out of `folders.legacy` into their new
// folders when the new place has none yet. A move that fails leaves the file where it was and
// points that folder back at the legacy one, so the old file stays in use and nothing is lost.
// `notes` gets a line for each move and each failure (the log is not open yet when this runs);
// `failed` tells which lines are failures.
struct MigrationNote {
    std::string text;
    bool failed = false;
};
AppFolders MigrateLegacyFiles(const AppFolders& folders, std::vector<MigrationNote>& notes);

}  // namespace Platform::Desktop
