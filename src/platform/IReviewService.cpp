#include "platform/IReviewService.h"

#include <array>
#include <utility>

namespace Platform {

namespace {
constexpr std::array<std::pair<ReviewErrorCode, const char*>, 7> names{{
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::NoSuchMethod, "NoSuchMethod"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::InternalError, "InternalError"},
    {ReviewErrorCode::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
}};
}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
    for (const auto& [c, name] : names)
        if (c == code) return name;
    return "Unknown";
}

bool ParseReviewErrorCode(const std::string& name, ReviewErrorCode& code) {
    for (const auto& [c, n] : names) {
        if (name == n) {
            code = c;
            return true;
        }
    }
    return false;
}

}  // namespace Platform
