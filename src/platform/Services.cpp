#include "platform/Services.h"

#include "engine/Container.h"

// The ad SDK interfaces belong to the ads layer and may land after this file.
#if __has_include("platform/IAdmobSdk.h")
#include "platform/IAdmobSdk.h"
#define VANTOR_HAS_ADMOB 1
#else
namespace Platform {
class IAdmobSdk {
public:
    virtual ~IAdmobSdk() = default;
};
}  // namespace Platform
#endif
#if __has_include("platform/IPeloraSdk.h")
#include "platform/IPeloraSdk.h"
#define VANTOR_HAS_PELORA 1
#else
namespace Platform {
class IPeloraSdk {
public:
    virtual ~IPeloraSdk() = default;
};
}  // namespace Platform
#endif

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
    contentOpener.reset();
    http.reset();
}

void Services::BindAll(Engine::Container& c) {
    BindIfSet(c, preferences);
    BindIfSet(c, localization);
    BindIfSet(c, files);
    BindIfSet(c, clock);
    BindIfSet(c, audio);
    BindIfSet(c, screen);
    BindIfSet(c, urlOpener);
    BindIfSet(c, http);
    BindIfSet(c, contentOpener);
    BindIfSet(c, javaBridge);
    BindIfSet(c, review);
#ifdef VANTOR_HAS_ADMOB
    BindIfSet(c, admob);
#endif
#ifdef VANTOR_HAS_PELORA
    BindIfSet(c, pelora);
#endif
}

}  // namespace Platform
