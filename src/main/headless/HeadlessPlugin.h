#pragma once
// The installer plugin of headless runs: saves within the call and answers at the next frame
// (repeatable runs, see HeadlessContentOpener), starts no app, and lets the runner script the
// answer to "ApplyMod" (`plugin success` / `plugin error TEXT` / `plugin silent`) and whether
// the game counts as installed (`game installed` / `game missing`).
#include <optional>
#include <string>

#include "platform/desktop/PluginMinecraft.h"

namespace Vantor::Host {

class HeadlessPlugin : public Platform::Desktop::PluginMinecraft {
public:
    enum class ApplyMode { Save, Succeed, Fail, Silent };

    using PluginMinecraft::PluginMinecraft;

    void SetApplyMode(ApplyMode mode, std::string errorText = "");
    // nullopt: look for the game as the desktop plugin does.
    void SetGameInstalledOverride(std::optional<bool> installed) { gameOverride = installed; }

protected:
    void ApplyMod(const std::string& path, const std::string& saveName) override;
    bool IsGameInstalled() override;
    bool StartApp(const std::vector<std::string>&, std::string*) override { return true; }
    void RunWork(std::function<void()> work) override { work(); }

private:
    ApplyMode applyMode = ApplyMode::Save;
    std::string errorText;
    std::optional<bool> gameOverride;
};

}  // namespace Vantor::Host
