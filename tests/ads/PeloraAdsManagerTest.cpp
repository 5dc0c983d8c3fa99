// The second network's wrapper over its simulated SDK: one readiness flag, retries, callbacks.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ads/PeloraAdsManager.h"
#include "engine/Runtime.h"
#include "platform/sim/PeloraSim.h"

namespace {

using Outcome = Platform::Sim::SimLoadSetting::Outcome;
using State = PeloraAdsShowCompletion;

// Runs the second network's wrapper against its simulated SDK on a runtime with a fixed step of
// 1/60 s, so that load times and retry delays can be checked to the frame. A test adjusts the SDK
// settings, calls Make(), moves time on and then reads the SDK's call log. The shared callbacks
// record completions and starts, which shows both what was reported and how often. Show results
// arrive on a later frame, except for a refusal, which is reported inside the call.
class PeloraAdsManagerTest : public ::testing::Test {
protected:
    // The SDK is initialised while the wrapper is being built, so settings that affect
    // initialisation must be made before this call.
    void Make() {
        runtime.Start();
        wrapper = std::make_unique<PeloraAdsManager>(&sdk, "pelora-id");
    }
    void RunSeconds(double seconds) {
        // Runs whole frames and may end slightly late. The small subtraction keeps a rounding
        // error in the time from adding one more frame.
        double until = runtime.TimeExact() + seconds - 1e-9;
        while (runtime.TimeExact() < until) runtime.RunFrame();
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }
    // An empty placement counts every call of that name. The arguments are read only when the name
    // matches and a placement is given.
    int Count(const std::string& call, const std::string& placement = "") const {
        int n = 0;
        for (const auto& c : sdk.Calls()) {
            n += c["call"] == call && (placement.empty() || c["args"][0] == placement);
        }
        return n;
    }
    // Members are destroyed in reverse order, so without this the wrapper would outlive the
    // callbacks and the vector they write to.
    void TearDown() override { wrapper.reset(); }

    Platform::Sim::PeloraSim sdk;
    Engine::Runtime runtime{std::make_unique<Engine::FixedClock>(1.f / 60)};
    std::unique_ptr<PeloraAdsManager> wrapper;
    std::vector<State> completions;
    int starts = 0;
    Engine::Callback<State> onCompletion = [this](State s) { completions.push_back(s); };
    Engine::Callback<> onStart = [this] { ++starts; };
};

TEST_F(PeloraAdsManagerTest, LoadsBothPlacementsOneSecondAfterConstruction) {
    Make();
    EXPECT_EQ(sdk.Calls()[0]["call"], "Initialize");
    EXPECT_EQ(sdk.Calls()[0]["args"], nlohmann::json({"pelora-id", false}));
    RunSeconds(0.95);
    EXPECT_EQ(Count("Load"), 0);
    EXPECT_FALSE(wrapper->IsVideoAdReady("Rewarded_Android"));
    RunSeconds(0.1);
    EXPECT_EQ(Count("Load", "Interstitial_Android"), 1);
    EXPECT_EQ(Count("Load", "Rewarded_Android"), 1);
    // A load takes half a second, so those requested at 1 s are done by about 1.65 s.
    RunSeconds(0.6);
    EXPECT_TRUE(wrapper->IsVideoAdReady("Rewarded_Android"));
    // The name passed in does not affect the answer.
    EXPECT_TRUE(wrapper->IsVideoAdReady("anything"));
}

TEST_F(PeloraAdsManagerTest, FailedInitialisationNeverCountsAsReady) {
    sdk.Settings().initOk = false;
    Make();
    // Well past the time at which a working network is ready, as the test above shows.
    RunSeconds(3);
    EXPECT_FALSE(wrapper->IsVideoAdReady("Interstitial_Android"));
}

TEST_F(PeloraAdsManagerTest, ShowWhileNotReadyFailsAtOnceWithoutAsking) {
    Make();
    wrapper->ShowPeloraAd("Rewarded_Android", onCompletion, onStart);
    EXPECT_EQ(completions, std::vector<State>{State::Failed});
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Count("Show"), 0);
    wrapper->ShowPeloraAd("Rewarded_Android");  // no callback: nothing to run, nothing asked
    EXPECT_EQ(Count("Show"), 0);
}

TEST_F(PeloraAdsManagerTest, SkippedShowReloadsAndDropsTheSharedFlag) {
    Make();
    RunSeconds(2);
    ASSERT_TRUE(sdk.IsLoaded("Rewarded_Android"));
    wrapper->ShowPeloraAd("Interstitial_Android", onCompletion, onStart);
    RunFrames(1);
    EXPECT_EQ(starts, 1);
    // Shorter than the ad's length, so closing it now counts as skipped.
    RunSeconds(1);
    sdk.CloseShownAd();
    RunFrames(1);
    EXPECT_EQ(completions, std::vector<State>{State::Skipped});
    // The first load plus the reload of the placement that was just shown.
    EXPECT_EQ(Count("Load", "Interstitial_Android"), 2);
    // The rewarded placement is still loaded, yet one flag covers both.
    EXPECT_TRUE(sdk.IsLoaded("Rewarded_Android"));
    EXPECT_FALSE(wrapper->IsVideoAdReady("Rewarded_Android"));
    RunSeconds(0.6);
    EXPECT_TRUE(wrapper->IsVideoAdReady("Rewarded_Android"));
}

TEST_F(PeloraAdsManagerTest, VideoWatchedToItsLengthCompletes) {
    sdk.Settings().length = 2;
    Make();
    RunSeconds(2);
    wrapper->ShowPeloraAd("Rewarded_Android", onCompletion, onStart);
    // The extra 0.1 s covers the frame on which the show starts.
    RunSeconds(2.1);
    sdk.CloseShownAd();
    RunFrames(1);
    EXPECT_EQ(completions, std::vector<State>{State::Completed});
}

TEST_F(PeloraAdsManagerTest, SecondShowIsRefusedAndTheFirstCallerKeepsItsCallbacks) {
    Make();
    RunSeconds(2);
    std::vector<State> first;
    int firstStarts = 0;
    wrapper->ShowPeloraAd(
        "Rewarded_Android", [&](State s) { first.push_back(s); }, [&] { ++firstStarts; });
    wrapper->ShowPeloraAd("Interstitial_Android", onCompletion, onStart);
    EXPECT_EQ(completions, std::vector<State>{State::Failed});  // at once, inside the call
    EXPECT_EQ(Count("Show"), 1);
    RunFrames(1);
    EXPECT_EQ(firstStarts, 1);
    // The refused caller gets its failure but no start, even though an ad does start for the first
    // caller.
    EXPECT_EQ(starts, 0);
    RunSeconds(5.1);
    sdk.CloseShownAd();
    // A second frame gives a repeated or misdirected completion the chance to appear.
    RunFrames(2);
    EXPECT_EQ(first, std::vector<State>{State::Completed});
    EXPECT_EQ(completions, std::vector<State>{State::Failed});
}

// A failed show leaves the placement unloaded: the next ad is asked for at once, so the
// network is ready again instead of for the rest of the run.
TEST_F(PeloraAdsManagerTest, FailedShowReportsFailedAndLoadsTheNextAd) {
    sdk.Settings().showFails = true;
    Make();
    RunSeconds(2);
    wrapper->ShowPeloraAd("Rewarded_Android", onCompletion, onStart);
    RunFrames(1);
    EXPECT_EQ(completions, std::vector<State>{State::Failed});
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(wrapper->IsVideoAdReady("Rewarded_Android"));
    EXPECT_EQ(Count("Load", "Rewarded_Android"), 2);
    // Only the placement whose show failed is loaded again.
    EXPECT_EQ(Count("Load", "Interstitial_Android"), 1);
    RunSeconds(0.6);
    EXPECT_TRUE(wrapper->IsVideoAdReady("Rewarded_Android"));
}

// The simulated network reports each failed load 0.5 s after the request.
TEST_F(PeloraAdsManagerTest, FailedLoadsAreRetriedWithBackoffResetByASuccessfulLoad) {
    sdk.Settings().load = {Outcome::Fail, 0, "No fill"};
    Make();
    // Requests at 1 s, then 1 s, 2 s, 4 s ... after each failure, at most 60 s apart.
    const double requests[] = {1, 2.5, 5, 9.5, 18, 34.5, 67, 127.5, 188};
    for (int n = 1; n <= 8; ++n) {
        // Looks a quarter of a second before and after each request, which catches one that is
        // early, late or doubled.
        for (double at : {requests[n - 1] - 0.25, requests[n - 1] + 0.25}) {
            // Taken from the current time, so the frame overshoot does not add up over three
            // minutes.
            RunSeconds(at - runtime.TimeExact());
            int expected = at < requests[n - 1] ? n - 1 : n;
            EXPECT_EQ(Count("Load", "Rewarded_Android"), expected) << "at " << at;
            EXPECT_EQ(Count("Load", "Interstitial_Android"), expected) << "at " << at;
        }
    }
    // The eighth request, made a quarter of a second earlier, still ends in failure; the new
    // setting applies from the ninth.
    sdk.Settings().load = {Outcome::Succeed, 0.5f, ""};
    RunSeconds(requests[8] + 0.75 - runtime.TimeExact());  // the ninth request succeeds
    EXPECT_EQ(Count("Load", "Rewarded_Android"), 9);
    ASSERT_TRUE(wrapper->IsVideoAdReady("Rewarded_Android"));

    // A show reloads its placement; when that load fails the series starts again at 1 s.
    sdk.Settings().load = {Outcome::Fail, 0, "No fill"};
    wrapper->ShowPeloraAd("Rewarded_Android", onCompletion, onStart);
    RunFrames(1);
    sdk.CloseShownAd();
    RunFrames(1);
    EXPECT_EQ(Count("Load", "Rewarded_Android"), 10);
    // The failure comes at 0.5 s and the retry 1 s later, at 1.5 s. It is absent at 1.25 s and
    // present at 1.75 s, whereas a delay still at 60 s would bring nothing.
    RunSeconds(1.25);
    EXPECT_EQ(Count("Load", "Rewarded_Android"), 10);
    RunSeconds(0.5);
    EXPECT_EQ(Count("Load", "Rewarded_Android"), 11);
}

}  // namespace
