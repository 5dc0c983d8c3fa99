#pragma once
// The app store's in-app review service: ask for review info, then launch the review flow with
// it. Both steps are asynchronous: their completion handler runs on the main thread on a later
// frame, never inside the call that started it, exactly once.
#include <functional>
#include <memory>
#include <string>

namespace Platform {

enum class ReviewErrorCode {
    NoError,
    NoSuchMethod,
    PlayStoreNotFound,
    InvalidRequest,
    InternalError,
    ErrorRequestingFlow,
    ErrorLaunchingFlow,
};

// "NoError", "PlayStoreNotFound", ...
const char* ReviewErrorCodeName(ReviewErrorCode code);
// The inverse; false for an unknown name.
bool ParseReviewErrorCode(const std::string& name, ReviewErrorCode& code);

// What the store hands back for a later flow launch.
class ReviewInfo {
public:
    virtual ~ReviewInfo() = default;
    virtual std::string ToString() const = 0;
};

// The launched flow's result (carries nothing but its text form).
class ReviewResult {
public:
    virtual ~ReviewResult() = default;
    virtual std::string ToString() const = 0;
};

class IReviewClient {
public:
    using InfoHandler = std::function<void(ReviewErrorCode, std::shared_ptr<ReviewInfo>)>;
    using FlowHandler = std::function<void(ReviewErrorCode, std::shared_ptr<ReviewResult>)>;

    virtual ~IReviewClient() = default;
    // Completes with NoError and an info object, or an error code and null.
    virtual void RequestReviewFlow(InfoHandler completed) = 0;
    // Completes with NoError and a result (which may be null), or an error code and null.
    virtual void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, FlowHandler completed) = 0;
};

class IReviewService {
public:
    virtual ~IReviewService() = default;
    // A fresh client; it stays usable for as long as someone holds it.
    virtual std::shared_ptr<IReviewClient> CreateClient() = 0;
};

}  // namespace Platform
