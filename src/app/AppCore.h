#pragma once
// The app core: the start routine (restore the sound level and the language, then register for
// the installer plugin's reports), access to the mod catalogue, and the end of a manual install's
// saving wait.
#include <string>

#include "ads/IFirstAdRun.h"
#include "app/SavingResult.h"
#include "catalogue/ModDescriptionsSO.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "platform/IGamePacks.h"

namespace Platform {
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

    // True until the first interstitial wait of this run has ended (not stored).
    bool IsFirstAdRun() const override { return isFirstAdRun; }
    void SetIsFirstAdRun(bool value) override { isFirstAdRun = value; }

    // Throw std::out_of_range for an id outside the catalogue.
    const ModDescription& GetModDescription(int id);
    const ModDescription& GetSubModDescription(int id);
    // The catalogue, loaded on first use.
    const ModDescriptionsSO& Catalogue();

    // What of mod `id` is in the game (Unknown where the platform cannot see the game's folder).
    Platform::AddonInGame ModInGame(int id);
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

    ModDescriptionsSO catalogue;
    bool catalogueLoaded = false;
    Vantor::SoundsManager* soundsManager = nullptr;
    Platform::IPreferences* preferences = nullptr;
    Platform::ILocalization* localization = nullptr;
    Platform::IAppFiles* files = nullptr;
    Platform::IGamePacks* gamePacks = nullptr;
    bool isFirstAdRun = true;
    std::string savingFailureKey = "file_save_failed";  // the message for the last failed save
};

}  // namespace Vantor::Core
