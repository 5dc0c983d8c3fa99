#include "main/RunnerHooks.h"

// Runner commands, dump keys and targets of the install flow: progress and the install screens.
void RegisterInstallRunnerHooks() {}
