#pragma once
// Every device service of one app start, and what they recorded for the scenario runner.
// The host fills it (desktop factory, audio/screen, simulated SDKs), binds it into the container
// with BindAll, and destroys it when the app ends or restarts.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/CatalogueSource.h"
#include "platform/IAppFiles.h"
#include "platform/IAppInfo.h"
#include "platform/IAudio.h"
#include "platform/IClock.h"
#include "platform/IContentOpener.h"
#include "platform/IGamePacks.h"
#include "platform/IHttp.h"
#include "platform/IJavaBridge.h"
#include "platform/ILocalization.h"
#include "platform/IPictures.h"
#include "platform/IPreferences.h"
#include "platform/IReviewService.h"
#include "platform/IScreen.h"
#include "platform/IUrlOpener.h"

namespace Engine {
class Container;
}

namespace Platform {

class IAdmobSdk;
class IPeloraSdk;

// What the runner dumps; written by the services on the main thread.
struct Records {
    std::vector<std::string> urls, opened, saved;
    nlohmann::json pluginCalls = nlohmann::json::array();  // {"call": name, "args": [...]}
    int reviewsRequested = 0, reviewsLaunched = 0;
    int clicks = 0;  // clips played by the audio device
};

struct Services {
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Records records;
    std::unique_ptr<IAppInfo> appInfo;
    std::unique_ptr<IPreferences> preferences;
    std::unique_ptr<ILocalization> localization;
    std::unique_ptr<IAppFiles> files;
    std::unique_ptr<IClock> clock;
    std::unique_ptr<IAudio> audio;
    std::unique_ptr<IScreen> screen;
    std::unique_ptr<IUrlOpener> urlOpener;
    std::unique_ptr<IHttp> http;
    std::unique_ptr<IContentOpener> contentOpener;
    CatalogueSource catalogue;
    IGamePacks* gamePacks = nullptr;  // owned by another service (the desktop content opener)
    std::unique_ptr<IPictures> pictures;
    std::unique_ptr<IJavaBridge> javaBridge;
    std::unique_ptr<IReviewService> review;
    std::unique_ptr<IAdmobSdk> admob;
    std::unique_ptr<IPeloraSdk> pelora;

    // BindInstance for each non-null service, under its interface type.
    void BindAll(Engine::Container& c);
};

}  // namespace Platform
