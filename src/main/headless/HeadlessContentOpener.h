#pragma once
// The content opener of headless runs. With a game folder present it is the real installer.
// Without one, the hand-off starts only programs on PATH (the Flatpak form would reach the
// system-wide app), and the runner can say a game is there that takes the hand-off
// (`game installed`), so no program is needed.
//
// Headless runs go as fast as the CPU allows: work on its own thread would answer after a
// different number of frames on every run, so here it runs within the call and the answer
// comes at the next frame, the same each time.
#include <optional>

#include "platform/desktop/DesktopContentOpener.h"

namespace Vantor::Host {

class HeadlessContentOpener : public Platform::Desktop::DesktopContentOpener {
public:
    using DesktopContentOpener::DesktopContentOpener;

    // true: a simulated game takes every hand-off; nullopt or false: look for programs.
    void SetGameInstalledOverride(std::optional<bool> installed) { gameOverride = installed; }

protected:
    void RunWork(std::function<void()> work) override { work(); }
    void WantWorlds() override {
        DesktopContentOpener::WantWorlds();
        WaitForWorlds();
    }
    Platform::ContentOpenResult HandOff(const std::string& file) override;
    std::vector<std::vector<std::string>> HandOffCommands(const std::string& file) override;

private:
    std::optional<bool> gameOverride;
};

}  // namespace Vantor::Host
