#include "platform/desktop/SystemClock.h"

#include <ctime>

namespace Platform::Desktop {

int SystemClock::LocalYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

}  // namespace Platform::Desktop
