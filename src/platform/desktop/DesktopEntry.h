#pragma once
// Desktop entries (freedesktop .desktop files): how installed programs are found and started.
#include <optional>
#include <string>
#include <vector>

namespace Platform::Desktop {

struct DesktopEntry {
    std::string id;    // file name, e.g. "io.mrarm.mcpelauncher.desktop"
    std::string path;  // where it was found
    std::string name;
    std::string exec;     // the raw Exec line
    std::string package;  // X-Package, when the entry names one
    bool hidden = false;  // Hidden=true or NoDisplay... only Hidden counts as not installed
};

// $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications, in precedence order.
std::vector<std::string> ApplicationDirs();

std::optional<DesktopEntry> LoadDesktopEntry(const std::string& path);
// The first entry with that desktop-file id in precedence order.
std::optional<DesktopEntry> FindDesktopEntry(const std::string& id);
// Every entry, a shadowed id only once (the one that takes precedence).
std::vector<DesktopEntry> AllDesktopEntries();

// The Exec line as arguments: quoting undone, %f %F %u %U replaced by `file` as ONE argument
// (appended when the line has no such code and `file` is not empty), other field codes dropped.
std::vector<std::string> ExpandExec(const std::string& exec, const std::string& file);

// The desktop entry registered as default for a MIME type (`xdg-mime query default TYPE`).
std::optional<DesktopEntry> DefaultHandlerFor(const std::string& mimeType);

}  // namespace Platform::Desktop
