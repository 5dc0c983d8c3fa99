#include "platform/sim/AdSims.h"

#include "platform/sim/AdmobSim.h"
#include "platform/sim/PeloraSim.h"

namespace Platform::Sim {

// The sims keep their own call records (AdmobSim::Calls, PeloraSim::Calls); the shared records
// hold nothing of theirs.
std::unique_ptr<Platform::IAdmobSdk> MakeAdmobSim(Platform::Records& /*records*/) {
    return std::make_unique<AdmobSim>();
}

std::unique_ptr<Platform::IPeloraSdk> MakePeloraSim(Platform::Records& /*records*/) {
    return std::make_unique<PeloraSim>();
}

}  // namespace Platform::Sim
