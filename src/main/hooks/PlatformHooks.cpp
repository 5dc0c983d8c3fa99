#include "main/RunnerHooks.h"

// Runner commands, dump keys and targets of the platform: game, plugin and review lines.
void RegisterPlatformRunnerHooks() {}
