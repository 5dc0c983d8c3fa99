#pragma once
// Asks the store for its in-app review dialog. Stateless: every request makes its own client;
// outcomes are only logged.
namespace Vantor::Core::Reviewer {

class ReviewRequester {
public:
    ReviewRequester() = delete;
    static void RequestReview();
};

}  // namespace Vantor::Core::Reviewer
