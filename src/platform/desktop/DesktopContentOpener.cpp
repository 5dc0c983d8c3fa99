#include "platform/desktop/DesktopContentOpener.h"

#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "platform/desktop/GameLocator.h"
#include "platform/desktop/Process.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

DesktopContentOpener::DesktopContentOpener(Records& records_, bool headless_)
    : records(records_), headless(headless_) {}

bool DesktopContentOpener::Open(const std::string& absolutePath) {
    records.opened.push_back(absolutePath);
    std::error_code ec;
    if (!fs::path(absolutePath).is_absolute() || !fs::is_regular_file(absolutePath, ec)) {
        Engine::Log::Error("Cannot open " + absolutePath + ": no such file");
        return false;
    }
    auto commands = GameLocator::OpenCommands(absolutePath, !headless);
    if (commands.empty()) {
        Engine::Log::Error("No program to open " + absolutePath + " with: the game's launcher (" +
                           GameLocator::Launcher +
                           ") was not found and no program is registered "
                           "for " +
                           GameLocator::MimeTypeFor(absolutePath));
        return false;
    }
    for (const auto& argv : commands) {
        std::string error;
        if (Spawn(argv, &error)) {
            Engine::Log::Debug("Opened " + absolutePath + " with " + argv[0]);
            return true;
        }
        Engine::Log::Warning("Cannot start " + argv[0] + ": " + error);
    }
    Engine::Log::Error("Cannot open " + absolutePath + ": no program could be started");
    return false;
}

}  // namespace Platform::Desktop
