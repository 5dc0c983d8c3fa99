/*
 * Stands in for the store's review service: a client counts each call in the shared Records at
 * once, then queues the answer on the runtime's dispatcher so that the handler runs on a later
 * frame. The service owns the State, and its clients reach it through weak pointers, so a client
 * that outlives the service does nothing.
 */
#include "platform/sim/SimReviewService.h"

#include "engine/Runtime.h"

namespace Platform::Sim {

struct SimReviewService::State {
    Records* records;
    ReviewErrorCode infoOutcome = ReviewErrorCode::NoError;
};

namespace {
class SimReviewInfo : public ReviewInfo {
public:
    explicit SimReviewInfo(int serial) : serial(serial) {}
    std::string ToString() const override {
        return "ReviewInfo(simulated store, request " + std::to_string(serial) + ")";
    }

private:
    int serial;
};

// Runs `action` at the dispatcher step of a frame after `frame`; one queued while the queue
// drains waits for the next frame.
void RunAfterFrame(Engine::Runtime* runtime, int frame, std::function<void()> action) {
    runtime->Dispatcher().Enqueue([runtime, frame, action = std::move(action)]() mutable {
        // The action is moved along while the frame is unchanged: queued in frame 10 and drained
        // still in frame 10 it queues itself again, and at 11 it runs.
        if (runtime->FrameCount() == frame) return RunAfterFrame(runtime, frame, std::move(action));
        action();
    });
}

void OnLaterFrame(std::function<void()> action) {
    // Without a current runtime the action is dropped and its handler gets no answer.
    if (!Engine::Runtime::HasCurrent()) return;
    Engine::Runtime& runtime = Engine::Runtime::Current();
    RunAfterFrame(&runtime, runtime.FrameCount(), std::move(action));
}

class SimReviewClient : public IReviewClient {
public:
    explicit SimReviewClient(std::weak_ptr<SimReviewService::State> state) : state(state) {}

    void RequestReviewFlow(InfoHandler completed) override {
        auto s = state.lock();
        if (!s) return;
        int serial = ++s->records->reviewsRequested;
        // Read now rather than on the later frame, so SetInfoOutcome leaves requests already under
        // way as they were.
        ReviewErrorCode code = s->infoOutcome;
        OnLaterFrame([weak = state, code, serial, completed = std::move(completed)] {
            // The service may have been destroyed while the answer waited; an empty handler would
            // throw if called.
            if (weak.expired() || !completed) return;
            if (code == ReviewErrorCode::NoError)
                completed(code, std::make_shared<SimReviewInfo>(serial));
            else
                completed(code, nullptr);
        });
    }

    void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, FlowHandler completed) override {
        auto s = state.lock();
        if (!s) return;
        bool valid = info != nullptr;
        // A null info is not counted as a launch, but its handler still hears InvalidRequest.
        if (valid) ++s->records->reviewsLaunched;
        OnLaterFrame([weak = state, valid, completed = std::move(completed)] {
            if (weak.expired() || !completed) return;
            // The store never says whether its dialog was shown: success carries no result.
            completed(valid ? ReviewErrorCode::NoError : ReviewErrorCode::InvalidRequest, nullptr);
        });
    }

private:
    std::weak_ptr<SimReviewService::State> state;
};
}  // namespace

SimReviewService::SimReviewService(Records& records) : state(std::make_shared<State>()) {
    // Held by address: the Records must outlive the service.
    state->records = &records;
}

SimReviewService::~SimReviewService() = default;

std::shared_ptr<IReviewClient> SimReviewService::CreateClient() {
    return std::make_shared<SimReviewClient>(state);
}

void SimReviewService::SetInfoOutcome(ReviewErrorCode code) {
    state->infoOutcome = code;
}

ReviewErrorCode SimReviewService::InfoOutcome() const {
    return state->infoOutcome;
}

std::unique_ptr<IReviewService> MakeReviewSim(Records& records) {
    return std::make_unique<SimReviewService>(records);
}

}  // namespace Platform::Sim
