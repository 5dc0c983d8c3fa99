#pragma once
// The simulated store review service: Platform::Sim::MakeReviewSim(records).
#include "platform/sim/SimReviewService.h"
