/*
 * Turns the command line into an Options value and produces the usage, help and version texts. One
 * table drives both the help listing and the test for known names, while a chain of branches in
 * ParseOptions stores each value. Parsing ends at the first mistake and reports it in the result's
 * error text; the safe area is checked against the screen only after the whole line is read.
 * ResolveSceneFile works later on the finished options.
 */
#include "main/Options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace Vantor::Host {

namespace {
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

// The assets installed beside the program (bin/../share/vantor-addons/assets), else the source
// tree's when it runs from the build folder, else bin/assets.
std::string DefaultAssetsDir() {
    // The error_code overloads keep a failed lookup from throwing. If the link to the running
    // program cannot be read, bin stays empty and the steps that depend on it are skipped, which
    // can leave the plain "assets" of the current folder.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path bin = ec ? fs::path() : exe.parent_path();
#ifdef VANTOR_ASSETS_FROM_BIN
    if (!bin.empty()) {
        fs::path installed = (bin / VANTOR_ASSETS_FROM_BIN).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed.string();
    }
#endif
#ifdef VANTOR_SOURCE_ASSETS
    if (fs::is_directory(VANTOR_SOURCE_ASSETS, ec)) return VANTOR_SOURCE_ASSETS;
#endif
    if (!bin.empty() && fs::is_directory(bin / "assets", ec)) return (bin / "assets").string();
    return "assets";
}

// Accepts text only if the whole of it is one finite number: "0.5x" stops after 3 of 4 characters
// and is refused, as are "nan" and "inf". stof throws on empty, non-numeric or out-of-range text,
// which the catch turns into false. The output is written only on success.
bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        float v = std::stof(text, &used);
        if (used != text.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

bool ParseSafeArea(const std::string& text, Engine::Rect& out) {
    float v[4];
    std::stringstream in(text);
    std::string part;
    int n = 0;
    while (std::getline(in, part, ',')) {
        // The count is tested first, so a fifth number is refused before it could be stored past
        // the end of v.
        if (n == 4 || !ParseFloat(part, v[n])) return false;
        ++n;
    }
    // Zero sizes pass here; ParseOptions refuses them later, with a message that names the screen
    // size.
    if (n != 4 || v[2] < 0 || v[3] < 0) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
}  // namespace

// Scale 0.5 gives 540 by 960. A tiny scale such as 0.0001 rounds to 0 pixels, so the result is
// held at 1 or more.
int Options::ScreenWidth() const {
    return std::max(1, int(std::lround(kReferenceWidth * scale)));
}
int Options::ScreenHeight() const {
    return std::max(1, int(std::lround(kReferenceHeight * scale)));
}

namespace {
// Every option, in the order --help lists them. `value` names the argument (empty: a flag).
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help;
};
// A new option needs an entry here and a branch in ParseOptions: without the entry it is refused
// as unknown before the branches are reached.
constexpr OptionSpec kOptions[] = {
    {"--headless", "", "run without a window, driven by --script"},
    {"--script", "FILE|-", "scenario script for --headless (- reads standard input)"},
    {"--data-dir", "DIR",
     "keep preferences, add-on cache and log in DIR (default: the XDG folders)"},
    {"--assets", "DIR", "packaged files folder (default: the installed assets)"},
    {"--downloads", "DIR", "where manual installs are saved (default: the XDG download folder)"},
    {"--game-data", "DIR",
     "the game's folder to install into (default: the one chosen in the app, else the most "
     "recently played)"},
    {"--log", "FILE", "log file (default: $XDG_STATE_HOME/vantor-addons/vantor-addons.log)"},
    {"--scene", "FILE", "scene file to load instead of the app's"},
    {"--scale", "S",
     "window size as a fraction of 1080x1920, in (0, 4], fitted to the display (default: fit "
     "the display; headless 0.5)"},
    {"--safe-area", "X,Y,W,H",
     "safe area in pixels of the --scale screen, y up from the bottom; it scales with the window"},
    {"--catalogue", "URL", "the remote catalogue's entry.json (https; http only on this machine)"},
    {"--catalogue-key", "FILE", "also trust this minisign public key for the catalogue"},
    {"--catalogue-allow-http", "", "let --catalogue use plain http to other machines"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

// Only what --help lists is accepted, so an option cannot be added without its line.
bool Listed(const std::string& arg) {
    for (const OptionSpec& o : kOptions)
        if (arg == o.name) return true;
    // The short form has no table entry, so the help text does not list it.
    return arg == "-h";
}
}  // namespace

std::string UsageLine() {
    return "usage: vantor-addons [--headless --script FILE|-] [OPTION...] [FILE...]\n"
           "       vantor-addons install [--game-data DIR] [--world ID|NAME]... FILE...\n"
           "       vantor-addons list [--game-data DIR] [--json]\n"
           "       vantor-addons remove [--game-data DIR] UUID...\n"
           "       vantor-addons enable|disable [--game-data DIR] UUID (--world ID|NAME | --global)\n";
}

std::string UsageText() {
    std::string text = UsageLine() +
                       "\nA catalogue of add-ons for a block-building game, in a phone-shaped "
                       "window.\n\nOptions:\n";
    for (const OptionSpec& o : kOptions) {
        std::string left = std::string("  ") + o.name + (*o.value ? " " : "") + o.value;
        // Pads the left column to 24 characters, or to two spaces past a longer name. "  --script
        // FILE|-" has 17 characters and grows to 24, while "  --catalogue-allow-http" already
        // fills 24 and becomes 26.
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        text += left + o.help + "\n";
    }
    text +=
        "\nScript commands (one a line; docs/scenario-runner.md has them all): frames N, wait S,\n"
        "sleep S, tap TARGET, type TEXT (into the text field that takes the keyboard), key NAME\n"
        "(back, tab, shift-tab, enter, escape, backspace, delete, left, right, home, end,\n"
        "select-all), swipe TARGET N, scroll TARGET X Y, shot FILE, dump, expect KEYPATH JSON.\n";
    return text;
}

std::string VersionText() {
    return std::string("vantor-addons ") + VANTOR_VERSION + "\n";
}

// Given twice, an option that takes a value keeps the last one, except --catalogue-key, which
// collects them. Help and version only set flags, so a mistake later on the line is still reported
// and the caller has to look at both.
OptionsResult ParseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    o.assetsDir = DefaultAssetsDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Anything that is not an option is a file to open (the desktop entry passes %U).
        if (!a.empty() && a[0] != '-') {
            o.openFiles.push_back(a);
            continue;
        }
        if (!Listed(a)) {
            result.error = "unknown option \"" + a + "\"";
            return result;
        }
        // Takes the next argument whatever it looks like, so "--script -" works and a value may
        // begin with a dash. Moving i forward keeps the loop from reading the value again as an
        // option or a file; the reference a still names the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            result.showHelp = true;
        } else if (a == "--version") {
            result.showVersion = true;
        } else if (a == "--script") {
            if (!value(o.script)) return result;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return result;
            // An empty dataDir stands for the XDG folders, so an empty value, say from an unset
            // shell variable, would silently pick those instead of the folder asked for.
            if (o.dataDir.empty()) {
                result.error = "--data-dir: expected a folder, got an empty value";
                return result;
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return result;
        } else if (a == "--downloads") {
            if (!value(o.downloadsDir)) return result;
        } else if (a == "--game-data") {
            if (!value(o.gameDataDir)) return result;
        } else if (a == "--log") {
            if (!value(o.logFile)) return result;
        } else if (a == "--catalogue") {
            if (!value(o.catalogueUrl)) return result;
        } else if (a == "--catalogue-key") {
            if (!value(text)) return result;
            o.catalogueKeys.push_back(text);
        } else if (a == "--catalogue-allow-http") {
            o.catalogueAllowHttp = true;
        } else if (a == "--scene") {
            if (!value(o.sceneFile)) return result;
        } else if (a == "--scale") {
            if (!value(text)) return result;
            if (!ParseFloat(text, o.scale) || o.scale <= 0 || o.scale > 4) {
                result.error = "--scale: expected a number in (0, 4], got \"" + text + "\"";
                return result;
            }
            // Lets a later reader tell an explicit 0.5 from the default of the same value.
            o.scaleGiven = true;
        } else if (a == "--safe-area") {
            if (!value(text)) return result;
            Engine::Rect r;
            if (!ParseSafeArea(text, r)) {
                result.error = "--safe-area: expected X,Y,W,H in pixels, got \"" + text + "\"";
                return result;
            }
            o.safeArea = r;
        } else {
            // Catches a name that was added to kOptions without a branch above.
            result.error = "unknown option \"" + a + "\"";
            return result;
        }
    }
    // A safe area reaching past the screen would lay widgets out where nobody sees them.
    if (o.safeArea) {
        const Engine::Rect& r = *o.safeArea;
        // Done after the loop because --scale may come after --safe-area. At the default scale the
        // screen is 540x960, so 0,40,540,900 fits with its top edge at 940, while 0,100,540,900
        // reaches 1000 and is refused.
        int w = o.ScreenWidth(), h = o.ScreenHeight();
        if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.XMax() > float(w) ||
            r.YMax() > float(h)) {
            std::ostringstream why;
            why << "--safe-area: " << r.x << "," << r.y << "," << r.width << "," << r.height
                << " does not lie inside the " << w << "x" << h
                << " screen (X,Y from its bottom-left corner, W,H above zero)";
            result.error = why.str();
        }
    }
    return result;
}

std::string ResolveSceneFile(const Options& options) {
    if (!options.sceneFile.empty()) return options.sceneFile;
    // No fallback: a missing app scene is a broken install, and loading it says so.
    return (fs::path(options.assetsDir) / "scene" / "main.json").string();
}

}  // namespace Vantor::Host
