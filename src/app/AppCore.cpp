#include "app/AppCore.h"

#include "app/DisplaySettings.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "installer/MinecraftPlugin.h"
#include "platform/IAppFiles.h"
#include "platform/ILocalization.h"
#include "platform/IPreferences.h"
#include "platform/SaveFailure.h"

namespace Vantor::Core {

ENGINE_REGISTER_COMPONENT(AppCore);
ENGINE_REGISTER_SERVICE(AppCore);

void AppCore::Fields(Engine::FieldVisitor& v) {
    v.Field("modDescriptions", modDescriptions);
}

void AppCore::Inject(Engine::Injector& in) {
    in.Field("soundsManager", soundsManager);
    in.Field("preferences", preferences);
    in.Field("localization", localization);
    in.Field("files", files);
    in.OptionalField("gamePacks", gamePacks);  // only where the game folder can be seen
}

void AppCore::OnCreate() {
    if (preferences) DisplaySettings::Apply(*preferences);
    Catalogue();
}

void AppCore::OnFirstFrame() {
    StartRoutine(StartJob());
}

const ModDescriptionsSO& AppCore::Catalogue() {
    if (!catalogueLoaded) {
        catalogueLoaded = true;
        std::string root = files ? files->PackagedFilesPath() : std::string(".");
        catalogue = ModDescriptionsSO::Load(root + "/" + modDescriptions, root + "/addons");
    }
    return catalogue;
}

const ModDescription& AppCore::GetModDescription(int id) {
    return Catalogue().GetByID(id);
}

const ModDescription& AppCore::GetSubModDescription(int id) {
    return Catalogue().GetSubModByID(id);
}

Engine::Routine AppCore::StartJob() {
    // A stored value that is not a number reads as missing.
    float level = SoundsManager::DefaultLevel;
    if (preferences->HasKey(SoundsManager::SoundLevelKey))
        level = preferences->GetFloat(SoundsManager::SoundLevelKey, SoundsManager::DefaultLevel);
    soundsManager->SetSoundLevel(level);

    if (preferences->HasKey(LocaleKey)) {
        std::string code = preferences->GetString(LocaleKey);
        const Platform::ILocalization::Locale* match = nullptr;
        for (const auto* locale : localization->AvailableLocales())
            if (locale && locale->code == code) {
                match = locale;
                break;
            }
        // An unknown code (a table without that column) keeps the system language chosen at
        // start, as on a first start; the stored code stays for a version that has it.
        if (match)
            localization->SetSelectedLocale(match);
        else
            Engine::Log::Warning("Unknown stored locale \"" + code +
                                 "\"; using the system language");
    }

    co_await Engine::WaitSeconds(0.5f);

    if (auto* plugin = MinecraftPlugin::Instance(Object().GetScene()))
        plugin->SetCallbacks([this] { SavingSucceful(); },
                             [this](std::string error) { SavingUnssucceful(std::move(error)); });
}

Platform::AddonInGame AppCore::ModInGame(int id) {
    const auto& mods = Catalogue().data;
    if (!gamePacks || !files || id < 0 || id >= static_cast<int>(mods.size()))
        return Platform::AddonInGame::Unknown;
    return gamePacks->StateOf(files->PackagedFilesPath() + "/addons/" + mods[size_t(id)].fileName);
}

Engine::Connection AppCore::OnGameChanged(Engine::Callback<> listener) {
    if (!gamePacks) return {};
    return gamePacks->onChanged.AddListener(std::move(listener));
}

void AppCore::RemoveModFromGame(int id, Engine::Callback<bool> done) {
    const auto& mods = Catalogue().data;
    if (!gamePacks || !files || id < 0 || id >= static_cast<int>(mods.size())) {
        if (done) done(false);
        return;
    }
    gamePacks->Remove(files->PackagedFilesPath() + "/addons/" + mods[size_t(id)].fileName,
                      std::move(done));
}

void AppCore::SetSavingResult(SavingResult status) {
    // The plugin's reports reach us on the main loop (the bridge routes them through the
    // dispatcher).
    onSavingEnded.Invoke(status != SavingResult::Unsuccessful, savingFailureKey);
}

void AppCore::SavingSucceful() {
    SetSavingResult(SavingResult::Successful);
}

void AppCore::SavingUnssucceful(std::string error) {
    // The plugin's own reason is known only here; the message names its cause when known.
    Engine::Log::Error("Saving the add-on failed: " + error);
    savingFailureKey = Platform::SaveFailure::MessageKey(error);
    SetSavingResult(SavingResult::Unsuccessful);
}

}  // namespace Vantor::Core
