// Loading screen, consent screen and year picker, driven through the real app.
#include "AppFixture.h"
#include "ads/AdsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/IClock.h"
#include "platform/IPreferences.h"
#include "platform/IUrlOpener.h"
#include "platform/sim/AdmobSim.h"
#include "platform/sim/PeloraSim.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/age_selector/AgeSelector.h"
#include "ui/screens/age_selector/YearItem.h"
#include "ui/screens/consent/ConsentScreenController.h"
#include "ui/screens/consent/ConsentScreenView.h"
#include "ui/screens/loading/LoadingScreenController.h"
#include "ui/screens/loading/LoadingScreenView.h"
#include "ui/screens/universal_message/UniversalMessageView.h"

namespace Vantor::Ads {
// Stands in for an ad load that reports late: the loading screen's load-finished report is
// withheld until the test delivers it.
class AdsManagerTestAccess {
public:
    // Killing the job leaves DeliverLoadReport as the way the report arrives. The tests call this
    // after Launch and one frame, once the app has begun loading.
    static void HoldLoadReport(AdsManager& ads) { ads.loadingJob.Kill(); }
    // Calls the report function directly, so it runs at the exact point the test chooses and does
    // not depend on the killed job.
    static void DeliverLoadReport(AdsManager& ads) { ads.InvokeAdsShown(false); }
};
}  // namespace Vantor::Ads

namespace InstallTests {
namespace {

using Vantor::Ads::AdsManager;
using Vantor::Ads::AdsManagerTestAccess;
using Vantor::UI::ConsentScreen::ConsentScreenController;
using Vantor::UI::ConsentScreen::ConsentScreenView;
using Vantor::UI::LoadingScreen::LoadingScreenController;
using Vantor::UI::LoadingScreen::LoadingScreenView;

// The helpers look their object up on each call and keep no pointers, so they are for use after
// Launch has built the scene and before the host is destroyed.
class OnboardingTest : public AppFixture {
protected:
    LoadingScreenController* Loading() { return Find<LoadingScreenController>("LoadingScreen"); }
    LoadingScreenView* LoadingView() { return Find<LoadingScreenView>("LoadingScreen"); }
    ConsentScreenView* ConsentView() { return Find<ConsentScreenView>("ConsentScreen"); }
    AdsManager* Ads() { return Find<AdsManager>("Ads"); }
    float BarWidth() { return LoadingView()->progressImage->sizeDelta.x; }
    // Works only while the services hold the simulated AdMob, because the call log read below
    // belongs to the simulator.
    Platform::Sim::AdmobSim& Admob() {
        return *dynamic_cast<Platform::Sim::AdmobSim*>(Services().admob.get());
    }
    int BannerRequests() {
        int n = 0;
        // The comparison adds 0 or 1, so n is the total for the whole log, not the number since
        // the last check.
        for (const auto& c : Admob().Calls()) n += c["call"] == "CreateBannerView";
        return n;
    }
    // The extras of the last AdMob request of `call` ("LoadBanner", "LoadInterstitial"...).
    nlohmann::json LastRequest(const std::string& call) {
        // Stays a JSON null when no such call was logged. Null is not equal to an empty object, so
        // a test can tell "no request" from "a request without extras".
        nlohmann::json last;
        for (const auto& c : Admob().Calls())
            if (c["call"] == call) last = c["args"][1];
        return last;
    }
    std::string Pref(const std::string& key) {
        return Services().preferences->GetString(key, "<none>");
    }
};

TEST_F(OnboardingTest, StoredConsentStartsLoadingAtOnceWithoutTheConsentScreen) {
    Launch(true);
    Frames(1);
    EXPECT_FALSE(Visible("ConsentScreen"));
    EXPECT_TRUE(Visible("LoadingScreen"));
    EXPECT_TRUE(Loading()->TimerJob().IsRunning());
    // The bar runs for twice the popup delay; the six-second bar in the timer test therefore means
    // a delay of 3 s.
    EXPECT_FLOAT_EQ(Loading()->TargetTime(), 2 * Ads()->GetPopupDelay());
    FinishLoading();
    EXPECT_TRUE(Visible("MainMenu"));
}

TEST_F(OnboardingTest, MissingConsentWaitsForAcceptThenLoads) {
    Launch(false);
    Frames(1);
    EXPECT_TRUE(Visible("ConsentScreen"));
    EXPECT_TRUE(Visible("LoadingScreen")) << "the consent screen lies over the loading screen";
    EXPECT_FALSE(LoadingView()->preloaderOverlay->ActiveInHierarchy());
    // Longer than the whole timer path of about 1 s plus the six-second bar, so a load started too
    // early would have handed over by now.
    Wait(10);
    EXPECT_FALSE(Loading()->TimerJob().IsRunning()) << "nothing loads before accept";
    EXPECT_TRUE(Visible("LoadingScreen"));
    EXPECT_EQ(Pref("IsAdmobNpa"), "<none>");

    // No frame passes between the press and the checks below, so hiding the screen, storing both
    // answers and starting the timer must all happen inside the click.
    ConsentView()->acceptButton->Press();
    EXPECT_FALSE(Visible("ConsentScreen"));
    EXPECT_TRUE(Loading()->TimerJob().IsRunning());
    // Toggles are off by default: non-personalised ads for both networks.
    EXPECT_EQ(Pref("IsAdmobNpa"), "1");
    // The two keys have opposite senses: "1" refuses personalised ads for AdMob, while "false"
    // refuses them for Pelora.
    EXPECT_EQ(Pref("IsPeloraAdsConsent"), "false");
    FinishLoading();
    EXPECT_TRUE(Visible("MainMenu"));
}

// No banner is asked for before the consent is answered (the networks' consent rules), so the
// consent screen keeps the banner off; the main menu after it shows one.
TEST_F(OnboardingTest, NoBannerIsRequestedWhileTheConsentScreenWaits) {
    Launch(false);
    Frames(1);
    ASSERT_TRUE(Visible("ConsentScreen"));
    EXPECT_FALSE(ConsentView()->withBanner);
    // Opens the settings sub page as well, so the wait covers both halves of the screen without a
    // banner request.
    ConsentView()->settingsButton->Press();
    Wait(10);
    EXPECT_EQ(BannerRequests(), 0);
    EXPECT_EQ(Ads()->CurrentBanner(), AdsManager::ShownBanner::None);
    ConsentView()->acceptButton->Press();
    FinishLoading();
    Wait(2);
    EXPECT_GE(BannerRequests(), 1) << "the main menu asks for its banner";
}

// The privacy choices, long after accept: the toggles show what is stored, a change is stored
// at once and carried by the very next ad request, and closing returns to the page beneath
// without starting the loading again.
TEST_F(OnboardingTest, PrivacyChoicesChangeTheConsentForTheNextAdRequest) {
    Launch(true);  // non-personalised for both networks
    FinishLoading();
    auto* windows = Find<Vantor::WindowsManager>("App");
    // Gives the consent screen a page to return to, and its banner provides the non-personalised
    // request that the last check is compared with.
    windows->ShowPolicyScreen();
    Wait(2);
    ASSERT_EQ(LastRequest("LoadBanner"), nlohmann::json({{"npa", "1"}}));
    windows->ShowPrivacyChoices();
    Frames(2);
    auto* v = ConsentView();
    ASSERT_TRUE(Visible("ConsentScreen"));
    EXPECT_TRUE(v->settingsSubPage->ActiveInHierarchy()) << "opens on the toggles";
    EXPECT_FALSE(v->admobToggle->IsOn());
    EXPECT_FALSE(v->peloraAdsToggle->IsOn());
    EXPECT_FALSE(Admob().BannerVisible()) << "no banner over the consent";

    v->admobToggle->Press();
    // Read straight after the press, before accept: the toggle itself writes the preference. On is
    // stored as "0" because the key records non-personalised ads.
    EXPECT_EQ(Pref("IsAdmobNpa"), "0");
    auto& pelora = *dynamic_cast<Platform::Sim::PeloraSim*>(Services().pelora.get());
    v->peloraAdsToggle->Press();
    EXPECT_EQ(Pref("IsPeloraAdsConsent"), "true");
    // The size is asserted first because back() needs a non-empty log; the newest entry is then
    // the change just made.
    ASSERT_GE(pelora.Calls().size(), 2u);
    EXPECT_EQ(pelora.Calls().back()["args"],
              nlohmann::json::array({"privacy", {{"consent", "true"}}}));

    v->acceptButton->Press();
    Wait(2);
    EXPECT_FALSE(Visible("ConsentScreen"));
    EXPECT_TRUE(Visible("PrivacyScreen"));
    // Accept started the loading in the first-start tests. Opened from the privacy choices, the
    // same button must only close the screen.
    EXPECT_FALSE(Visible("LoadingScreen"));
    // A personalised request leaves the npa extra out altogether instead of sending "0", so the
    // expected extras are an empty object.
    EXPECT_EQ(LastRequest("LoadBanner"), nlohmann::json::object()) << "personalised now";
}

TEST_F(OnboardingTest, AdReadyFirstHandsOverOnceAndTheBarNeverMoves) {
    // Given before Launch so that the 0.2 s load time already holds for the first request.
    Command("ad admob interstitial load 0.2");
    Launch(true);
    Frames(1);
    float start = Runtime().Time();
    FinishLoading(3);
    // The timer path spends about one second before its bar starts, so a hand-over in under a
    // second can only come from the ad.
    EXPECT_LT(Runtime().Time() - start, 1.0f) << "handed over by the ad, not the timer";
    EXPECT_FLOAT_EQ(BarWidth(), LoadingScreenController::defaultWidth);
    EXPECT_FALSE(Loading()->TimerJob().IsRunning());
    EXPECT_TRUE(Visible("MainMenu"));
    Wait(8);  // a killed timer never runs a step: no second hand-over
    EXPECT_FALSE(Visible("LoadingScreen"));
    EXPECT_FLOAT_EQ(BarWidth(), LoadingScreenController::defaultWidth);
}

TEST_F(OnboardingTest, TimerFirstHandsOverAfterTheBarAndTheLateReportChangesNothing) {
    Launch(true);
    Frames(1);
    AdsManagerTestAccess::HoldLoadReport(*Ads());
    // Still inside the opening second: the overlay covers the screen and the bar has not moved.
    // The next 0.3 s cross that boundary.
    Wait(0.9f);
    EXPECT_TRUE(LoadingView()->preloaderOverlay->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(BarWidth(), LoadingScreenController::defaultWidth);
    Wait(0.3f);
    EXPECT_FALSE(LoadingView()->preloaderOverlay->ActiveInHierarchy());
    Wait(3.0f);  // halfway through the six-second bar
    // The width grows in a straight line from 20 to 540 over six seconds. At 3 s it is 20 + 520 *
    // 3 / 6 = 280, well within the looser bounds of 200 and 400 below.
    EXPECT_NEAR(BarWidth(), 20 + 520 * Loading()->CurrentTime() / 6.0f, 0.01f);
    EXPECT_GT(BarWidth(), 200.f);
    EXPECT_LT(BarWidth(), 400.f);
    EXPECT_TRUE(Visible("LoadingScreen"));
    Wait(3.0f);
    EXPECT_FALSE(Visible("LoadingScreen"));
    EXPECT_TRUE(Visible("MainMenu"));
    EXPECT_GE(BarWidth(), LoadingScreenController::fullWidth);
    // The bar ends on the first step at or past six seconds, so it may overshoot by up to one
    // frame: 520 / 6 / 60 is about 1.44 units at 60 frames per second. The 0.01 is for rounding.
    EXPECT_LT(BarWidth(), LoadingScreenController::fullWidth + 520.f / 6 / 60 + 0.01f);

    // The late report finds the timer finished: the main menu stays, nothing is shown twice.
    Object("MainMenu")->SetActive(false);
    // The menu was switched off by hand, so a second hand-over would switch it on again and be
    // caught by the checks below.
    AdsManagerTestAccess::DeliverLoadReport(*Ads());
    Frames(2);
    EXPECT_FALSE(Visible("MainMenu"));
    EXPECT_FALSE(Visible("LoadingScreen"));
}

TEST_F(OnboardingTest, ZeroPopupDelayEndsTheBarAtItsFirstCheck) {
    Launch(true);
    // Set between Launch, which creates the ads manager, and the first frame, so the loading
    // screen takes its target time from the zero.
    Ads()->popupDelay = 0;
    Frames(1);
    AdsManagerTestAccess::HoldLoadReport(*Ads());
    EXPECT_FLOAT_EQ(Loading()->TargetTime(), 0);
    // Together with the next wait this brackets the one-second mark: still loading just before it,
    // handed over just after. With a target of 0 the end check passes before the bar is widened,
    // so it keeps its default width.
    Wait(0.95f);
    EXPECT_TRUE(Visible("LoadingScreen"));
    Wait(0.1f);
    EXPECT_FALSE(Visible("LoadingScreen"));
    EXPECT_FLOAT_EQ(BarWidth(), LoadingScreenController::defaultWidth);
}

TEST_F(OnboardingTest, NoNetworkEverFillsStillHandsOverInTime) {
    Command("ad admob interstitial load never");
    Command("ad pelora load never");
    Launch(true);
    Frames(1);
    float start = Runtime().Time();
    // The limit of 10 s is looser than the bound checked next, so a slightly late hand-over is
    // still measured. With a delay of 3 s that bound is 1 + 2 * 3 + 0.1 = 7.1 s.
    FinishLoading(10);
    EXPECT_LE(Runtime().Time() - start, 1 + 2 * Ads()->GetPopupDelay() + 0.1f);
}

TEST_F(OnboardingTest, TogglesAreStoredAtOnceBeforeAccept) {
    Launch(false);
    Frames(1);
    ConsentView()->settingsButton->Press();
    ConsentView()->admobToggle->Press();
    EXPECT_EQ(Pref("IsAdmobNpa"), "0");
    // Each toggle writes only its own key, so the other network still counts as unanswered.
    EXPECT_EQ(Pref("IsPeloraAdsConsent"), "<none>");
    ConsentView()->peloraAdsToggle->Press();
    EXPECT_EQ(Pref("IsPeloraAdsConsent"), "true");
    EXPECT_FALSE(Ads()->NeedShowConsent()) << "both stored: no consent screen at the next start";
    ConsentView()->acceptButton->Press();
    // Accept must keep the stored answers and not overwrite them with the refusals it writes for
    // untouched toggles.
    EXPECT_EQ(Pref("IsAdmobNpa"), "0");
    EXPECT_EQ(Pref("IsPeloraAdsConsent"), "true");
}

TEST_F(OnboardingTest, SettingsButtonSwitchesSubPagesAndTheHeaderFollows) {
    Launch(false);
    Frames(1);  // from the first frame drawn: one sub page, one title
    auto* v = ConsentView();
    // Checks the whole parent chain, so an object that is switched on under a hidden parent counts
    // as hidden.
    auto shown = [](Engine::GameObject* o) { return o->ActiveInHierarchy(); };
    EXPECT_TRUE(shown(v->mainSubPage));
    EXPECT_FALSE(shown(v->settingsSubPage));
    EXPECT_FALSE(shown(v->settingsTextHeader));
    v->settingsButton->Press();
    EXPECT_FALSE(shown(v->mainSubPage));
    EXPECT_TRUE(shown(v->settingsSubPage));
    EXPECT_TRUE(shown(v->settingsTextHeader));
    v->settingsButton->Press();
    EXPECT_TRUE(shown(v->mainSubPage));
    EXPECT_FALSE(shown(v->settingsSubPage));
    EXPECT_FALSE(shown(v->settingsTextHeader));
}

TEST_F(OnboardingTest, PolicyButtonsOpenTheirHttpsPages) {
    Launch(false);
    Frames(1);
    auto* v = ConsentView();
    v->settingsButton->Press();
    v->admobPolicyButton->Press();
    v->peloraPolicyButton->Press();
    // Asserted, not expected, because the two index reads below need both entries.
    ASSERT_EQ(Services().records.urls.size(), 2u);
    EXPECT_EQ(Services().records.urls[0], v->admobPolicyUrl);
    EXPECT_EQ(Services().records.urls[1], v->peloraPolicyUrl);
    for (const auto& url : Services().records.urls) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_TRUE(Visible("ConsentScreen"));
}

namespace {
// Reports failure for every address, which drives the policy button into its error path.
class NoBrowser : public Platform::IUrlOpener {
public:
    bool OpenURL(const std::string&) override { return false; }
};
}  // namespace

TEST_F(OnboardingTest, PolicyButtonWithoutABrowserSaysSoAndLogsIt) {
    // Must be assigned before Launch, so the app already has this opener when the button is
    // pressed.
    beforeStart = [this] { Services().urlOpener = std::make_unique<NoBrowser>(); };
    Launch(false);
    Frames(1);
    auto* v = ConsentView();
    v->settingsButton->Press();
    v->peloraPolicyButton->Press();
    EXPECT_TRUE(Visible("UniversalMessage"));
    auto* message = Find<Vantor::UI::UniversalMessage::UniversalMessageView>("UniversalMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText->GetText(), Localized("msg_no_browser"));
    EXPECT_EQ(Localized("msg_no_browser").find("device"), std::string::npos)
        << "the app runs on a computer";
    EXPECT_TRUE(Logged(Engine::LogLevel::Warning, "No browser could open " + v->peloraPolicyUrl));
    EXPECT_TRUE(Visible("ConsentScreen"));
}

// The app was left after one choice was made on the settings sub page: the screen comes back,
// shows that choice, and accepting keeps it.
struct StoredChoiceCase {
    // The single preference written before the app starts. The other key stays missing, and one
    // missing answer is enough for the consent screen to open.
    const char* key;
    const char* value;
    bool admobOn;
    bool peloraOn;
    // Expected values after accept: the stored choice is unchanged, and the untouched network gets
    // its refusal, "1" for AdMob or "false" for Pelora.
    const char* admobAfter;
    const char* peloraAfter;
};

class ConsentStoredChoice : public OnboardingTest,
                            public ::testing::WithParamInterface<StoredChoiceCase> {};

TEST_P(ConsentStoredChoice, TogglesShowItAndAcceptKeepsIt) {
    const auto& c = GetParam();
    // Capturing c by reference is fine here: it refers to the test parameter, which outlives the
    // Launch call that uses the hook.
    beforeStart = [this, &c] { Services().preferences->SetString(c.key, c.value); };
    Launch(false);
    Frames(1);
    ASSERT_TRUE(Visible("ConsentScreen"));
    auto* v = ConsentView();
    EXPECT_EQ(v->admobToggle->IsOn(), c.admobOn);
    EXPECT_EQ(v->peloraAdsToggle->IsOn(), c.peloraOn);
    v->acceptButton->Press();
    EXPECT_EQ(Pref("IsAdmobNpa"), c.admobAfter);
    EXPECT_EQ(Pref("IsPeloraAdsConsent"), c.peloraAfter);
}

// In the first case the stored "0" shows AdMob on and Pelora off; accept keeps "0" and adds
// "false". The second case mirrors it for Pelora.
INSTANTIATE_TEST_SUITE_P(
    Choices, ConsentStoredChoice,
    ::testing::Values(StoredChoiceCase{"IsAdmobNpa", "0", true, false, "0", "false"},
                      StoredChoiceCase{"IsPeloraAdsConsent", "true", false, true, "1", "true"}));

TEST_F(OnboardingTest, AcceptWithoutACallbackOnlyStoresAndHides) {
    Launch(false);
    Frames(1);
    // Done after Launch because the app start installs its own callback, which would replace one
    // cleared earlier.
    ConsentScreenController::SetOnConsentClose({});
    ConsentView()->acceptButton->Press();
    EXPECT_FALSE(Visible("ConsentScreen"));
    EXPECT_EQ(Pref("IsAdmobNpa"), "1");
    // The loading is started by the callback and not by the screen, so without one the app stays
    // on the loading screen however long it waits.
    EXPECT_FALSE(Loading()->TimerJob().IsRunning());
    Wait(10);
    EXPECT_TRUE(Visible("LoadingScreen"));
}

TEST_F(OnboardingTest, ConsentCallbackDoesNotOutliveTheAppStart) {
    Launch(false);
    Frames(1);
    EXPECT_TRUE(static_cast<bool>(ConsentScreenController::OnConsentClose()));
    // The callback is held statically and would survive the app it points into. Destroying the
    // host has to clear it, or the next app in the same process could call into freed objects.
    host.reset();
    EXPECT_FALSE(static_cast<bool>(ConsentScreenController::OnConsentClose()));
}

class AgeSelectorTest : public AppFixture {
protected:
    // Opens the page by hand after a normal start, then gives it two frames before the tests read
    // the list. A failed assert here keeps the test body from running.
    void SetUp() override {
        AppFixture::SetUp();
        Launch(true);
        FinishLoading();
        Object("AgeSelectorPage")->SetActive(true);
        Frames(2);
        selector = Object("AgeSelectorPage")->GetComponentInChildren<AgeSelector>();
        ASSERT_NE(selector, nullptr);
        list = Object("AgeSelectorPage")->GetComponentInChildren<Engine::UI::ScrollSnap>();
        // Taken from the app's own clock, so the expected years follow the calendar. Step(now -
        // 2005) relies on this being later than 2005.
        now = Services().clock->LocalYear();
    }
    // Reads the labels in child order, which is the order of the panels; each child must carry a
    // YearItem.
    std::vector<int> Years() {
        std::vector<int> years;
        for (auto* child : list->content->Object().Children())
            years.push_back(child->GetComponent<YearItem>()->Year());
        return years;
    }
    void Step(int times) {
        // Imitates one finished scroll per round. Index 2 is the middle of the five panels, so 3
        // moves one year forward and 1 one year back. The list is centred again after each move,
        // so the same indices serve every round; zero does nothing.
        for (int i = 0; i < std::abs(times); ++i) selector->OnPanelCentered(times > 0 ? 3 : 1, 2);
    }
    AgeSelector* selector = nullptr;
    Engine::UI::ScrollSnap* list = nullptr;
    int now = 0;
};

TEST_F(AgeSelectorTest, StartsAroundTheDefaultYear) {
    // The selected year sits in the middle panel, with two years on each side.
    EXPECT_EQ(Years(), (std::vector<int>{2003, 2004, 2005, 2006, 2007}));
    EXPECT_EQ(selector->CurrYear(), 2005);
}

TEST_F(AgeSelectorTest, WrapsFromTheCurrentYearTo1970AndBack) {
    Step(now - 2005);
    EXPECT_EQ(selector->CurrYear(), now);
    // Past the newest year both remaining panels show 1970; they do not count on to 1971. In 2030,
    // for example, the list would read 2028, 2029, 2030, 1970, 1970.
    EXPECT_EQ(Years(), (std::vector<int>{now - 2, now - 1, now, 1970, 1970}));
    Step(1);
    EXPECT_EQ(selector->CurrYear(), 1970);
    // Before 1970 both panels show the default year 2005, yet the step back below selects the
    // current year.
    EXPECT_EQ(Years(), (std::vector<int>{2005, 2005, 1970, 1971, 1972}));
    Step(-1);
    EXPECT_EQ(selector->CurrYear(), now);
    EXPECT_EQ(list->PanelCount(), 5);
}

TEST_F(AgeSelectorTest, EqualPanelsOnlyRelabelAndContinueDoesNothing) {
    // The same index twice means the scroll settled where it began, so neither the year nor the
    // number of panels may change.
    selector->OnPanelCentered(2, 2);
    EXPECT_EQ(selector->CurrYear(), 2005);
    EXPECT_EQ(list->PanelCount(), 5);
    Find<Engine::UI::Button>("ContinueButton")->Press();
    Frames(1);
    EXPECT_EQ(selector->CurrYear(), 2005);
    EXPECT_TRUE(Visible("AgeSelectorPage"));
}

}  // namespace
}  // namespace InstallTests
