#pragma once
#include "platform/IClock.h"

namespace Platform::Desktop {

class SystemClock : public IClock {
public:
    int LocalYear() override;
};

}  // namespace Platform::Desktop
