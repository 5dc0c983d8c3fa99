#pragma once
// Factories of the simulated ad networks, for the host's Services.
#include <memory>

#include "platform/IAdmobSdk.h"
#include "platform/IPeloraSdk.h"

namespace Platform {
struct Records;
}

namespace Platform::Sim {

std::unique_ptr<Platform::IAdmobSdk> MakeAdmobSim(Platform::Records& records);
std::unique_ptr<Platform::IPeloraSdk> MakePeloraSim(Platform::Records& records);

}  // namespace Platform::Sim
