#pragma once
// The store's in-app review service, simulated: info requests and flow launches complete on a
// later frame through the main-thread dispatcher. The runner scripts the outcome of the next info
// requests (`review ok` / `review error CODE`); requests and launches are counted in Records.
#include <memory>

#include "platform/IReviewService.h"
#include "platform/Services.h"

namespace Platform::Sim {

class SimReviewService : public IReviewService {
public:
    explicit SimReviewService(Records& records);
    ~SimReviewService() override;

    std::shared_ptr<IReviewClient> CreateClient() override;

    // Outcome of later info requests: NoError (the default) or an error code.
    void SetInfoOutcome(ReviewErrorCode code);
    ReviewErrorCode InfoOutcome() const;

    struct State;

private:
    std::shared_ptr<State> state;
};

std::unique_ptr<IReviewService> MakeReviewSim(Records& records);

}  // namespace Platform::Sim
