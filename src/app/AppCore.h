#pragma once
// The app core: the start routine (restore the sound level and the language, then register for
// the installer plugin's reports), access to the mod catalogue, and the end of a manual install's
// saving wait.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/IFirstAdRun.h"
#include "app/SavingResult.h"
#include "catalogue/ModDescriptionsSO.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "platform/IGamePacks.h"
#include "platform/IHttp.h"

namespace Engine {
class Runtime;
}
namespace Vantor::Catalogue {
class RemoteCatalogue;
}

namespace Platform {
struct CatalogueSource;
class IHttp;
class IPreferences;
class ILocalization;
class IAppFiles;
}  // namespace Platform

namespace Vantor {
class SoundsManager;
}

namespace Vantor::Core {

class AppCore : public Engine::Component, public Ads::IFirstAdRun {
public:
    static constexpr const char* LocaleKey = "locale";

    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    AppCore();
    ~AppCore() override;

    // True until the first interstitial wait of this run has ended (not stored).
    bool IsFirstAdRun() const override { return isFirstAdRun; }
    void SetIsFirstAdRun(bool value) override { isFirstAdRun = value; }

    // Throw std::out_of_range for an id outside the catalogue.
    const ModDescription& GetModDescription(int id);
    const ModDescription& GetSubModDescription(int id);
    // The catalogue, loaded on first use.
    const ModDescriptionsSO& Catalogue();

    // The remote catalogue, when one is set: its entries join the list as they arrive (the
    // stored copy first, then what the refresh brings); onCatalogueChanged says so.
    Engine::Event<> onCatalogueChanged;
    // The translation key of what the player should know about the remote catalogue ("" for
    // nothing): offline, refused, server error...
    const std::string& CatalogueNotice() const { return catalogueNotice; }
    // Asks the server again unless the last refresh is recent and went well.
    void RefreshCatalogueIfStale();
    Vantor::Catalogue::RemoteCatalogue* Remote() { return remote.get(); }
    // The list picture of mod `id`: the bundled sprite, a downloaded picture, or a placeholder.
    std::string PictureOf(int id);
    // Fetches the remote picture of mod `id`; `done(path)` on a later frame ("" on failure).
    void FetchPicture(int id, std::function<void(const std::string&)> done);

    // Where a remote add-on's archive is fetched from, and what it must be; nothing for a
    // bundled one.
    std::optional<Platform::VerifiedDownload> RemoteArchive(int id);

    // What of mod `id` is in the game (Unknown where the platform cannot see the game's folder).
    // A remote add-on is measured by the pack versions its catalogue entry names, so a newer
    // version shows as "Update" before it is downloaded.
    Platform::AddonInGame ModInGame(int id);
    // The offered mods the game has at a lower version than ours, in id order.
    std::vector<int> UpdatableMods();
    // Calls `listener` on the main thread whenever ModInGame may answer differently.
    Engine::Connection OnGameChanged(Engine::Callback<> listener);
    // Takes mod `id`'s packs out of the game; `done(removed)` runs on a later frame.
    void RemoveModFromGame(int id, Engine::Callback<bool> done);

    // The end of a manual install's saving wait, for the screens: saved, else the key of the
    // message naming why not.
    Engine::Event<bool, std::string> onSavingEnded;
    void SetSavingResult(SavingResult status);
    void SavingSucceful();
    void SavingUnssucceful(std::string error);

    // Authored: the catalogue file, relative to the packaged files folder.
    std::string modDescriptions = "catalogue.json";

private:
    Engine::Routine StartJob();
    void StartRemote();
    // The add-on file whose packs tell what of mod `id` is in the game.
    std::string ArchiveOf(int id);

    ModDescriptionsSO catalogue;
    bool catalogueLoaded = false;
    Vantor::SoundsManager* soundsManager = nullptr;
    Platform::IPreferences* preferences = nullptr;
    Platform::ILocalization* localization = nullptr;
    Platform::IAppFiles* files = nullptr;
    Platform::IGamePacks* gamePacks = nullptr;
    Platform::CatalogueSource* catalogueSource = nullptr;
    Platform::IHttp* http = nullptr;
    Engine::Runtime* runtime = nullptr;
    std::unique_ptr<Vantor::Catalogue::RemoteCatalogue> remote;
    std::string catalogueNotice;
    bool lastRefreshFailed = false;
    std::chrono::steady_clock::time_point lastRefresh;
    bool isFirstAdRun = true;
    std::string savingFailureKey = "file_save_failed";  // the message for the last failed save
};

}  // namespace Vantor::Core
