#pragma once
#include "platform/IPeloraSdk.h"

// How a show of the second network ended, as the wrapper reports it: the SDK's own completion
// states (Skipped, Completed, Unknown), and Failed for a show that never came up (the SDK
// reported a show failure, nothing was ready, or another ad was still on screen).
enum class PeloraAdsShowCompletion { Skipped, Completed, Unknown, Failed };

inline PeloraAdsShowCompletion ToShowCompletion(Platform::PeloraShowCompletionState state) {
    switch (state) {
        case Platform::PeloraShowCompletionState::Skipped:
            return PeloraAdsShowCompletion::Skipped;
        case Platform::PeloraShowCompletionState::Completed:
            return PeloraAdsShowCompletion::Completed;
        case Platform::PeloraShowCompletionState::Unknown:
            break;
    }
    return PeloraAdsShowCompletion::Unknown;
}
