// The runner's `ad` lines: what they accept and what they set.
#include <sstream>

#include <gtest/gtest.h>

#include "platform/sim/SimAdScript.h"
#include "platform/sim/SimAdSettings.h"

namespace {

using Platform::Sim::AdmobSimSettings;
using Platform::Sim::PeloraSimSettings;
using Outcome = Platform::Sim::SimLoadSetting::Outcome;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

TEST(SimAdScript, RejectsMalformedLines) {
    const char* bad[] = {"",
                         "google interstitial load 1",
                         "admob",
                         "admob native load 1",
                         "admob interstitial load",
                         "admob interstitial load -1",
                         "admob interstitial load 1s",
                         "admob interstitial load fail",
                         "admob interstitial load never now",
                         "admob banner show fail",
                         "admob interstitial paid 5",
                         "admob rewarded paid",
                         "admob rewarded show maybe",
                         "pelora init maybe",
                         "pelora length",
                         "pelora length nan",
                         "pelora show fail",
                         "pelora banner fail",
                         "pelora rewarded load 1"};
    for (const char* line : bad) EXPECT_NE(Platform::Sim::ValidateAdLine(Words(line)), "") << line;
}

TEST(SimAdScript, AppliesEachSettingToItsNetwork) {
    AdmobSimSettings admob;
    PeloraSimSettings pelora;
    auto apply = [&](const std::string& line) {
        ASSERT_EQ(Platform::Sim::ValidateAdLine(Words(line)), "") << line;
        Platform::Sim::ApplyAdLine(Words(line), &admob, &pelora);
    };
    apply("admob interstitial load fail No fill here");
    EXPECT_EQ(admob.interstitialLoad.outcome, Outcome::Fail);
    EXPECT_EQ(admob.interstitialLoad.failText, "No fill here");
    apply("admob rewarded load 2.5");
    EXPECT_EQ(admob.rewardedLoad.outcome, Outcome::Succeed);
    EXPECT_FLOAT_EQ(admob.rewardedLoad.seconds, 2.5f);
    apply("admob banner load never");
    EXPECT_EQ(admob.bannerLoad.outcome, Outcome::Never);
    apply("admob rewarded show fail");
    EXPECT_TRUE(admob.rewardedShowFails);
    EXPECT_FALSE(admob.interstitialShowFails);
    apply("admob rewarded paid never");
    EXPECT_FALSE(admob.rewardedPaidAfter.has_value());
    apply("admob rewarded paid 3");
    EXPECT_EQ(admob.rewardedPaidAfter, 3.0f);
    apply("pelora init fail");
    EXPECT_FALSE(pelora.initOk);
    apply("pelora load 0");
    EXPECT_FLOAT_EQ(pelora.load.seconds, 0);
    apply("pelora length 8");
    EXPECT_FLOAT_EQ(pelora.length, 8);
    apply("pelora show fail Video player error");
    EXPECT_TRUE(pelora.showFails);
    EXPECT_EQ(pelora.showFailText, "Video player error");
    apply("pelora show ok");
    EXPECT_FALSE(pelora.showFails);
    apply("pelora banner fail No banner");
    EXPECT_FALSE(pelora.bannerOk);
    EXPECT_EQ(pelora.bannerFailText, "No banner");
}

}  // namespace
