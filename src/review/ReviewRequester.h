#pragma once
// Asks the store for its in-app review dialog. Stateless: every request makes its own client;
// outcomes are only logged.
namespace Platform {
class IReviewService;
}

namespace Vantor::Core::Reviewer {

class ReviewRequester {
public:
    ReviewRequester() = delete;
    // Without a service (none bound) the request is only logged.
    static void RequestReview(Platform::IReviewService* service);
};

}  // namespace Vantor::Core::Reviewer
