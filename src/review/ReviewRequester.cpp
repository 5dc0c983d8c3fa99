#include "review/ReviewRequester.h"

#include <memory>
#include <string>

#include "engine/Log.h"
#include "platform/IReviewService.h"

namespace Vantor::Core::Reviewer {

namespace {

// One handler for the flow results of every request.
void OnReviewFlowCompleted(Platform::ReviewErrorCode code,
                           std::shared_ptr<Platform::ReviewResult> result) {
    if (code != Platform::ReviewErrorCode::NoError) {
        Engine::Log::Error(std::string("Review flow result error! -> ") +
                           Platform::ReviewErrorCodeName(code));
        return;
    }
    Engine::Log::Debug("Review flow result -> " + (result ? result->ToString() : std::string()));
}

}  // namespace

void ReviewRequester::RequestReview(Platform::IReviewService* service) {
    if (!service) {
        Engine::Log::Warning("Review flow unavailable: no review service");
        return;
    }
    std::shared_ptr<Platform::IReviewClient> client = service->CreateClient();
    if (!client) return;
    // The handler keeps the client alive until the flow is launched with it.
    client->RequestReviewFlow(
        [client](Platform::ReviewErrorCode code, std::shared_ptr<Platform::ReviewInfo> info) {
            if (code != Platform::ReviewErrorCode::NoError) {
                Engine::Log::Error(std::string("Review flow info error! -> ") +
                                   Platform::ReviewErrorCodeName(code));
                return;
            }
            Engine::Log::Debug("Review flow info -> " + (info ? info->ToString() : std::string()));
            client->LaunchReviewFlow(info, &OnReviewFlowCompleted);
        });
}

}  // namespace Vantor::Core::Reviewer
