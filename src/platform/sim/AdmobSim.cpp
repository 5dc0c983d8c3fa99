#include "platform/sim/AdmobSim.h"

#include <utility>

#include "engine/GameObject.h"
#include "platform/sim/SimAdScreen.h"

namespace Platform::Sim {

namespace {

nlohmann::json RequestJson(const AdmobAdRequest& request) {
    nlohmann::json extras = nlohmann::json::object();
    for (const auto& [key, value] : request.extras) extras[key] = value;
    return extras;
}

// Runs `fn(sim)` only while the SDK is alive.
template <class F>
void WithSim(const std::weak_ptr<AdmobSim*>& token, F fn) {
    if (auto sim = token.lock()) fn(**sim);
}

}  // namespace

// ---- ad objects ----

// Common part of the interstitial and the rewarded ad: one show per loaded ad.
class AdmobSim::FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual void OnTick(double /*secondsOnScreen*/) {}
    virtual void OnClosedByUser() = 0;
};

namespace {

// What a full-screen ad records under its own names.
struct FullScreenNames {
    const char* format;
    const char* showCall;
    const char* destroyCall;
};

// The show, destroy and close paths of both full-screen formats; their events are posted to the
// main loop and dropped once the ad is destroyed.
template <class Interface>
class FullScreenAdBase : public Interface,
                         public AdmobSim::FullScreenAd,
                         public std::enable_shared_from_this<FullScreenAdBase<Interface>> {
public:
    bool CanShowAd() const override { return !destroyed && !used && !sim.expired(); }

    void Destroy() override {
        if (destroyed) return;
        destroyed = true;
        WithSim(sim, [this](AdmobSim& s) { s.Record(names.destroyCall, {adUnitId}); });
    }

    void OnClosedByUser() override {
        auto me = this->shared_from_this();
        WithSim(sim, [me](AdmobSim& s) {
            s.Loop().Post([me] {
                if (!me->destroyed) me->onAdFullScreenContentClosed.Invoke();
            });
        });
    }

protected:
    FullScreenAdBase(std::weak_ptr<AdmobSim*> sim, std::string adUnitId, FullScreenNames names)
        : sim(std::move(sim)), adUnitId(std::move(adUnitId)), names(names) {}

    // Records the show and puts the ad on screen; false when it cannot come up (the reason is
    // raised as a failure unless the ad is destroyed).
    bool TryShow(AdmobSim& s, bool showFails, bool video, float length) {
        s.Record(names.showCall, {adUnitId});
        if (destroyed) return false;
        if (used) return Fail(s, "The ad has already been shown.");
        used = true;
        if (showFails) return Fail(s, "Simulated failure to show the ad.");
        auto me = this->shared_from_this();
        if (!s.StartShow(me, names.format, video, length))
            return Fail(s, "Another ad is being shown.");
        s.Loop().Post([me] {
            if (!me->destroyed) me->onAdFullScreenContentOpened.Invoke();
        });
        return true;
    }

    std::weak_ptr<AdmobSim*> sim;
    std::string adUnitId;
    bool destroyed = false;

private:
    bool Fail(AdmobSim& s, std::string message) {
        auto me = this->shared_from_this();
        s.Loop().Post([me, message = std::move(message)] {
            if (!me->destroyed) me->onAdFullScreenContentFailed.Invoke(message);
        });
        return false;
    }

    FullScreenNames names;
    bool used = false;
};

}  // namespace

class AdmobSim::InterstitialAd : public FullScreenAdBase<IAdmobInterstitialAd> {
public:
    InterstitialAd(std::weak_ptr<AdmobSim*> sim, std::string adUnitId)
        : FullScreenAdBase(std::move(sim), std::move(adUnitId),
                           {"interstitial", "ShowInterstitial", "DestroyInterstitial"}) {}

    void Show() override {
        WithSim(sim,
                [this](AdmobSim& s) { TryShow(s, s.Settings().interstitialShowFails, false, 0); });
    }
};

class AdmobSim::RewardedAd : public FullScreenAdBase<IAdmobRewardedAd> {
public:
    RewardedAd(std::weak_ptr<AdmobSim*> sim, std::string adUnitId)
        : FullScreenAdBase(std::move(sim), std::move(adUnitId),
                           {"rewarded", "ShowRewarded", "DestroyRewarded"}) {}

    void Show(Engine::Callback<AdmobReward> onUserEarnedReward) override {
        WithSim(sim, [this, &onUserEarnedReward](AdmobSim& s) {
            const std::optional<float> paysAfter = s.Settings().rewardedPaidAfter;
            if (!TryShow(s, s.Settings().rewardedShowFails, true, paysAfter.value_or(0))) return;
            paidAfter = paysAfter;
            onReward = std::move(onUserEarnedReward);
        });
    }

    void OnTick(double secondsOnScreen) override {
        if (paid || !paidAfter || secondsOnScreen + 1e-6 < *paidAfter) return;
        paid = true;
        if (destroyed) return;
        WithSim(sim, [this](AdmobSim& s) { s.Record("RewardedPaid", {adUnitId}); });
        if (onReward) onReward(AdmobReward{});
        onAdPaid.Invoke(AdmobAdValue{10000, "USD"});
    }

private:
    Engine::Callback<AdmobReward> onReward;
    std::optional<float> paidAfter;
    bool paid = false;
};

class AdmobSim::BannerView : public IAdmobBannerView,
                             public std::enable_shared_from_this<AdmobSim::BannerView> {
public:
    BannerView(std::weak_ptr<AdmobSim*> sim, std::string adUnitId)
        : sim(std::move(sim)), adUnitId(std::move(adUnitId)) {}
    ~BannerView() override { RemoveStrip(); }

    void LoadAd(const AdmobAdRequest& request) override {
        WithSim(sim, [this, &request](AdmobSim& s) {
            s.Record("LoadBanner", {adUnitId, RequestJson(request)});
            if (destroyed) return;
            auto me = shared_from_this();
            const SimLoadSetting setting = s.Settings().bannerLoad;
            switch (setting.outcome) {
                case SimLoadSetting::Outcome::Succeed:
                    s.Loop().PostAfter(setting.seconds, [me] { me->Loaded(); });
                    break;
                case SimLoadSetting::Outcome::Fail:
                    s.Loop().PostAfter(SimFailureLatency, [me, text = setting.failText] {
                        if (!me->destroyed) me->onBannerAdLoadFailed.Invoke(text);
                    });
                    break;
                case SimLoadSetting::Outcome::Never:
                    break;
            }
        });
    }

    void Show() override {
        WithSim(sim, [this](AdmobSim& s) { s.Record("ShowBanner", {adUnitId}); });
        if (destroyed) return;
        hidden = false;
        if (strip) strip->SetActive(true);
    }

    void Hide() override {
        WithSim(sim, [this](AdmobSim& s) { s.Record("HideBanner", {adUnitId}); });
        if (destroyed) return;
        hidden = true;
        if (strip) strip->SetActive(false);
    }

    void Destroy() override {
        if (destroyed) return;
        destroyed = true;
        WithSim(sim, [this](AdmobSim& s) { s.Record("DestroyBanner", {adUnitId}); });
        RemoveStrip();
    }

    bool Visible() const { return strip && strip->ActiveInHierarchy(); }

private:
    // A loaded banner displays itself unless it was hidden before.
    void Loaded() {
        if (destroyed || loaded) return;
        loaded = true;
        auto token = std::weak_ptr<BannerView>(shared_from_this());
        strip = SimAdScreen::MakeBanner("AdMob", [token] {
            if (auto me = token.lock()) me->strip = nullptr;
        });
        if (strip) {
            strip->SetActive(!hidden);
            SimAdScreen::RaiseAd();
        }
        onBannerAdLoaded.Invoke();
    }

    void RemoveStrip() { SimAdScreen::Remove(std::exchange(strip, nullptr)); }

    std::weak_ptr<AdmobSim*> sim;
    std::string adUnitId;
    Engine::GameObject* strip = nullptr;
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
};

// ---- the SDK ----

AdmobSim::AdmobSim() : self(std::make_shared<AdmobSim*>(this)) {}

AdmobSim::~AdmobSim() {
    self.reset();
    if (shown) SimAdScreen::Forget(shown->object);
}

void AdmobSim::Record(const std::string& call, nlohmann::json args) {
    calls.push_back({{"call", call}, {"args", std::move(args)}});
}

void AdmobSim::SetRaiseAdEventsOnMainLoop(bool raiseOnMainLoop) {
    Record("SetRaiseAdEventsOnMainLoop", {raiseOnMainLoop});
    // Events are raised on the main loop either way here.
}

void AdmobSim::Initialize(Engine::Callback<AdmobInitializationStatus> onComplete) {
    Record("Initialize", nlohmann::json::array());
    loop.PostAfter(SimInitLatency, [this, onComplete = std::move(onComplete)] {
        initialized = true;
        AdmobInitializationStatus status;
        status.adapters["SimulatedAdapter"] = true;
        if (onComplete) onComplete(status);
    });
}

void AdmobSim::ExecuteOnMainLoop(std::function<void()> action) {
    loop.Post(std::move(action));
}

std::shared_ptr<IAdmobBannerView> AdmobSim::CreateBannerView(const std::string& adUnitId,
                                                             AdmobAdSize size,
                                                             AdmobAdPosition position) {
    Record("CreateBannerView", {adUnitId, size.width, size.height, static_cast<int>(position)});
    auto view = std::make_shared<BannerView>(self, adUnitId);
    std::erase_if(banners, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    banners.push_back(view);
    return view;
}

void AdmobSim::LoadInterstitial(const std::string& adUnitId, const AdmobAdRequest& request,
                                AdmobInterstitialLoaded onLoaded) {
    Record("LoadInterstitial", {adUnitId, RequestJson(request)});
    LoadFullScreen<InterstitialAd>(settings.interstitialLoad, adUnitId, std::move(onLoaded));
}

void AdmobSim::LoadRewarded(const std::string& adUnitId, const AdmobAdRequest& request,
                            AdmobRewardedLoaded onLoaded) {
    Record("LoadRewarded", {adUnitId, RequestJson(request)});
    LoadFullScreen<RewardedAd>(settings.rewardedLoad, adUnitId, std::move(onLoaded));
}

template <class Ad, class Loaded>
void AdmobSim::LoadFullScreen(const SimLoadSetting& setting, const std::string& adUnitId,
                              Loaded onLoaded) {
    std::weak_ptr<AdmobSim*> token = self;
    switch (setting.outcome) {
        case SimLoadSetting::Outcome::Succeed:
            loop.PostAfter(setting.seconds, [token, adUnitId, onLoaded = std::move(onLoaded)] {
                if (token.expired()) return;
                onLoaded(std::make_shared<Ad>(token, adUnitId), "");
            });
            break;
        case SimLoadSetting::Outcome::Fail:
            loop.PostAfter(SimFailureLatency,
                           [onLoaded = std::move(onLoaded), text = setting.failText] {
                               onLoaded(nullptr, text);
                           });
            break;
        case SimLoadSetting::Outcome::Never:
            break;
    }
}

bool AdmobSim::StartShow(const std::shared_ptr<FullScreenAd>& ad, const std::string& format,
                         bool video, float length) {
    if (shown || SimAdScreen::IsAdOnScreen()) return false;
    Shown s;
    s.ad = ad;
    s.format = format;
    s.shownAt = loop.Now();
    std::weak_ptr<AdmobSim*> token = self;
    s.object = SimAdScreen::ShowAd(
        SimAdContent{"admob", format, video, length},
        [token] { WithSim(token, [](AdmobSim& sim) { sim.OnCloseTapped(); }); },
        [token] {
            WithSim(token, [](AdmobSim& sim) {
                if (sim.shown) sim.shown->object = nullptr;
            });
        });
    shown = std::move(s);
    loop.SetTick([this] { Tick(); });  // only while an ad is up: an idle frame stays cheap
    return true;
}

void AdmobSim::Tick() {
    if (shown && shown->ad) shown->ad->OnTick(loop.Now() - shown->shownAt);
}

void AdmobSim::OnCloseTapped() {
    if (!shown) return;
    Shown closing = std::move(*shown);
    shown.reset();
    loop.Post([this] {
        if (!shown) loop.SetTick(nullptr);
    });
    SimAdScreen::Remove(closing.object);
    Record("CloseAd", {closing.format});
    closing.ad->OnClosedByUser();
}

bool AdmobSim::CloseShownAd() {
    if (!shown) return false;
    OnCloseTapped();
    return true;
}

std::optional<std::string> AdmobSim::ShownFormat() const {
    if (!shown) return std::nullopt;
    return shown->format;
}

bool AdmobSim::BannerVisible() const {
    for (const auto& weak : banners) {
        if (auto banner = weak.lock(); banner && banner->Visible()) return true;
    }
    return false;
}

}  // namespace Platform::Sim
