/*
 * Holds the process-wide registry behind the runner's extension points. Registration functions
 * fill it and the RunnerHooks functions hand out references or pointers into it, so registration
 * should be finished before a caller holds on to them.
 */
#include "main/RunnerHooks.h"

#include <algorithm>
#include <map>

namespace {
struct Registry {
    std::map<std::string, RunnerCommand> commands;
    std::vector<RunnerHooks::DumpKey> dumpKeys;
    std::vector<TargetResolver> resolvers;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

// A second command with the same name replaces the first.
void RegisterRunnerCommand(RunnerCommand c) {
    std::string name = c.name;
    TheRegistry().commands[name] = std::move(c);
}

// The first registration fixes the key's position; another under the same name appends its
// function to that entry. Registering "sound" twice leaves one key with two parts.
void RegisterDumpKey(std::string key, DumpKeyFunction fn) {
    auto& keys = TheRegistry().dumpKeys;
    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const RunnerHooks::DumpKey& k) { return k.key == key; });
    if (it == keys.end()) {
        keys.push_back({std::move(key), {std::move(fn)}});
    } else {
        it->parts.push_back(std::move(fn));
    }
}

void RegisterTargetResolver(TargetResolver fn) {
    TheRegistry().resolvers.push_back(std::move(fn));
}

namespace RunnerHooks {
const RunnerCommand* FindCommand(const std::string& name) {
    auto& commands = TheRegistry().commands;
    auto it = commands.find(name);
    return it == commands.end() ? nullptr : &it->second;
}
const std::vector<DumpKey>& DumpKeys() {
    return TheRegistry().dumpKeys;
}
const std::vector<TargetResolver>& TargetResolvers() {
    return TheRegistry().resolvers;
}
}  // namespace RunnerHooks
