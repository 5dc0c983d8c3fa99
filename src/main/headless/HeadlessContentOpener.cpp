#include "main/headless/HeadlessContentOpener.h"

#include "platform/desktop/GameLocator.h"

namespace Vantor::Host {

Platform::ContentOpenResult HeadlessContentOpener::HandOff(const std::string& file) {
    if (gameOverride.value_or(false)) return {Platform::ContentOpenResult::Outcome::HandedOff, ""};
    return DesktopContentOpener::HandOff(file);
}

std::vector<std::vector<std::string>> HeadlessContentOpener::HandOffCommands(
    const std::string& file) {
    return Platform::Desktop::GameLocator::OpenCommands(file, false);
}

}  // namespace Vantor::Host
