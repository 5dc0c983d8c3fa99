#include "platform/Services.h"

#include "engine/Container.h"
#include "platform/IAdmobSdk.h"
#include "platform/IPeloraSdk.h"

namespace Platform {

namespace {
template <class T>
void BindIfSet(Engine::Container& c, const std::unique_ptr<T>& service) {
    if (service) c.BindInstance<T>(service.get());
}
}  // namespace

Services::Services() = default;

Services::~Services() {
    // The SDKs and the bridge may still hand work to other services while they wind down.
    pelora.reset();
    admob.reset();
    review.reset();
    javaBridge.reset();
    gamePacks = nullptr;
    pictures.reset();
    contentOpener.reset();
    http.reset();
}

void Services::BindAll(Engine::Container& c) {
    BindIfSet(c, appInfo);
    BindIfSet(c, preferences);
    BindIfSet(c, localization);
    BindIfSet(c, files);
    BindIfSet(c, clock);
    BindIfSet(c, audio);
    BindIfSet(c, screen);
    BindIfSet(c, urlOpener);
    BindIfSet(c, http);
    BindIfSet(c, contentOpener);
    c.BindInstance<CatalogueSource>(&catalogue);
    if (gamePacks) c.BindInstance<IGamePacks>(gamePacks);
    BindIfSet(c, pictures);
    BindIfSet(c, javaBridge);
    BindIfSet(c, review);
    BindIfSet(c, admob);
    BindIfSet(c, pelora);
}

}  // namespace Platform
