#pragma once
// Command-line options of the program, shared by the window and the headless runner.
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Vantor::Host {

struct Options {
    bool headless = false;
    std::string script;        // file, or "-" for standard input; empty = no script
    std::string dataDir;       // one folder for everything; empty = the XDG folders
    std::string assetsDir;     // packaged files folder
    std::string downloadsDir;  // where the installer plugin saves files; empty = platform default
    std::string logFile;
    std::string gameDataDir;  // the game's folder to install into; empty = stored setting or found
    std::string sceneFile;    // empty = the assets' main scene (or the gallery)
    float scale = 0.5f;       // headless screen = 1080x1920 x scale; the window's too when given
    bool scaleGiven = false;  // else the window fits the display (or takes its remembered size)
    // Pixels of the 1080x1920 x scale screen, y up from the bottom; none = whole screen. A window
    // of another size scales it.
    std::optional<Engine::Rect> safeArea;
    std::vector<std::string> openFiles;  // files (or file URIs) to show on the preview page
    std::string catalogueUrl;                // the remote catalogue's entry file; empty = none
    std::vector<std::string> catalogueKeys;  // public key files trusted beside the shipped ones
    bool catalogueAllowHttp = false;

    int ScreenWidth() const;
    int ScreenHeight() const;
};

struct OptionsResult {
    Options options;
    std::string error;  // non-empty: bad command line
    bool showHelp = false;
    bool showVersion = false;
};

// Parses argv[1..]. The default assets folder is the source tree's, else the installed one.
OptionsResult ParseOptions(const std::vector<std::string>& args);
std::string UsageLine();    // one line, printed after a command-line mistake
std::string UsageText();    // --help: the usage line and one line per option
std::string VersionText();  // --version

// The scene file to load: the explicit one, else the assets' scene/main.json.
std::string ResolveSceneFile(const Options& options);

}  // namespace Vantor::Host
