#include "main/RunnerHooks.h"

#include "ads/AdsManager.h"
#include "ads/ShownBanner.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "platform/Services.h"
#include "platform/sim/AdmobSim.h"
#include "platform/sim/PeloraSim.h"
#include "platform/sim/SimAdScript.h"

namespace {

Platform::Sim::AdmobSim* Admob(RunnerContext& context) {
    return dynamic_cast<Platform::Sim::AdmobSim*>(context.services.admob.get());
}

Platform::Sim::PeloraSim* Pelora(RunnerContext& context) {
    return dynamic_cast<Platform::Sim::PeloraSim*>(context.services.pelora.get());
}

Vantor::Ads::AdsManager* FindAdsManager(RunnerContext& context) {
    Engine::Scene& scene = context.runtime.GetScene();
    if (Engine::GameObject* ads = scene.Find("/Ads")) {
        if (auto* manager = ads->GetComponent<Vantor::Ads::AdsManager>()) return manager;
    }
    for (Engine::GameObject* root : scene.Roots()) {
        if (auto* manager = root->GetComponentInChildren<Vantor::Ads::AdsManager>(true))
            return manager;
    }
    return nullptr;
}

}  // namespace

// Runner commands, dump keys and targets of the ads: ad lines, ad, banner, overlay.
void RegisterAdsRunnerHooks() {
    RunnerCommand ad;
    ad.name = "ad";
    ad.validate = [](const std::vector<std::string>& args) {
        return Platform::Sim::ValidateAdLine(args);
    };
    ad.execute = [](RunnerContext& context, const std::vector<std::string>& args) {
        auto* admob = Admob(context);
        auto* pelora = Pelora(context);
        Platform::Sim::ApplyAdLine(args, admob ? &admob->Settings() : nullptr,
                                   pelora ? &pelora->Settings() : nullptr);
    };
    ad.sticky = true;
    RegisterRunnerCommand(std::move(ad));

    RegisterDumpKey("overlay", [](RunnerContext& context) -> nlohmann::json {
        Engine::GameObject* overlay = context.runtime.GetScene().FindByName("AdsOverlay");
        return overlay && overlay->ActiveInHierarchy();
    });

    RegisterDumpKey("ad", [](RunnerContext& context) -> nlohmann::json {
        if (auto* admob = Admob(context)) {
            if (auto format = admob->ShownFormat())
                return {{"network", "admob"}, {"format", *format}};
        }
        if (auto* pelora = Pelora(context)) {
            if (auto format = pelora->ShownFormat())
                return {{"network", "pelora"}, {"format", *format}};
        }
        return nullptr;
    });

    RegisterDumpKey("banner", [](RunnerContext& context) -> nlohmann::json {
        auto* manager = FindAdsManager(context);
        auto state = manager ? manager->CurrentBanner() : Vantor::Ads::ShownBanner::None;
        auto* admob = Admob(context);
        auto* pelora = Pelora(context);
        bool visible = (admob && admob->BannerVisible()) || (pelora && pelora->BannerVisible());
        return {{"state", Vantor::Ads::ShownBannerName(state)}, {"visible", visible}};
    });
}
