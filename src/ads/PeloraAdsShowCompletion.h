#pragma once
#include "platform/IPeloraSdk.h"

// The second network's completion state of a show (Skipped, Completed, Unknown). The app only
// tells Completed from the others.
using PeloraAdsShowCompletion = Platform::PeloraShowCompletionState;
