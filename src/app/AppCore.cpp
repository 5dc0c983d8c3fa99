#include "app/AppCore.h"

#include <algorithm>
#include <cctype>

#include "app/DisplaySettings.h"
#include "app/SoundsManager.h"
#include "catalogue/RemoteCatalogue.h"
#include "engine/ComponentRegistry.h"
#include "engine/Runtime.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "installer/MinecraftPlugin.h"
#include "platform/CatalogueSource.h"
#include "platform/IAppFiles.h"
#include "platform/IHttp.h"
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
    in.OptionalField("catalogueSource", catalogueSource);
    in.OptionalField("http", http);
    in.Field("runtime", runtime);
}

void AppCore::OnCreate() {
    if (preferences) DisplaySettings::Apply(*preferences);
    Catalogue();
    StartRemote();
}

AppCore::AppCore() = default;
AppCore::~AppCore() = default;

void AppCore::OnDestroyed() {
    remote.reset();
    if (localization) localization->SetResolver(ModDescriptionsSO::RemoteKeyPrefix, {});
}

void AppCore::StartRemote() {
    if (!catalogueSource || catalogueSource->url.empty() || !http || !files || !runtime) return;
    Vantor::Catalogue::FetchSettings settings;
    settings.entryUrl = catalogueSource->url;
    settings.allowPlainHttp = catalogueSource->allowPlainHttp;
    settings.cacheDir = catalogueSource->cacheDir.empty()
                            ? files->PersistentDataPath() + "/catalogue"
                            : catalogueSource->cacheDir;
    for (const std::string& text : catalogueSource->publicKeys) {
        std::string why;
        if (auto key = Vantor::Catalogue::ParsePublicKey(text, &why))
            settings.trustedKeys.push_back(*key);
        else
            Engine::Log::Error("Catalogue key not used: " + why);
    }
    if (localization)
        localization->SetResolver(ModDescriptionsSO::RemoteKeyPrefix,
                                  [this](std::string_view key, std::string_view locale) {
                                      return catalogue.ResolveRemoteKey(
                                          key, Vantor::Catalogue::LanguageIndex(locale));
                                  });
    lastRefresh = std::chrono::steady_clock::now();
    remote = std::make_unique<Vantor::Catalogue::RemoteCatalogue>(
        *http, settings, runtime->Dispatcher(),
        [this](const Vantor::Catalogue::RemoteCatalogue::Update& u) {
            if (!u.detail.empty()) Engine::Log::Warning("Remote catalogue: " + u.detail);
            if (!u.fromStore) {
                lastRefreshFailed = u.notice != Vantor::Catalogue::Notice::None &&
                                    u.notice != Vantor::Catalogue::Notice::Updated;
                lastRefresh = std::chrono::steady_clock::now();
            }
            // "Updated" needs no word: the list shows it.
            if (u.notice != Vantor::Catalogue::Notice::Updated || !u.fromStore)
                catalogueNotice = u.notice == Vantor::Catalogue::Notice::Updated
                                      ? ""
                                      : Vantor::Catalogue::NoticeKey(u.notice);
            if (u.index) catalogue.MergeRemote(u.index, remote->IndexFile());
            onCatalogueChanged.Invoke();
        });
}

void AppCore::RefreshCatalogueIfStale() {
    if (!remote || remote->Refreshing()) return;
    auto age = std::chrono::steady_clock::now() - lastRefresh;
    if (lastRefreshFailed || age > std::chrono::minutes(15)) {
        lastRefresh = std::chrono::steady_clock::now();
        remote->Refresh();
    }
}

namespace {
Vantor::Catalogue::RemoteCatalogue::Picture PictureRef(const ModDescriptionsSO& catalogue,
                                                       const Vantor::Catalogue::RemoteIndex::Entry& e,
                                                       const std::string& entryUrl) {
    const auto& index = *catalogue.remote;
    return {Vantor::Catalogue::ResolveUrl(entryUrl, std::string(index.Get(e.pictureUrl))),
            e.pictureSize, index.Sha256Hex(e.pictureSha)};
}
}  // namespace

void AppCore::FetchPicture(int id, std::function<void(const std::string&)> done) {
    const auto* entry = catalogue.Remote(id);
    if (!entry || !entry->pictureSize || !remote) return;
    remote->FetchPicture(PictureRef(catalogue, *entry, catalogueSource->url),
                         [done = std::move(done)](std::string path) { done(path); });
}

std::optional<Platform::VerifiedDownload> AppCore::RemoteArchive(int id) {
    const auto* e = catalogue.Remote(id);
    if (!e || !catalogueSource) return std::nullopt;
    const auto& index = *catalogue.remote;
    Platform::VerifiedDownload d;
    std::vector<std::string> candidates{std::string(index.Get(e->archiveUrl))};
    for (std::string& m : index.Mirrors(*e)) candidates.push_back(std::move(m));
    for (const std::string& c : candidates) {
        std::string url = Vantor::Catalogue::ResolveUrl(catalogueSource->url, c);
        if (std::string why = Vantor::Catalogue::CheckUrl(url, catalogueSource->allowPlainHttp);
            url.empty() || !why.empty())
            Engine::Log::Warning("Catalogue " + std::string(index.Get(e->id)) + ": address not used: " + c);
        else
            d.urls.push_back(url);
    }
    d.size = e->archiveSize;
    d.sha256 = index.Sha256Hex(e->archiveSha);
    d.resumeAcrossRuns = true;  // an add-on half fetched when the app was closed goes on from there
    return d;
}

std::string AppCore::PictureOf(int id) {
    const ModDescriptionsSO& so = Catalogue();
    if (id < 0 || size_t(id) >= so.Count()) return "";
    const auto* entry = so.Remote(id);
    if (!entry) return size_t(id) < so.bundledCount ? so.GetByID(id).picture : "";
    static const std::string placeholder = "sprites/ui/grid.png";
    if (!entry->pictureSize || !remote) return placeholder;
    std::string cached = remote->CachedPicture(PictureRef(catalogue, *entry, catalogueSource->url));
    return cached.empty() ? placeholder : cached;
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

std::string AppCore::ArchiveOf(int id) {
    const ModDescriptionsSO& so = Catalogue();
    if (!files || id < 0 || size_t(id) >= so.Count()) return "";
    // A remote add-on is known by its downloaded copy in the cache.
    if (size_t(id) >= so.bundledCount)
        return files->PersistentDataPath() + "/addons/" + so.GetByID(id).fileName;
    return files->PackagedFilesPath() + "/addons/" + so.GetByID(id).fileName;
}

namespace {
std::vector<Platform::IGamePacks::CataloguePack> CataloguePacks(
    const Vantor::Catalogue::RemoteIndex& index, const Vantor::Catalogue::RemoteIndex::Entry& e) {
    std::vector<Platform::IGamePacks::CataloguePack> out;
    for (auto& p : index.Packs(e)) out.push_back({std::move(p.uuid), p.version, std::move(p.kind)});
    return out;
}

// Whether a uuid of the entry's packs ("uuid|kind|version" lines) is in the game: most entries
// of a large catalogue are not, and this spares them the full comparison.
bool AnyInstalled(std::string_view packs, const Platform::IGamePacks::PackLookup& installed,
                  std::string& scratch) {
    while (!packs.empty()) {
        size_t end = packs.find('\n');
        std::string_view line = packs.substr(0, end);
        scratch.assign(line.substr(0, line.find('|')));
        for (char& c : scratch) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (installed(scratch)) return true;
        if (end == std::string_view::npos) break;
        packs.remove_prefix(end + 1);
    }
    return false;
}
}  // namespace

std::vector<int> AppCore::UpdatableMods() {
    std::vector<int> out;
    const ModDescriptionsSO& so = Catalogue();
    if (!gamePacks) return out;
    // Nothing in the game (or no game folder): nothing to update, and no archive worth reading.
    Platform::IGamePacks::PackLookup installed = gamePacks->InstalledPacks();
    if (!installed) return out;
    for (int id = 0; id < static_cast<int>(so.bundledCount); ++id)
        if (so.IsOffered(id) && ModInGame(id) == Platform::AddonInGame::Older) out.push_back(id);
    if (!so.remote) return out;
    std::string scratch;
    for (int id = static_cast<int>(so.bundledCount); id < static_cast<int>(so.Count()); ++id) {
        const auto* e = so.Remote(id);
        if (!e || !so.IsOffered(id) || !AnyInstalled(so.remote->Get(e->packs), installed, scratch))
            continue;
        if (gamePacks->StateOfPacks(CataloguePacks(*so.remote, *e)) == Platform::AddonInGame::Older)
            out.push_back(id);
    }
    return out;
}

Platform::AddonInGame AppCore::ModInGame(int id) {
    if (!gamePacks || !files) return Platform::AddonInGame::Unknown;
    // A remote entry that names its packs is judged by them: no archive path, and no description
    // made for every row that scrolls by.
    if (const auto* e = catalogue.Remote(id); e && e->packs.size)
        return gamePacks->StateOfPacks(CataloguePacks(*catalogue.remote, *e));
    std::string archive = ArchiveOf(id);
    if (archive.empty()) return Platform::AddonInGame::Unknown;
    if (id >= static_cast<int>(catalogue.bundledCount) && !files->FileExists(archive))
        return Platform::AddonInGame::Missing;
    return gamePacks->StateOf(archive);
}

Engine::Connection AppCore::OnGameChanged(Engine::Callback<> listener) {
    if (!gamePacks) return {};
    return gamePacks->onChanged.AddListener(std::move(listener));
}

void AppCore::RemoveModFromGame(int id, Engine::Callback<bool> done) {
    std::string archive = ArchiveOf(id);
    if (!gamePacks || archive.empty()) {
        if (done) done(false);
        return;
    }
    gamePacks->Remove(archive, std::move(done));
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
