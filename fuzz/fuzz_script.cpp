// Scenario scripts: whatever parses must also be something the runner can execute, so every
// number it accepted converts the way the runner converts it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "main/RunnerHooks.h"
#include "main/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Fuzz::SilenceLog();
        RegisterAllRunnerHooks();
        return true;
    }();
    (void)ready;
    std::string source(reinterpret_cast<const char*>(data), size);
    auto parsed = Vantor::Host::ParseScript(
        source,
        [](const std::string& name,
           const std::vector<std::string>& args) -> std::optional<std::string> {
            const RunnerCommand* command = RunnerHooks::FindCommand(name);
            if (!command) return std::nullopt;
            return command->validate ? command->validate(args) : std::string();
        });
    for (const Vantor::Host::ScriptLine& line : parsed.script.lines) {
        const auto& a = line.args;
        if (line.command == "frames") (void)std::stoi(a.at(0));
        if (line.command == "swipe") (void)std::stoi(a.at(1));
        if (line.command == "wait") (void)Vantor::Host::ScriptFloat(a.at(0));
        if (line.command == "scroll") {
            (void)Vantor::Host::ScriptFloat(a.at(1));
            (void)Vantor::Host::ScriptFloat(a.at(2));
        }
        if (line.command == "expect" && !line.keyPath) __builtin_trap();
    }
    return 0;
}
