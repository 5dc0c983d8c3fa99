// Start-up, consent, banners and the pacing of interstitials, over the simulated networks.
#include <regex>
#include <sstream>

#include "AdsFixture.h"

namespace AdsTest {
namespace {

using Engine::LogLevel;
using Vantor::Ads::ShownBanner;

// Checks how the ads manager reads stored consent, swaps banners, paces interstitials and recovers
// from failures, with two simulated networks standing in for the real SDKs. A test presets the
// preferences and the simulators' settings, calls Start(), then moves time on with RunFrames or
// RunSeconds. Results are read from the simulators' call logs, the log lines, the overlay and the
// manager's inner state through Access. Many steps are queued and only happen on a later frame, so
// the exact number of frames between an action and its check is part of what is tested. Two
// parameterised suites repeat one body over tables of cases.
class AdsManagerTest : public AdsFixture {};

// Keeps only the arguments, in call order, so a test can compare the order of the consent messages
// or note the count and look at what was added after it.
nlohmann::json MetaDataCalls(const nlohmann::json& calls) {
    nlohmann::json found = nlohmann::json::array();
    for (const auto& c : calls) {
        if (c["call"] == "SetMetaData") found.push_back(c["args"]);
    }
    return found;
}

// ---- start-up and consent ----

struct ConsentCase {
    // Preset as the preferences before Start(). A missing key and a key with an unexpected text
    // are different cases: the first leaves the consent question open, the second does not.
    std::map<std::string, std::string> store;
    bool needShowConsent;
    std::string isAdmobNpa;
    std::string peloraConsent;
};

// GoogleTest builds a new fixture for each case, so the preferences of one case cannot leak into
// the next.
class AdsConsentAtStartup : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(AdsConsentAtStartup, ReadsTheStoredChoicesAndSendsConsentMetadata) {
    const ConsentCase& c = GetParam();
    prefs.strings = c.store;
    Start();
    // Asked before any frame has run, so the answer has to come from the stored keys alone.
    EXPECT_EQ(ads->NeedShowConsent(), c.needShowConsent);
    RunFrames(1);
    EXPECT_EQ(Access::IsAdmobNpa(*ads), c.isAdmobNpa);
    // Initialised first, then "gdpr" and "privacy" with the same consent text.
    ASSERT_GE(pelora.Calls().size(), 3u);
    EXPECT_EQ(pelora.Calls()[0]["call"], "Initialize");
    EXPECT_EQ(pelora.Calls()[0]["args"], nlohmann::json({"pelora-id", false}));
    auto expected =
        nlohmann::json::array({nlohmann::json::array({"gdpr", {{"consent", c.peloraConsent}}}),
                               nlohmann::json::array({"privacy", {{"consent", c.peloraConsent}}})});
    EXPECT_EQ(MetaDataCalls(pelora.Calls()), expected);
    // The position matters as well as the call: it must be the very first one AdMob receives,
    // ahead of any load that could raise events.
    EXPECT_EQ(admob.Calls()[0],
              nlohmann::json({{"call", "SetRaiseAdEventsOnMainLoop"}, {"args", {true}}}));
}

// Consent counts as given only when both keys are present. Either key alone still yields true for
// needShowConsent, while {"yes", "TRUE"} yields false although both texts are read as "1" and
// "false".
INSTANTIATE_TEST_SUITE_P(
    Store, AdsConsentAtStartup,
    ::testing::Values(
        ConsentCase{{}, true, "1", "false"}, ConsentCase{{{"IsAdmobNpa", "0"}}, true, "0", "false"},
        ConsentCase{{{"IsAdmobNpa", "0"}, {"IsPeloraAdsConsent", "true"}}, false, "0", "true"},
        // Unexpected texts read as the refusing values; present keys still count.
        ConsentCase{{{"IsAdmobNpa", "yes"}, {"IsPeloraAdsConsent", "TRUE"}}, false, "1", "false"},
        ConsentCase{{{"IsPeloraAdsConsent", "true"}}, true, "1", "true"}));

TEST_F(AdsManagerTest, ConsentSettersStoreSaveAndResendMetadata) {
    Start();
    RunFrames(1);
    // Start-up has already sent its own metadata, so later checks count and index from this
    // number.
    size_t before = MetaDataCalls(pelora.Calls()).size();

    // The stored flag is the inverse of the argument: true writes "0" and false writes "1".
    ads->SetIsPersonalizeAdmobAds(true);
    EXPECT_EQ(prefs.strings["IsAdmobNpa"], "0");
    // Still true because the second network's key has not been written yet; line by line, only the
    // Pelora setter below completes the pair.
    EXPECT_TRUE(ads->NeedShowConsent());
    ads->SetIsPersonalizeAdmobAds(false);
    EXPECT_EQ(prefs.strings["IsAdmobNpa"], "1");
    EXPECT_EQ(MetaDataCalls(pelora.Calls()).size(), before);  // nothing reaches either SDK

    ads->SetIsPersonalizePeloraAds(true);
    EXPECT_EQ(prefs.strings["IsPeloraAdsConsent"], "true");
    EXPECT_FALSE(ads->NeedShowConsent());
    // Three setter calls have been made, and each one saves at once instead of waiting for a
    // common flush.
    EXPECT_EQ(prefs.saves, 3);
    auto meta = MetaDataCalls(pelora.Calls());
    ASSERT_EQ(meta.size(), before + 2);
    EXPECT_EQ(meta[before], nlohmann::json::array({"gdpr", {{"consent", "true"}}}));
    EXPECT_EQ(meta[before + 1], nlohmann::json::array({"privacy", {{"consent", "true"}}}));
}

// A changed AdMob choice is carried by the next request of every kind: the ads loaded under the
// old one are replaced, and the banner on screen is asked for again. The same choice again
// changes nothing.
TEST_F(AdsManagerTest, ChangedAdmobChoiceReachesTheNextRequestOfEveryKind) {
    // With both choices stored and the AdMob one at "1", the loads of start-up carry the
    // restricted request that the change below has to replace.
    prefs.strings = {{"IsAdmobNpa", "1"}, {"IsPeloraAdsConsent", "false"}};
    Start();
    RunFrames(1);
    ads->ShowBannerAd();
    RunSeconds(2);
    // A banner must be on screen before the choice changes, or the replacement of a visible banner
    // would not be exercised.
    ASSERT_EQ(ads->CurrentBanner(), ShownBanner::AdMob);
    // Walks the whole log and overwrites the result, so the second argument of the latest matching
    // call is left. With no such call it stays a JSON null, which equals neither expected value.
    auto last = [this](const std::string& call) {
        nlohmann::json args;
        for (const auto& c : admob.Calls())
            if (c["call"] == call) args = c["args"][1];
        return args;
    };
    // A personalised request is marked by the absence of "npa", not by a value of "0", so an empty
    // object is expected.
    const nlohmann::json npa = {{"npa", "1"}}, personalised = nlohmann::json::object();
    for (const char* call : {"LoadInterstitial", "LoadRewarded", "LoadBanner"})
        EXPECT_EQ(last(call), npa) << call;

    ads->SetIsPersonalizeAdmobAds(true);
    RunSeconds(2);
    for (const char* call : {"LoadInterstitial", "LoadRewarded", "LoadBanner"})
        EXPECT_EQ(last(call), personalised) << call;
    // Replacing the old ads must end with usable new ones, not just with requests sent.
    EXPECT_TRUE(Access::IsInterstitialLoaded(*ads));
    EXPECT_TRUE(Access::IsRewardedAdLoaded(*ads));
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::AdMob);
    EXPECT_TRUE(admob.BannerVisible());

    // Comparing the size of the whole log catches any extra call, not only a repeated load.
    size_t calls = admob.Calls().size();
    ads->SetIsPersonalizeAdmobAds(true);
    RunSeconds(2);
    EXPECT_EQ(admob.Calls().size(), calls);
}

TEST_F(AdsManagerTest, InitialisationStartsTheFirstLoadsOnALaterFrameWithTheStoredChoice) {
    prefs.strings = {{"IsAdmobNpa", "1"}, {"IsPeloraAdsConsent", "false"}};
    Start();
    // No frame has run since Start(), so the initialisation cannot have been reported yet.
    EXPECT_FALSE(ads->IsAdmobReady());
    RunSeconds(0.5);
    EXPECT_TRUE(ads->IsAdmobReady());
    // Exactly one request per kind: the ready event must not start a load twice.
    ASSERT_EQ(CountCalls(admob.Calls(), "LoadInterstitial"), 1);
    ASSERT_EQ(CountCalls(admob.Calls(), "LoadRewarded"), 1);
    for (const auto& c : admob.Calls()) {
        if (c["call"] == "LoadInterstitial") {
            EXPECT_EQ(c["args"], nlohmann::json({"interstitial-id", {{"npa", "1"}}}));
        }
    }
    // The second network's first loads follow one second after start-up.
    EXPECT_EQ(CountCalls(pelora.Calls(), "Load"), 0);
    // Brings the time to about 1.1 s, just past the one-second delay. The two loads are the second
    // network's two placements.
    RunSeconds(0.6);
    EXPECT_EQ(CountCalls(pelora.Calls(), "Load"), 2);
}

// ---- banners ----

TEST_F(AdsManagerTest, BannerFollowsShowAndHide) {
    Start();
    RunFrames(1);
    ads->ShowBannerAd();
    EXPECT_EQ(CountCalls(admob.Calls(), "CreateBannerView"), 0);  // queued on the executor
    RunFrames(1);
    EXPECT_EQ(CountCalls(admob.Calls(), "CreateBannerView"), 1);
    // The view exists but its ad is still loading; the state changes only when the load succeeds.
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::None);
    RunSeconds(1.1);
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::AdMob);
    EXPECT_TRUE(admob.BannerVisible());

    ads->HideBannerAd();
    // Hiding a loaded banner keeps it as the current one and only makes it invisible, which lets
    // the next show bring it back without another request.
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::AdMob);
    EXPECT_FALSE(admob.BannerVisible());
    ads->ShowBannerAd();
    EXPECT_TRUE(admob.BannerVisible());
    ads->ShowBannerAd();  // already shown: nothing
    RunFrames(2);
    // Of the three ShowBannerAd calls the first creates the view, the second shows the hidden one
    // and the third does nothing, so ShowBanner and CreateBannerView are both counted once.
    EXPECT_EQ(CountCalls(admob.Calls(), "ShowBanner"), 1);
    EXPECT_EQ(CountCalls(admob.Calls(), "CreateBannerView"), 1);
}

TEST_F(AdsManagerTest, TwoBannerRequestsBeforeLoadingLeaveTheLastOne) {
    Start();
    RunFrames(1);
    // Both requests are queued before a frame runs, so neither sees a banner that is loading. When
    // they are carried out, the second destroys the view of the first: two created, one destroyed.
    ads->ShowBannerAd();
    ads->ShowBannerAd();
    RunFrames(1);
    EXPECT_EQ(CountCalls(admob.Calls(), "CreateBannerView"), 2);
    EXPECT_EQ(CountCalls(admob.Calls(), "DestroyBanner"), 1);
    RunSeconds(1.1);
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::AdMob);
    EXPECT_EQ(canvas->GetScene().FindByName("Banner") != nullptr, true);
    // The scene lookup above would also succeed with two strips, so the canvas children are
    // counted, leaving out those already marked as destroyed.
    int strips = 0;
    for (GameObject* child : canvas->Children())
        strips += child->Name() == "Banner" && !child->IsDestroyed();
    EXPECT_EQ(strips, 1);
}

TEST_F(AdsManagerTest, HidingWhileTheBannerLoadsDiscardsIt) {
    Start();
    RunFrames(1);
    ads->ShowBannerAd();
    RunFrames(1);
    // Unlike a loaded banner, one that is still loading is destroyed, and this happens inside the
    // call, with no frame in between.
    ads->HideBannerAd();
    EXPECT_EQ(CountCalls(admob.Calls(), "DestroyBanner"), 1);
    // Long enough for the load to have finished, so a late result that brought the banner back
    // would show here.
    RunSeconds(2);
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::None);
    EXPECT_FALSE(admob.BannerVisible());
}

TEST_F(AdsManagerTest, FailedBannerIsDiscardedOnHideAndRequestedAgainOnShow) {
    // Set before Start() so that the first banner request already fails.
    admob.Settings().bannerLoad = {Platform::Sim::SimLoadSetting::Outcome::Fail, 0, "No fill"};
    Start();
    RunFrames(1);
    ads->ShowBannerAd();
    RunSeconds(0.6);
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::None);
    ads->HideBannerAd();  // a screen without a banner: no retry comes
    EXPECT_EQ(CountCalls(admob.Calls(), "DestroyBanner"), 1);
    // A failed banner that is still wanted is asked for again, as the AdmobBannerLoad recovery
    // case shows. Hiding ends that, so the count stays at 1 through three seconds.
    RunSeconds(3);
    EXPECT_EQ(CountCalls(admob.Calls(), "CreateBannerView"), 1);
    ads->ShowBannerAd();
    RunFrames(1);
    EXPECT_EQ(CountCalls(admob.Calls(), "CreateBannerView"), 2);
}

TEST_F(AdsManagerTest, SecondNetworkBannerIsUsedOnlyInItsState) {
    Start();
    RunFrames(1);
    // The current banner value decides which network ShowBannerAd uses; with this one set, AdMob
    // must not be asked to create a view.
    ads->SetCurrentBanner(ShownBanner::PeloraAds);
    ads->ShowBannerAd();
    RunSeconds(0.5);
    EXPECT_TRUE(pelora.BannerVisible());
    EXPECT_EQ(CountCalls(admob.Calls(), "CreateBannerView"), 0);
    ads->HideBannerAd();
    EXPECT_FALSE(pelora.BannerVisible());
    EXPECT_EQ(pelora.Calls().back(), nlohmann::json({{"call", "HideBanner"}, {"args", {false}}}));
    // The state survives the hide, so a later show would stay with the same network.
    EXPECT_EQ(ads->CurrentBanner(), ShownBanner::PeloraAds);
}

TEST_F(AdsManagerTest, FailedSecondNetworkBannerIsLogged) {
    // Makes the simulated banner fail with a known text, which must appear unchanged at the end of
    // the warning.
    pelora.Settings().bannerOk = false;
    pelora.Settings().bannerFailText = "No banner fill";
    Start();
    RunFrames(1);
    ads->SetCurrentBanner(ShownBanner::PeloraAds);
    ads->ShowBannerAd();
    RunSeconds(0.5);
    EXPECT_EQ(Logs("->>>> OnLoadBannerFail reason : ", LogLevel::Warning),
              std::vector<std::string>{"->>>> OnLoadBannerFail reason : No banner fill"});
}

// ---- interstitial pacing ----

TEST_F(AdsManagerTest, BelowTheDelayTheFinishRunsAtOnceWithoutAnAd) {
    Start();
    // The clock stands near 3, below the delay of 7, while the ad is already loaded. The pacing is
    // therefore the only reason not to show it.
    RunSeconds(3.1);
    ASSERT_TRUE(Access::IsInterstitialLoaded(*ads));
    int finished = 0;
    ads->ShowAdmobInterstitial([&] { ++finished; });
    // The callback has run before the call returns; no frame is needed.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(OverlayUp());
    // The first number is the clock and the second the delay. The decimals are optional because a
    // stream drops them when the value is whole.
    EXPECT_TRUE(std::regex_match(LastCtd(), std::regex(R"(CTD -> 3(\.\d+)? 7)"))) << LastCtd();
    RunFrames(3);
    EXPECT_FALSE(admob.ShownFormat());
    EXPECT_GT(Access::AdsTimer(*ads), 3.0f);  // not restarted
}

TEST_F(AdsManagerTest, CheckLineUsesTheDefaultDecimalForm) {
    Start();
    // The clock's job takes its first step on the frame after start-up: 181 frames of 1/60 s
    // summed in single precision.
    RunFrames(182);
    // Repeats the additions in float because the rounding error reaches the printed digits: 181 /
    // 60 would print as 3.01667, while the summed value prints as 3.01666.
    float sum = 0;
    for (int i = 0; i < 181; ++i) sum += 1.f / 60;
    std::ostringstream expected;
    expected << "CTD -> " << sum << " " << 7.0f;  // as a stream prints floats by default
    ads->ShowAdmobInterstitial();
    EXPECT_EQ(LastCtd(), expected.str());
    EXPECT_EQ(LastCtd(), "CTD -> 3.01666 7");
}

TEST_F(AdsManagerTest, AboveTheDelayTheAdmobAdShowsAndItsCloseRestartsTheClock) {
    Start();
    // Just past the delay of 7, with the ad loaded by then.
    RunSeconds(7.1);
    int finished = 0;
    ads->ShowAdmobInterstitial([&] { ++finished; });
    // The overlay goes up inside the call and covers the frames until the ad opens.
    EXPECT_TRUE(OverlayUp());
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(admob.ShownFormat());  // shown by the executor on a later frame
    RunFrames(1);
    EXPECT_EQ(admob.ShownFormat(), "interstitial");
    RunFrames(1);
    EXPECT_FALSE(OverlayUp());  // lowered by the opened event
    EXPECT_NE(canvas->GetScene().FindByName("Ad"), nullptr);
    // The simulated ad must be the last child of the canvas, after everything the game has put
    // there.
    EXPECT_EQ(canvas->Children().back()->Name(), "Ad");

    int loadsBefore = CountCalls(admob.Calls(), "LoadInterstitial");
    ASSERT_TRUE(admob.CloseShownAd());
    // The close is reported through the frame loop, so the callback waits for the next frame.
    EXPECT_EQ(finished, 0);
    RunFrames(1);
    EXPECT_EQ(finished, 1);
    // One close asks for exactly one new ad, ready for the next time the pacing allows it.
    EXPECT_EQ(CountCalls(admob.Calls(), "LoadInterstitial"), loadsBefore + 1);
    RunFrames(1);  // the restarted clock's first step
    EXPECT_LT(Access::AdsTimer(*ads), 0.1f);
    ads->ShowAdmobInterstitial([&] { ++finished; });
    EXPECT_EQ(finished, 2);  // counting from 0 again: nothing due
}

TEST_F(AdsManagerTest, WithoutAnAdmobAdTheSecondNetworkServesAndAnyEndCounts) {
    admob.Settings().interstitialLoad = {Platform::Sim::SimLoadSetting::Outcome::Fail, 0,
                                         "No fill"};
    Start();
    RunSeconds(7.1);
    // Failed loads are retried, so several of these warnings may exist by now; only the first is
    // compared.
    auto errors = Logs("Load interstitial error -> ", LogLevel::Warning);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Load interstitial error -> No fill");
    int finished = 0;
    ads->ShowAdmobInterstitial([&] { ++finished; });
    EXPECT_TRUE(OverlayUp());
    // One frame is enough here, while the AdMob path needs one to show the ad and another for its
    // opened event to lower the overlay.
    RunFrames(1);
    EXPECT_EQ(pelora.ShownFormat(), "interstitial");
    EXPECT_FALSE(OverlayUp());  // lowered at show start
    pelora.CloseShownAd();      // skipped long before the end: still counts as shown
    RunFrames(1);
    EXPECT_EQ(finished, 1);
    // As on the AdMob path, the restarted clock takes its first step a frame after the finish.
    RunFrames(1);
    EXPECT_LT(Access::AdsTimer(*ads), 0.1f);
}

TEST_F(AdsManagerTest, FailedSecondNetworkShowFinishesWithoutRestartingTheClock) {
    // A load that never reports leaves AdMob without an ad and without an error, so the manager
    // turns to the second network, whose show then fails.
    admob.Settings().interstitialLoad.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    pelora.Settings().showFails = true;
    Start();
    RunSeconds(7.1);
    int finished = 0;
    ads->ShowAdmobInterstitial([&] { ++finished; });
    RunFrames(1);
    EXPECT_EQ(finished, 1);
    RunFrames(1);
    // The clock was at about 7.1 when the show was asked for and has run on since. A restart would
    // leave it near 0.
    EXPECT_GT(Access::AdsTimer(*ads), 7.1f);  // nothing was shown: the pacing goes on
    EXPECT_FALSE(OverlayUp());                // and nothing is coming
}

TEST_F(AdsManagerTest, WithNeitherNetworkTheFinishRunsAtOnceAndTheClockGoesOn) {
    admob.Settings().interstitialLoad.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    pelora.Settings().load.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    Start();
    RunSeconds(7.1);
    int finished = 0;
    ads->ShowAdmobInterstitial([&] { ++finished; });
    // With nothing to show there is nothing to wait for, so the callback runs inside the call and
    // no overlay is left up.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(OverlayUp());
    EXPECT_GT(Access::AdsTimer(*ads), 7.0f);
}

TEST_F(AdsManagerTest, CallWithoutCallbackRunsThePendingOne) {
    // The second network must have no ad, or the second call below could be served by it instead
    // of finishing at once.
    pelora.Settings().load.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    Start();
    RunSeconds(7.1);
    int first = 0;
    ads->ShowAdmobInterstitial([&] { ++first; });
    RunFrames(2);
    ASSERT_EQ(admob.ShownFormat(), "interstitial");
    // The call brings no callback of its own and leaves the stored one in place, so ending it runs
    // the callback of the first call.
    ads->ShowAdmobInterstitial();  // the shown ad cannot show again: finish reported at once
    EXPECT_EQ(first, 1);
    admob.CloseShownAd();
    RunFrames(2);
    // The close also reports a finish; with the slot already empty, the callback does not run a
    // second time.
    EXPECT_EQ(first, 1);  // the slot was emptied
}

TEST_F(AdsManagerTest, AdmobAdThatFailsToComeUpFinishesAsNotShown) {
    admob.Settings().interstitialShowFails = true;
    Start();
    RunSeconds(7.1);
    int finished = 0;
    ads->ShowAdmobInterstitial([&] { ++finished; });
    EXPECT_TRUE(OverlayUp());
    // Taken after the call but before the frame that attempts the show, so the extra load can only
    // come from the failed show.
    int loadsBefore = CountCalls(admob.Calls(), "LoadInterstitial");
    RunFrames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(OverlayUp());
    EXPECT_FALSE(admob.ShownFormat());
    EXPECT_EQ(CountCalls(admob.Calls(), "LoadInterstitial"), loadsBefore + 1);
    EXPECT_GT(Access::AdsTimer(*ads), 7.0f);  // not shown: the clock is not restarted
}

TEST_F(AdsManagerTest, FirstBlockerOfTwoRaisesLowersTheOverlay) {
    Start();
    RunFrames(1);
    Access::ShowAdsOverlay(*ads, true);
    double firstRaise = Now();
    RunSeconds(1);
    // Raised again one second after the first time. Each raise has its own three-second limit, and
    // the earlier one is not extended.
    Access::ShowAdsOverlay(*ads, true);
    // This is 2.9 s after the first raise, just inside its limit.
    RunSeconds(1.9);
    EXPECT_TRUE(OverlayUp());
    while (OverlayUp() && Now() < firstRaise + 5) RunFrames(1);
    // The overlay falls at 3 s and not at 4 s, as it would if the second raise restarted the
    // limit. The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(Now() - firstRaise, 3.0, 0.05);
}

// ---- start-of-run wait ----

TEST_F(AdsManagerTest, FirstRunWaitsForAdmobThenTheSecondNetworkAndHandsOverAtThe31stCheck) {
    // Neither network ever answers, so both waits run to their full length.
    admob.Settings().interstitialLoad.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    pelora.Settings().load.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    Start();
    ASSERT_TRUE(appCore.IsFirstAdRun());
    int finished = 0;
    ads->LoadAdmobInterstitial(false, [&] { ++finished; });
    // The second wait runs as a new job, so a changed id marks the moment of the hand-over.
    int admobJob = Access::LoadingJobId(*ads);

    float thirty = 0;
    for (int i = 0; i < 30; ++i) thirty += 0.1f;
    ASSERT_LT(thirty, 3.0f);  // why the 30th check does not hand over yet

    while (Access::LoadingJobId(*ads) == admobJob && Now() < 10) RunFrames(1);
    // Each check adds 0.1 to the wait time. After thirty the float sum is still just under 3, so
    // the 31st is the one that passes the limit.
    EXPECT_FLOAT_EQ(Access::WaitTime(*ads), thirty + 0.1f);  // 31 checks, 30 waits
    EXPECT_TRUE(appCore.IsFirstAdRun());
    EXPECT_EQ(finished, 0);

    // Each check of the second wait asks the network once whether it is initialised, so the
    // difference gives the number of checks: again 31.
    int queriesBefore = pelora.initializedQueries;
    while (finished == 0 && Now() < 20) RunFrames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(pelora.initializedQueries - queriesBefore, 31);
    // The first run ends only when the second wait gives up, not at the hand-over checked above.
    EXPECT_FALSE(appCore.IsFirstAdRun());
    EXPECT_FALSE(admob.ShownFormat());
    EXPECT_FALSE(pelora.ShownFormat());
}

TEST_F(AdsManagerTest, FirstRunEndsAtTheFirstCheckAfterTheAdmobLoad) {
    // The load ends well within the first wait, so the second network is never waited for.
    admob.Settings().interstitialLoad.seconds = 1.2f;
    Start();
    int finished = 0;
    ads->LoadAdmobInterstitial(false, [&] { ++finished; });
    RunSeconds(1.2);
    while (!Access::IsInterstitialLoaded(*ads)) RunFrames(1);
    double loadedAt = Now();
    while (finished == 0 && Now() < 5) RunFrames(1);
    EXPECT_EQ(finished, 1);
    // The wait looks every 0.1 s, so it may notice the load up to that much later; 1e-6 absorbs
    // rounding in the time.
    EXPECT_LE(Now() - loadedAt, 0.1 + 1e-6);
    EXPECT_FALSE(appCore.IsFirstAdRun());
    EXPECT_FALSE(admob.ShownFormat());
    EXPECT_GT(Access::AdsTimer(*ads), 1.0f);                // not restarted
    EXPECT_TRUE(Logs("CTD -> ", LogLevel::Debug).empty());  // withShow false: no pacing check
}

TEST_F(AdsManagerTest, FirstRunEndedByTheSecondNetworkRestartsTheClock) {
    admob.Settings().interstitialLoad.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    pelora.Settings().load.seconds =
        3.0f;  // requested at 1 s: ready about 1 s into the second wait
    Start();
    int finished = 0;
    ads->LoadAdmobInterstitial(false, [&] { ++finished; });
    while (finished == 0 && Now() < 10) RunFrames(1);
    EXPECT_EQ(finished, 1);
    // Requested at 1 s and loaded 3 s later makes 4 s. The tolerance covers the interval between
    // checks and the whole frames.
    EXPECT_NEAR(Now(), 4.0, 0.25);
    RunFrames(1);
    // Ending the first run through this network restarts the clock even though no ad was shown,
    // unlike an end through AdMob.
    EXPECT_LT(Access::AdsTimer(*ads), 0.1f);
    EXPECT_FALSE(appCore.IsFirstAdRun());
    EXPECT_FALSE(pelora.ShownFormat());
}

TEST_F(AdsManagerTest, AfterTheFirstRunTheWaitOnlyRunsItsCallback) {
    Start();
    appCore.SetIsFirstAdRun(false);
    int finished = 0;
    ads->LoadAdmobInterstitial(false, [&] { ++finished; });
    // No wait is started once the first run is over: the callback runs inside the call.
    EXPECT_EQ(finished, 1);
    // Asking for a show changes nothing here, and the earlier callback must not run again.
    ads->LoadAdmobInterstitial(true);
    RunSeconds(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(admob.ShownFormat());
}

// ---- recovery after failures ----

// Each ad kind on each network comes back within a run: a failed load is asked again with a
// backoff (so a network that keeps failing is not flooded), a failed show loads the next ad.
using Vantor::Ads::AdsManager;
using Vantor::Ads::AdsManagerTestAccess;
using Platform::Sim::SimLoadSetting;

// The table of cases exists before any fixture does, so its functions receive the simulators of
// the running test through these references.
struct Sims {
    Platform::Sim::AdmobSim& admob;
    CountingPelora& pelora;
};

// One row of the recovery table. Rows with loadFails set need requestCall and may leave use empty;
// the others need use, which is called unchecked, and leave requestCall null.
struct RecoveryCase {
    const char* name;
    bool loadFails;  // else one show fails
    // Called with true before Start() and with false once the failure has been seen.
    std::function<void(Sims&, bool fail)> setFailing;
    std::function<void(AdsManager&)> use;  // a banner wanted, or the show that fails
    std::function<bool(AdsManager&, Sims&)> ready;
    const char* requestCall;  // the request counted while loads fail, on the failing network
    // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }
};

const SimLoadSetting NoFill{SimLoadSetting::Outcome::Fail, 0, "No fill"};

bool InterstitialReady(AdsManager& ads, Sims&) {
    return AdsManagerTestAccess::IsInterstitialLoaded(ads);
}
bool RewardedReady(AdsManager& ads, Sims&) {
    return AdsManagerTestAccess::IsRewardedAdLoaded(ads);
}
// Serves the interstitial rows too, although it names the rewarded placement, because the wrapper
// keeps one readiness flag for both. The wrapper is checked for null first.
bool PeloraReady(AdsManager& ads, Sims&) {
    auto* wrapper = AdsManagerTestAccess::Wrapper(ads);
    return wrapper && wrapper->IsVideoAdReady(PeloraAdsManager::RewardedPlacement);
}

const RecoveryCase recoveryCases[] = {
    {"AdmobInterstitialLoad", true,
     [](Sims& s, bool fail) { s.admob.Settings().interstitialLoad = fail ? NoFill : SimLoadSetting{}; },
     {}, InterstitialReady, "LoadInterstitial"},
    {"AdmobRewardedLoad", true,
     [](Sims& s, bool fail) { s.admob.Settings().rewardedLoad = fail ? NoFill : SimLoadSetting{}; },
     {}, RewardedReady, "LoadRewarded"},
    {"AdmobBannerLoad", true,
     [](Sims& s, bool fail) { s.admob.Settings().bannerLoad = fail ? NoFill : SimLoadSetting{}; },
     [](AdsManager& ads) { ads.ShowBannerAd(); },
     [](AdsManager& ads, Sims& s) {
         // Both parts are needed: the state stays AdMob while a banner is hidden.
         return ads.CurrentBanner() == ShownBanner::AdMob && s.admob.BannerVisible();
     },
     "CreateBannerView"},
    {"PeloraLoad", true,
     [](Sims& s, bool fail) {
         // Recovery here is a load that succeeds half a second after its request.
         s.pelora.Settings().load = fail ? NoFill : SimLoadSetting{SimLoadSetting::Outcome::Succeed, 0.5f, ""};
     },
     {}, PeloraReady, "Load"},
    {"AdmobInterstitialShow", false,
     [](Sims& s, bool fail) { s.admob.Settings().interstitialShowFails = fail; },
     [](AdsManager& ads) { ads.ShowAdmobInterstitial(); }, InterstitialReady, nullptr},
    {"AdmobRewardedShow", false,
     [](Sims& s, bool fail) { s.admob.Settings().rewardedShowFails = fail; },
     [](AdsManager& ads) { ads.ShowRewardedAdsCombined({}); }, RewardedReady, nullptr},
    {"PeloraInterstitialShow", false,
     [](Sims& s, bool fail) {
         // Set whether failing or recovered: AdMob must never have an ad, or it would be shown
         // first and the second network's failure would not be reached.
         s.admob.Settings().interstitialLoad.outcome = SimLoadSetting::Outcome::Never;
         s.pelora.Settings().showFails = fail;
     },
     [](AdsManager& ads) { ads.ShowAdmobInterstitial(); }, PeloraReady, nullptr},
    {"PeloraRewardedShow", false,
     [](Sims& s, bool fail) {
         // The same for rewarded ads, so that the combined call falls through to the second
         // network.
         s.admob.Settings().rewardedLoad.outcome = SimLoadSetting::Outcome::Never;
         s.pelora.Settings().showFails = fail;
     },
     [](AdsManager& ads) { ads.ShowRewardedAdsCombined({}); }, PeloraReady, nullptr},
};

class AdsRecovery : public AdsFixture, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(AdsRecovery, FailedAdComesBackOnceTheNetworkRecovers) {
    const RecoveryCase& c = GetParam();
    Sims sims{admob, pelora};
    c.setFailing(sims, true);
    Start();
    if (c.loadFails) {
        RunFrames(1);
        // Only the banner row has this among the load failures, since a banner is loaded on demand
        // while the other kinds load by themselves.
        if (c.use) c.use(*ads);
        RunSeconds(30);
        EXPECT_FALSE(c.ready(*ads, sims));
        // Asked again after 1, 2, 4, 8 and 16 s: a handful of requests, not one a frame. The
        // second network's count covers its two placements.
        bool onPelora = std::string(c.requestCall) == "Load";
        // With failures reported after half a second, the second network's requests fall at 1,
        // 2.5, 5, 9.5 and 18 s, and the next only at 34.5 s. That is five per placement; the range
        // of 4 to 6 allows for different start times.
        int asked = onPelora ? CountCalls(pelora.Calls(), c.requestCall) / 2
                            : CountCalls(admob.Calls(), c.requestCall);
        EXPECT_GE(asked, 4);
        EXPECT_LE(asked, 6);
        c.setFailing(sims, false);
        // The pending retry can be at most MaxDelay away, and the two extra seconds let its load
        // finish.
        RunSeconds(Vantor::Ads::LoadRetry::MaxDelay + 2);
    } else {
        RunSeconds(8);  // past the pacing delay, both networks loaded
        c.use(*ads);
        RunFrames(3);
        // Confirms that the failure took place, or the check at the end would prove nothing.
        EXPECT_FALSE(admob.ShownFormat() || pelora.ShownFormat()) << "the show failed";
        c.setFailing(sims, false);
        // Loads were working all along, so the ad requested after the failed show has time to
        // arrive.
        RunSeconds(2);
    }
    EXPECT_TRUE(c.ready(*ads, sims));
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(EachKindEachNetwork, AdsRecovery, ::testing::ValuesIn(recoveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace AdsTest
