#include "main/RunnerHooks.h"

// Runner commands, dump keys and targets of the ads: ad lines, ad, banner, overlay.
void RegisterAdsRunnerHooks() {}
