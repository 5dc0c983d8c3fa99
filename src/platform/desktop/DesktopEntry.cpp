#include "platform/desktop/DesktopEntry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/desktop/AppFolders.h"
#include "platform/desktop/Process.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
std::string Trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

}  // namespace

std::vector<std::string> ApplicationDirs() {
    std::vector<std::string> dirs;
    if (auto dataHome = XdgBaseDirectory("XDG_DATA_HOME", ".local/share"))
        dirs.push_back(*dataHome + "/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty()) dirs.push_back(dir + "/applications");
    return dirs;
}

std::optional<DesktopEntry> LoadDesktopEntry(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    DesktopEntry entry;
    entry.path = path;
    entry.id = fs::path(path).filename().string();
    std::string line;
    bool inMain = false;
    bool sawMain = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inMain = line == "[Desktop Entry]";
            sawMain = sawMain || inMain;
            continue;
        }
        if (!inMain) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (key == "Name")
            entry.name = value;
        else if (key == "Exec")
            entry.exec = value;
        else if (key == "X-Package")
            entry.package = value;
        else if (key == "Hidden")
            entry.hidden = value == "true";
    }
    if (!sawMain) return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> FindDesktopEntry(const std::string& id) {
    if (id.empty() || id.find("..") != std::string::npos || id.find('/') != std::string::npos)
        return std::nullopt;
    for (const auto& dir : ApplicationDirs()) {
        // "vendor-app.desktop" may also live as "vendor/app.desktop".
        std::vector<std::string> candidates{dir + "/" + id};
        std::string nested = id;
        for (size_t i = 0; i < nested.size(); ++i) {
            if (nested[i] != '-') continue;
            std::string alt = nested;
            alt[i] = '/';
            candidates.push_back(dir + "/" + alt);
        }
        for (const auto& c : candidates) {
            std::error_code ec;
            if (!fs::is_regular_file(c, ec)) continue;
            auto entry = LoadDesktopEntry(c);
            if (entry) {
                entry->id = id;
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::vector<DesktopEntry> AllDesktopEntries() {
    std::vector<DesktopEntry> out;
    std::set<std::string> seen;
    for (const auto& dir : ApplicationDirs()) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".desktop") continue;
            std::string id = fs::relative(it->path(), dir, ec).string();
            for (char& ch : id)
                if (ch == '/') ch = '-';
            if (!seen.insert(id).second) continue;
            if (auto entry = LoadDesktopEntry(it->path().string())) {
                entry->id = id;
                out.push_back(std::move(*entry));
            }
        }
    }
    return out;
}

std::vector<std::string> ExpandExec(const std::string& exec, const std::string& file) {
    // Split into arguments, undoing double quotes and their backslash escapes.
    std::vector<std::string> raw;
    std::string current;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == '"') {
            quoted = true;
            inArg = true;
        } else if (c == ' ' || c == '\t') {
            if (inArg) raw.push_back(current);
            current.clear();
            inArg = false;
        } else {
            if (c == '\\' && i + 1 < exec.size()) c = exec[++i];
            current += c;
            inArg = true;
        }
    }
    if (inArg) raw.push_back(current);

    std::vector<std::string> args;
    bool usedFile = false;
    for (const auto& arg : raw) {
        if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
            if (!file.empty()) args.push_back(file);
            usedFile = true;
            continue;
        }
        std::string out;
        bool drop = false;
        for (size_t i = 0; i < arg.size(); ++i) {
            if (arg[i] != '%' || i + 1 >= arg.size()) {
                out += arg[i];
                continue;
            }
            char code = arg[++i];
            if (code == '%')
                out += '%';
            else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                out += file;
                usedFile = true;
            } else if (code == 'i' || code == 'c' || code == 'k') {
                drop = out.empty() && i + 1 == arg.size();
            }
        }
        if (!drop && !(out.empty() && !arg.empty())) args.push_back(out);
    }
    if (!usedFile && !file.empty()) args.push_back(file);
    return args;
}

std::optional<DesktopEntry> DefaultHandlerFor(const std::string& mimeType) {
    auto out = RunCapture({"xdg-mime", "query", "default", mimeType});
    if (!out) return std::nullopt;
    std::string id = Trim(*out);
    // Several ids may come back separated by ';': the first one that exists wins.
    std::stringstream ids(id);
    std::string one;
    while (std::getline(ids, one, ';')) {
        one = Trim(one);
        if (one.empty()) continue;
        if (auto entry = FindDesktopEntry(one); entry && !entry->hidden && !entry->exec.empty())
            return entry;
    }
    return std::nullopt;
}

}  // namespace Platform::Desktop
