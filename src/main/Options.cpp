#include "main/Options.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace Vantor::Host {

namespace {
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "vantor-addons").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "vantor-addons").string();
}

// The source tree's assets when built from it, else the folder installed beside the program
// (bin/../share/vantor-addons/assets or bin/assets).
std::string DefaultAssetsDir() {
#ifdef VANTOR_SOURCE_ASSETS
    if (fs::is_directory(VANTOR_SOURCE_ASSETS)) return VANTOR_SOURCE_ASSETS;
#endif
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path candidate :
             {exe.parent_path().parent_path() / "share" / "vantor-addons" / "assets",
              exe.parent_path() / "assets"})
            if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return "assets";
}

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
        if (n == 4 || !ParseFloat(part, v[n])) return false;
        ++n;
    }
    if (n != 4 || v[2] < 0 || v[3] < 0) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
}  // namespace

int Options::ScreenWidth() const {
    return std::max(1, int(std::lround(kReferenceWidth * scale)));
}
int Options::ScreenHeight() const {
    return std::max(1, int(std::lround(kReferenceHeight * scale)));
}

std::string UsageText() {
    return "usage: vantor-addons [--headless] [--script FILE|-] [--data-dir DIR] [--assets DIR]\n"
           "                     [--downloads DIR] [--log FILE] [--scene FILE] [--scale S]\n"
           "                     [--safe-area X,Y,W,H]\n";
}

OptionsResult ParseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    o.dataDir = DefaultDataDir();
    o.assetsDir = DefaultAssetsDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        } else if (a == "--script") {
            if (!value(o.script)) return result;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return result;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return result;
        } else if (a == "--downloads") {
            if (!value(o.downloadsDir)) return result;
        } else if (a == "--log") {
            if (!value(o.logFile)) return result;
        } else if (a == "--scene") {
            if (!value(o.sceneFile)) return result;
        } else if (a == "--scale") {
            if (!value(text)) return result;
            if (!ParseFloat(text, o.scale) || o.scale <= 0 || o.scale > 4) {
                result.error = "--scale: expected a number in (0, 4], got \"" + text + "\"";
                return result;
            }
        } else if (a == "--safe-area") {
            if (!value(text)) return result;
            Engine::Rect r;
            if (!ParseSafeArea(text, r)) {
                result.error = "--safe-area: expected X,Y,W,H in pixels, got \"" + text + "\"";
                return result;
            }
            o.safeArea = r;
        } else {
            result.error = "unknown option \"" + a + "\"";
            return result;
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
