#pragma once
// The scenario script: parsed whole before anything runs, so a typo on the last line costs no run.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Vantor::Host {

// A dot/bracket path into a dump: `sound.on`, `screens[0]`,
// `texts["UniversalMessage.messageText"]`.
class KeyPath {
public:
    using Step = std::variant<std::string, size_t>;
    static std::optional<KeyPath> Parse(const std::string& text);
    // Null when the path leads nowhere.
    const nlohmann::json* Find(const nlohmann::json& root) const;
    const std::vector<Step>& Steps() const { return steps; }

private:
    std::vector<Step> steps;
};

struct ScriptLine {
    int number = 0;       // 1-based line in the file
    std::string text;     // the line as written, without the comment
    std::string command;  // first word
    std::vector<std::string> args;
    // expect / expect-log
    std::optional<KeyPath> keyPath;
    nlohmann::json expected;
    std::string logLevel, logText;
    std::string typed;  // type
    bool extension = false;  // registered through RunnerHooks
};

struct Script {
    std::vector<ScriptLine> lines;
};

struct ScriptParseResult {
    Script script;
    std::string error;  // "line N: TEXT: why"; empty when the script is fine
};

// `extensionValidator(name, args)` returns nullopt when `name` is no registered command, "" when
// the line is fine, or the reason it is not.
using ExtensionValidator = std::function<std::optional<std::string>(
    const std::string& name, const std::vector<std::string>& args)>;

ScriptParseResult ParseScript(const std::string& source, const ExtensionValidator& extensions);

// A number word the parser accepted (finite, within float range) as the float the runner uses.
float ScriptFloat(const std::string& word);

// Commands that run frames: anything before the first of them configures the first start
// (`scene FILE` picks the scene file, and is only allowed there).
bool RunsFrames(const std::string& command);

// TARGET syntax: NAME, NAME.FIELD, NAME[k], NAME[k].FIELD, ModList.item[k]
bool IsTargetSyntax(const std::string& target);

}  // namespace Vantor::Host
