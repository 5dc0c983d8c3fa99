#include "main/RunnerHooks.h"

// Runner commands, dump keys and targets of the app shell: sound on/level, screens, activeNow, register, ModList.item[k].
void RegisterShellRunnerHooks() {}
