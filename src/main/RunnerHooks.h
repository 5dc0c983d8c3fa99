#pragma once
// Extension points of the scenario runner. Each team registers its script commands, dump keys
// and target names from its own Register*RunnerHooks function (src/main/hooks/), which the host
// calls once at program start, before the script is parsed.
//
// Commands: `args` are the words after the command name, split on white space
// ("ad admob interstitial load fail No fill" -> name "ad", args {"admob", "interstitial", "load",
// "fail", "No", "fill"}). `validate` runs when the whole script is parsed, before anything runs:
// return "" when the line is fine, else a short reason (the runner exits 2 naming the line).
// `execute` runs on the main thread between frames.
//
// Dump keys: `fn` is called for every `dump`/`expect`. Registering a key that exists replaces it,
// except that two JSON objects are merged (later fields win): the runner's own "sound" key holds
// {"clicks"}, and the app adds {"on", "level"} under the same key.
//
// Target resolvers: asked, in registration order, before the generic rules (NAME and SCREEN.FIELD)
// for every tap/swipe/scroll target. Return true when the resolver owns the name (then `object`
// is the target, or null for "not found"); false lets the next resolver or the generic rules try.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {
class Runtime;
class GameObject;
}  // namespace Engine
namespace Platform {
struct Services;
}

struct RunnerContext {
    Engine::Runtime& runtime;
    Platform::Services& services;
    std::string scriptFolder = {};  // where a script's relative file names start
};

struct RunnerCommand {
    std::string name;  // first word: "ad", "game", ...
    std::function<std::string(const std::vector<std::string>& args)> validate;  // "" = ok
    std::function<void(RunnerContext&, const std::vector<std::string>& args)> execute;
    // Setting commands (ad, game, plugin, review) are "sticky": the runner re-executes every sticky
    // line run so far on the fresh services after each `restart`, so settings survive restarts.
    bool sticky = true;
};

using DumpKeyFunction = std::function<nlohmann::json(RunnerContext&)>;
using TargetResolver =
    std::function<bool(RunnerContext&, const std::string& target, Engine::GameObject*& object)>;

void RegisterRunnerCommand(RunnerCommand c);
void RegisterDumpKey(std::string key, DumpKeyFunction fn);
void RegisterTargetResolver(TargetResolver fn);

// Called by the host once at program start; each team fills its own function.
void RegisterShellRunnerHooks();     // src/main/hooks/ShellHooks.cpp    (app shell)
void RegisterAdsRunnerHooks();       // src/main/hooks/AdsHooks.cpp      (ads)
void RegisterInstallRunnerHooks();   // src/main/hooks/InstallHooks.cpp  (install flow)
void RegisterPlatformRunnerHooks();  // src/main/hooks/PlatformHooks.cpp (game, plugin, review)
void RegisterGameRunnerHooks();      // src/main/hooks/GameHooks.cpp     (in-your-game page)

// Runs them all once (later calls do nothing); the runner's own keys are registered first.
void RegisterAllRunnerHooks();

// Read side, used by the runner.
namespace RunnerHooks {
struct DumpKey {
    std::string key;
    std::vector<DumpKeyFunction> parts;  // merged in order
};
const RunnerCommand* FindCommand(const std::string& name);
const std::vector<DumpKey>& DumpKeys();
const std::vector<TargetResolver>& TargetResolvers();
}  // namespace RunnerHooks
