#include "main/headless/HeadlessPlugin.h"

#include <filesystem>

namespace Vantor::Host {

void HeadlessPlugin::SetApplyMode(ApplyMode mode, std::string text) {
    applyMode = mode;
    errorText = std::move(text);
}

void HeadlessPlugin::ApplyMod(const std::string& path, const std::string& saveName) {
    switch (applyMode) {
        case ApplyMode::Save:
            PluginMinecraft::ApplyMod(path, saveName);
            break;
        case ApplyMode::Succeed:
            // A scripted success names the file as asked.
            savedFileName = saveName.empty() ? std::filesystem::path(path).filename().string()
                                             : saveName;
            Report(true, "");
            break;
        case ApplyMode::Fail:
            Report(false, errorText);
            break;
        case ApplyMode::Silent:
            break;
    }
}

bool HeadlessPlugin::IsGameInstalled() {
    return gameOverride ? *gameOverride : PluginMinecraft::IsGameInstalled();
}

}  // namespace Vantor::Host
