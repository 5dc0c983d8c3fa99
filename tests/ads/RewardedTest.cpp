// The combined rewarded flow: AdMob first, the second network second, and their outcomes.
#include "AdsFixture.h"

namespace AdsTest {
namespace {

using Outcome = Platform::Sim::SimLoadSetting::Outcome;

class RewardedTest : public AdsFixture {
protected:
    void ShowCombined(bool withFailure = true) {
        if (withFailure) {
            ads->ShowRewardedAdsCombined([this] { ++results; }, [this] { ++failures; });
        } else {
            ads->ShowRewardedAdsCombined([this] { ++results; });
        }
    }
    int results = 0;
    int failures = 0;
};

TEST_F(RewardedTest, AdmobVideoPaidThenClosedRunsTheResultThenThePendingFinish) {
    Start();
    RunSeconds(2);
    ASSERT_TRUE(Access::IsRewardedAdLoaded(*ads));
    std::vector<std::string> order;
    ads->ShowRewardedAdsCombined([&] { order.push_back("result"); },
                                 [&] { order.push_back("failure"); });
    EXPECT_FALSE(admob.ShownFormat());
    RunFrames(1);
    ASSERT_EQ(admob.ShownFormat(), "rewarded");
    RunSeconds(5.1);
    EXPECT_EQ(CountCalls(admob.Calls(), "RewardedPaid"), 1);
    int loads = CountCalls(admob.Calls(), "LoadRewarded");
    admob.CloseShownAd();
    RunFrames(1);
    EXPECT_EQ(order, std::vector<std::string>{"result"});
    RunFrames(1);
    EXPECT_EQ(CountCalls(admob.Calls(), "LoadRewarded"), loads + 1);
    EXPECT_GT(Access::AdsTimer(*ads), 7.0f);  // rewarded ads leave the pacing clock alone
}

TEST_F(RewardedTest, AdmobVideoClosedBeforeItsPaidEventReportsNothing) {
    Start();
    RunSeconds(2);
    ShowCombined();
    RunSeconds(2);
    int loads = CountCalls(admob.Calls(), "LoadRewarded");
    admob.CloseShownAd();
    RunFrames(3);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(CountCalls(admob.Calls(), "LoadRewarded"), loads + 1);
}

TEST_F(RewardedTest, AdmobCloseRunsAndEmptiesThePendingFinish) {
    admob.Settings().interstitialLoad.outcome = Outcome::Never;
    pelora.Settings().load.outcome = Outcome::Never;
    Start();
    int finish = 0;
    ads->LoadAdmobInterstitial(false,
                               [&] { ++finish; });  // the first-run wait fills the finish slot
    RunSeconds(1.3);
    ASSERT_TRUE(Access::IsRewardedAdLoaded(*ads));
    ShowCombined();
    RunFrames(1);
    admob.CloseShownAd();
    RunFrames(1);
    EXPECT_EQ(finish, 1);
    RunSeconds(6);  // the first-run wait ends later and finds the slot empty
    EXPECT_FALSE(appCore.IsFirstAdRun());
    EXPECT_EQ(finish, 1);
}

struct PeloraOutcomeCase {
    const char* name;
    float secondsOnScreen;
    bool showFails;
    int results;
    int failures;
};

class RewardedOnTheSecondNetwork : public RewardedTest,
                                   public ::testing::WithParamInterface<PeloraOutcomeCase> {};

TEST_P(RewardedOnTheSecondNetwork, CompletedRunsTheResultOthersTheFailure) {
    const auto& c = GetParam();
    admob.Settings().rewardedLoad = {Outcome::Fail, 0, "No fill"};
    pelora.Settings().showFails = c.showFails;
    Start();
    RunSeconds(2);
    ShowCombined();
    RunFrames(1);
    if (!c.showFails) {
        ASSERT_EQ(pelora.ShownFormat(), "rewarded");
        RunSeconds(c.secondsOnScreen);
        pelora.CloseShownAd();
        RunFrames(1);
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(failures, c.failures);
    auto errors = Logs("Load rewarded error -> ", Engine::LogLevel::Warning);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Load rewarded error -> No fill");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedOnTheSecondNetwork,
                         ::testing::Values(PeloraOutcomeCase{"Completed", 5.1f, false, 1, 0},
                                           PeloraOutcomeCase{"Skipped", 1.0f, false, 0, 1},
                                           PeloraOutcomeCase{"ShowFailed", 0, true, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedTest, NeitherNetworkReadyFailsInsideTheCall) {
    admob.Settings().rewardedLoad.outcome = Outcome::Never;
    pelora.Settings().load.outcome = Outcome::Never;
    Start();
    RunSeconds(2);
    ShowCombined();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(results, 0);
    ShowCombined();
    EXPECT_EQ(failures, 2);
}

TEST_F(RewardedTest, AdmobVideoThatFailsToComeUpRunsTheCallersFailureOnce) {
    admob.Settings().rewardedShowFails = true;
    Start();
    RunSeconds(2);
    int loads = CountCalls(admob.Calls(), "LoadRewarded");
    ShowCombined();
    RunFrames(3);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(CountCalls(admob.Calls(), "LoadRewarded"), loads + 1);
    RunSeconds(2);
    EXPECT_EQ(failures, 1);
}

TEST_F(RewardedTest, LaterFailureWithoutCallbackRunsNoneOfAnEarlierCaller) {
    pelora.Settings().load.outcome = Outcome::Never;
    Start();
    RunSeconds(2);
    ShowCombined();  // the AdMob branch: its own failure callback takes the slot
    RunFrames(1);
    admob.CloseShownAd();
    // The reload is queued and will never end: neither network can serve.
    admob.Settings().rewardedLoad.outcome = Outcome::Never;
    RunFrames(2);
    ads->ShowRewardedAdsCombined([this] { ++results; });
    ASSERT_FALSE(Access::IsRewardedAdLoaded(*ads));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(results, 0);
}

}  // namespace
}  // namespace AdsTest
