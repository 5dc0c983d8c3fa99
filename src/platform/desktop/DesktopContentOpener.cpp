/*
 * Installs add-ons into the game folder, removes them and turns them on or off in worlds, or hands
 * a file to another program when no folder was picked. Public calls read the settings on the main
 * thread and give slow work to workers, which post their results back through a MainThreadPoster.
 * An index of the followed folder supplies the snapshots that state queries compare with the packs
 * of an archive. `stateMutex` covers the folder pick and the pack cache; `gameMutex` together with
 * the folder's GameLock covers installs, removals and world changes. After such work the worker
 * waits for the index, so marks and result agree.
 */
#include "platform/desktop/DesktopContentOpener.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameLock.h"
#include "game/PackInstaller.h"
#include "game/PackRemoval.h"
#include "platform/desktop/GameLocator.h"
#include "platform/desktop/Process.h"

namespace fs = std::filesystem;
using Game::InstalledPack;
using Game::PackArchive;
using Game::PackInstaller;
using Game::PackInstallOptions;
using Game::PackInstallResult;
using Game::ReadPackArchive;

namespace Platform::Desktop {

namespace {
ContentOpenResult::ResourcePacks ResourcePacksOf(PackInstallResult::GlobalList list) {
    using Packs = ContentOpenResult::ResourcePacks;
    switch (list) {
        case PackInstallResult::GlobalList::TurnedOn:
            return Packs::TurnedOn;
        case PackInstallResult::GlobalList::NoResourcePacks:
            return Packs::NoneInAddon;
        case PackInstallResult::GlobalList::NotAsked:
            return Packs::SettingOff;
        case PackInstallResult::GlobalList::NotChanged:
            return Packs::ListUnusable;
    }
    // Reached only by a value outside the cases above, which is reported like NotChanged.
    return Packs::ListUnusable;
}
}  // namespace

DesktopContentOpener::DesktopContentOpener(GameSettingsSource settings_, fs::path indexCacheFolder)
    : settings(std::move(settings_)), index([this] { IndexChanged(); }, indexCacheFolder) {
    for (const auto& folder : GameLocator::GameFolders(Settings().namedFolder)) {
        // A folder someone holds is being written: its temporary folders are not ours to take.
        if (auto lock = Game::GameLock::TryAcquire(folder))
            PackInstaller(folder).SweepTemporaryFolders(
                indexCacheFolder.empty() ? fs::path()
                                         : Game::SweptFoldersFile(indexCacheFolder, folder));
        else
            Engine::Log::Debug("Another program is changing " + folder.string() +
                               "; its temporary folders are left to it");
    }
    // Forced, so that the first pick is made whatever name `followedNamed` starts with.
    Follow(true);
}

DesktopContentOpener::~DesktopContentOpener() {
    index.Stop();  // first: its thread reports through `alive`
    *alive = false;
    // The work handed to RunWork captures `this`, so it has to end before the members go. Index
    // notices still queued find `alive` false and leave onChanged alone.
    workers.WaitAll();
}

// Without `force`, picks again only when the named folder in the settings differs from the one
// followed last.
void DesktopContentOpener::Follow(bool force) {
    FollowNamed(Settings().namedFolder, force);
}

// Any thread: the settings are read by the caller, on the main thread.
void DesktopContentOpener::FollowNamed(const std::string& named, bool force) {
    {
        std::lock_guard lock(stateMutex);
        if (!force && named == followedNamed) return;
    }
    // Done between the two locked blocks, not inside one: picking reads the disk, and holding
    // `stateMutex` meanwhile would stall main-thread calls that need only the current pick.
    auto picked = GameLocator::PickGameFolder(named);
    std::optional<fs::path> before;
    {
        std::lock_guard lock(stateMutex);
        before = pick.folder;
        followedNamed = named;
        pick = picked;
    }
    if (!picked.error.empty()) Engine::Log::Error(picked.error);
    // A failed pick, or the same folder again, leaves the index where it is. The index can
    // therefore still hold another folder than `pick`, which Snapshot() checks for.
    if (picked.folder && picked.folder != before) index.Follow(*picked.folder);
}

Game::GameFolderPick DesktopContentOpener::FolderPick() {
    Follow(false);
    return CurrentPick();
}

std::shared_ptr<const Game::GameSnapshot> DesktopContentOpener::Snapshot() {
    auto snapshot = index.Snapshot();
    std::lock_guard lock(stateMutex);
    // Just after a change of folder the latest snapshot may still describe the previous one. It is
    // withheld, so callers see "not known yet" rather than the packs and worlds of the wrong
    // folder.
    if (!snapshot || !pick.folder || snapshot->folder != *pick.folder) return nullptr;
    return snapshot;
}

Game::GameFolderPick DesktopContentOpener::CurrentPick() {
    std::lock_guard lock(stateMutex);
    return pick;
}

void DesktopContentOpener::NoteMainThread() {
    // Stored once, from a thread that has a current runtime. Workers and the index thread use this
    // pointer in IndexChanged(), so the main-thread entry points call this before they start work.
    if (!dispatcher.load() && Engine::Runtime::HasCurrent())
        dispatcher = &Engine::Runtime::Current().Dispatcher();
}

// Any thread: the index's, or a worker that read an archive.
void DesktopContentOpener::IndexChanged() {
    auto* d = static_cast<Engine::MainThreadDispatcher*>(dispatcher.load());
    if (!d) return;  // nobody asked yet; the first StateOf reads the new snapshot anyway
    // The queued call may run after this object is gone. The weak pointer and the flag are both
    // tested before `this` is used: the flag turns false in the destructor, the pointer expires
    // with the last owner.
    d->Enqueue([this, weak = std::weak_ptr<bool>(alive)] {
        auto live = weak.lock();
        if (live && *live) onChanged.Invoke();
    });
}

void DesktopContentOpener::WaitForIndex() {
    // The generation is taken before the refresh is asked for. Taken afterwards, it could already
    // be that of the new scan, and the wait would run its full length for yet another one. With
    // generation 7 this waits for 8 or later, with no snapshot for anything above 0, and for 5
    // seconds at most.
    auto now = index.Snapshot();
    index.Refresh();
    index.WaitNewer(now ? now->generation : 0, std::chrono::seconds(5));
}

// Answers from a cache and never reads the archive on the calling thread. A path without an entry
// has not been asked for, an entry of nullopt is being read, and a list is the finished answer.
// The first call returns nullopt; IndexChanged() then tells listeners to ask again.
std::optional<std::vector<Game::GamePackRef>> DesktopContentOpener::AddonPacks(
    const std::string& archivePath) {
    {
        std::lock_guard lock(stateMutex);
        auto it = addonPacks.find(archivePath);
        if (it != addonPacks.end()) return it->second;
        // Marks the read as under way, so that repeated queries for the same file do not each
        // start a worker.
        addonPacks[archivePath] = std::nullopt;
    }
    RunWork([this, archivePath] {
        PackArchive archive;
        std::vector<Game::GamePackRef> packs;
        std::string error;
        if (ReadPackArchive(archivePath, archive, &error)) {
            for (const auto& p : archive.packs) packs.push_back({p.uuid, p.version, p.kind});
        } else {
            Engine::Log::Warning("Cannot read " + archivePath + ": " + error);
        }
        {
            std::lock_guard lock(stateMutex);
            // An unreadable archive is stored as an empty list. That ends the "being read" state
            // and prevents another read on each query; StateOf() shows it as Unknown.
            addonPacks[archivePath] = std::move(packs);
        }
        IndexChanged();
    });
    return std::nullopt;
}

GameSettings DesktopContentOpener::Settings() const {
    // Without a settings source, the defaults of GameSettings apply.
    return settings ? settings() : GameSettings{};
}

void DesktopContentOpener::RunWork(std::function<void()> work) {
    workers.Run(std::move(work));
}

// Checks the path and copies the settings on the calling thread, then picks the folder and
// installs on a worker. Early refusals and finished work go through the same `report`, so logging
// and `done` are handled in one place.
void DesktopContentOpener::Open(const std::string& absolutePath, Done done) {
    MainThreadPoster poster(alive);
    auto report = [poster, done = std::move(done), absolutePath](ContentOpenResult result) {
        poster.Post([done, result, absolutePath] {
            if (!result.Ok())
                Engine::Log::Error(result.reason);
            else if (!result.reason.empty())
                Engine::Log::Warning(result.reason);
            if (done) done(result);
        });
    };
    std::error_code ec;
    // A relative path would depend on the working directory, so it is refused, as are directories
    // and missing files.
    if (!fs::path(absolutePath).is_absolute() || !fs::is_regular_file(absolutePath, ec)) {
        report(
            {ContentOpenResult::Outcome::Failed, "Cannot open " + absolutePath + ": no such file"});
        return;
    }
    GameSettings current = Settings();
    NoteMainThread();
    RunWork([this, absolutePath, current, report] {
        // Picked again: the player may have played elsewhere since.
        FollowNamed(current.namedFolder, true);
        auto picked = CurrentPick();
        // An error in the pick ends the request here, without trying another program. Only a pick
        // with neither error nor folder goes on to HandOff().
        if (!picked.error.empty()) {
            ContentOpenResult missing{ContentOpenResult::Outcome::Failed, picked.error};
            missing.refusal = ContentOpenResult::Refusal::NoGameFolder;
            missing.gameFolder = current.namedFolder;
            missing.archive = absolutePath;
            report(missing);
            return;
        }
        auto result =
            picked.folder ? InstallInto(*picked.folder, absolutePath, current) : HandOff(absolutePath);
        result.archive = absolutePath;
        if (picked.folder) {
            result.gameFolder = picked.folder->string();
            WaitForIndex();  // the marks agree with the result once it shows
        }
        report(result);
    });
}

namespace {
// Carries over the refusals that have a counterpart in the result; None and Failed have none, so
// for them only the reason text explains the failure.
ContentOpenResult::Refusal RefusalOf(Game::Refusal refusal) {
    using R = ContentOpenResult::Refusal;
    switch (refusal) {
        case Game::Refusal::NotAddon:
            return R::NotAddon;
        case Game::Refusal::NoManifest:
            return R::NoManifest;
        case Game::Refusal::NeedsNewerGame:
            return R::NeedsNewerGame;
        case Game::Refusal::Compression:
            return R::Compression;
        case Game::Refusal::TooLarge:
            return R::TooLarge;
        case Game::Refusal::DiskFull:
            return R::DiskFull;
        case Game::Refusal::ReadOnly:
            return R::ReadOnly;
        case Game::Refusal::None:
        case Game::Refusal::Failed:
            break;
    }
    return R::None;
}
}  // namespace

ContentOpenResult DesktopContentOpener::InstallInto(const fs::path& folder, const std::string& file,
                                                    const GameSettings& current) {
    PackInstallOptions options;
    options.turnOnResourcePacks = current.turnOnResourcePacks;
    PackInstallResult installed;
    {
        // The mutex keeps this object's own workers apart, the GameLock keeps other programs out.
        // Both are released at the end of this block, before the result is put together and before
        // Open() waits for the index.
        std::lock_guard lock(gameMutex);
        std::string error;
        auto folderLock = Game::GameLock::Acquire(folder, Game::GameLockWait, &error);
        if (!folderLock) return {ContentOpenResult::Outcome::Failed, error};
        installed = PackInstaller(folder).Install(file, options);
    }
    ContentOpenResult result;
    switch (installed.status) {
        case PackInstallResult::Status::Installed:
            result.outcome = ContentOpenResult::Outcome::Installed;
            // Warnings do not make the install a failure: they are joined, "a" and "b" giving "a;
            // b", and Open() logs a non-empty reason of a good result as a warning.
            for (const auto& w : installed.warnings)
                result.reason += (result.reason.empty() ? "" : "; ") + w;
            result.restartGame = GameLocator::ClientRunning();
            result.resourcePacks = ResourcePacksOf(installed.globalList);
            {
                // Known now, even if the file goes: the worlds page turns these on.
                std::vector<Game::GamePackRef> refs;
                for (const auto& p : installed.packs) refs.push_back({p.uuid, p.version, p.kind});
                std::lock_guard lock(stateMutex);
                // Replaces whatever AddonPacks() had stored for this file, including the empty
                // list of an earlier failed read.
                addonPacks[file] = std::move(refs);
            }
            result.behaviorPacks = std::any_of(
                installed.packs.begin(), installed.packs.end(),
                [](const Game::InstalledPack& p) { return p.kind == Game::PackKind::Behavior; });
            break;
        case PackInstallResult::Status::NewerInstalled:
            result.outcome = ContentOpenResult::Outcome::NewerInstalled;
            result.reason = installed.message;
            break;
        // Every other status counts as a failure, with the installer's message and, where there is
        // one, the specific refusal.
        default:
            result.outcome = ContentOpenResult::Outcome::Failed;
            result.reason = installed.message;
            result.refusal = RefusalOf(installed.refusal);
            break;
    }
    return result;
}

// Reads the archive on the calling thread, past the cache of AddonPacks(), since names, versions
// and icons are needed here and the cache holds only identifiers. On failure it returns early with
// the reason in `error`.
AddonContents DesktopContentOpener::Contents(const std::string& archivePath) {
    AddonContents out;
    PackArchive archive;
    if (!ReadPackArchive(archivePath, archive, &out.error)) return out;
    out.readable = true;
    // 2 << 20 is 2,097,152 bytes, or 2 MiB, passed as the limit for each icon read.
    constexpr uint64_t iconCap = 2u << 20;
    for (const auto& p : archive.packs)
        out.packs.push_back({p.name, Game::PackKindName(p.kind), Game::VersionText(p.version),
                             p.minEngine ? Game::VersionText(*p.minEngine) : "",
                             archive.ReadItemFile(p.source, p.folder, "pack_icon.png", iconCap)});
    for (const auto& w : archive.worlds)
        out.worlds.push_back({w.name,
                              archive.ReadItemFile(w.source, w.folder, "world_icon.jpeg", iconCap)});
    return out;
}

namespace {
AddonInGame FromPacks(Game::PacksInGame state) {
    switch (state) {
        case Game::PacksInGame::Older: return AddonInGame::Older;
        case Game::PacksInGame::Installed: return AddonInGame::Installed;
        case Game::PacksInGame::Missing: break;
    }
    // Missing leaves the switch and ends here, as would a value outside the enum.
    return AddonInGame::Missing;
}
}  // namespace

AddonInGame DesktopContentOpener::StateOf(const std::string& archivePath) {
    NoteMainThread();
    Follow(false);
    auto snapshot = Snapshot();
    auto packs = AddonPacks(archivePath);
    // Unknown covers three cases: no snapshot of the picked folder yet, an archive still being
    // read, and one that gave no packs. The first two can settle later, when onChanged makes the
    // caller ask again.
    if (!snapshot || !packs || packs->empty()) return AddonInGame::Unknown;
    return FromPacks(Game::ComparePacks(*snapshot, *packs));
}

// Compares packs the caller already knows from the catalogue, so no archive is read and an answer
// is there as soon as the index has a snapshot.
AddonInGame DesktopContentOpener::StateOfPacks(const std::vector<CataloguePack>& packs) {
    NoteMainThread();
    Follow(false);
    auto snapshot = index.Snapshot();
    if (!snapshot || packs.empty()) return AddonInGame::Unknown;
    std::vector<Game::GamePackRef> refs;
    for (const auto& p : packs)
        refs.push_back({p.uuid, p.version, Game::PackKindOfModuleType(p.kind)});
    return FromPacks(Game::ComparePacks(*snapshot, refs));
}

IGamePacks::PackLookup DesktopContentOpener::InstalledPacks() {
    NoteMainThread();
    Follow(false);
    auto snapshot = index.Snapshot();
    if (!snapshot || snapshot->packs.empty()) return {};
    // The lookup shares ownership of the snapshot: it stays valid and keeps giving the same
    // answers while the index moves on. With nothing indexed an empty function is returned
    // instead, so callers must test it before calling.
    return [snapshot](std::string_view uuid) { return snapshot->Has(uuid); };
}

void DesktopContentOpener::Remove(const std::string& archivePath, std::function<void(bool)> done) {
    MainThreadPoster poster(alive);
    NoteMainThread();
    // Picked here because FolderPick() reads the settings, which belongs on the main thread; the
    // worker gets a copy of the path.
    auto folder = FolderPick().folder;
    RunWork([this, poster, folder, archivePath, done] {
        std::string error;
        PackArchive archive;
        bool ok = folder && ReadPackArchive(archivePath, archive, &error);
        if (ok) {
            std::vector<std::string> uuids;
            for (const auto& pack : archive.packs) uuids.push_back(pack.uuid);
            // Held only within this branch, so both locks are free again before the wait for the
            // index below.
            std::lock_guard lock(gameMutex);
            auto folderLock = Game::GameLock::Acquire(*folder, Game::GameLockWait, &error);
            if (folderLock) {
                // Folders and every list naming them, the global one and each world's.
                auto removal = Game::RemovePacks(*folder, uuids);
                // A single error makes the whole removal count as failed, even if other packs or
                // lists were changed; only the first error is reported.
                ok = removal.errors.empty();
                if (!ok) error = removal.errors.front();
            } else {
                ok = false;
            }
        } else if (!folder) {
            error = "no game folder";
        }
        // Waits after a failure too, since a removal that stopped partway may still have changed
        // the folder.
        if (folder) WaitForIndex();
        poster.Post([ok, error, archivePath, done] {
            if (ok)
                Engine::Log::Debug("Removed the packs of " + archivePath + " from the game");
            else
                Engine::Log::Error("Cannot remove " + archivePath + " from the game: " + error);
            if (done) done(ok);
        });
    });
}

void DesktopContentOpener::WantWorlds() {
    index.WantWorlds();
}

void DesktopContentOpener::WaitForWorlds() {
    // With no folder picked there are no worlds to wait for, and the wait would only use up its 5
    // seconds.
    if (!CurrentPick().folder) return;
    index.WaitWorlds(std::chrono::seconds(5));
}

// Returns nullopt while a picked folder's worlds are still being read, and an empty list when
// there is no folder, so a caller can tell "ask again" from "nothing to show".
std::optional<std::vector<WorldOfGame>> DesktopContentOpener::Worlds(const std::string& archivePath) {
    NoteMainThread();
    Follow(false);
    WantWorlds();
    std::vector<WorldOfGame> out;
    auto snapshot = Snapshot();
    if (!snapshot || !snapshot->worldsRead) {
        if (CurrentPick().folder) return std::nullopt;
        return out;
    }
    // While the archive is still being read, every world is listed as not having the add-on. The
    // finished read raises onChanged, and the next call gives the real marks.
    auto packs = AddonPacks(archivePath);
    for (const auto& w : snapshot->worlds)
        out.push_back({w.id, w.name, w.lastPlayed,
                       packs && !packs->empty() && Game::OnInWorld(w, *packs), w.icon.string()});
    return out;
}

void DesktopContentOpener::SetInWorld(const std::string& archivePath, const std::string& worldId,
                                      bool on, std::function<void(WorldChange)> done) {
    MainThreadPoster poster(alive);
    NoteMainThread();
    auto folder = FolderPick().folder;
    RunWork([this, poster, folder, archivePath, worldId, on, done] {
        // The cached list is preferred, as it works even when the archive file has gone. The
        // archive is read only if the cache has no entry, an unfinished one or an empty one.
        std::optional<std::vector<Game::GamePackRef>> packs;
        {
            std::lock_guard lock(stateMutex);
            auto it = addonPacks.find(archivePath);
            if (it != addonPacks.end()) packs = it->second;
        }
        std::string error;
        if (!packs || packs->empty()) {
            PackArchive archive;
            // Gives `packs` a value before the read, so a failed read leaves an empty list and the
            // `packs->empty()` test below is valid.
            packs.emplace();
            if (ReadPackArchive(archivePath, archive, &error))
                for (const auto& p : archive.packs) packs->push_back({p.uuid, p.version, p.kind});
        }
        WorldChange outcome = WorldChange::Failed;
        if (!folder) {
            error = "no game folder";
        } else if (packs->empty()) {
            // Keeps the message of a failed read; "no packs" is for an archive that was read but
            // holds none.
            if (error.empty()) error = "no packs";
        } else {
            std::lock_guard lock(gameMutex);
            auto folderLock = Game::GameLock::Acquire(*folder, Game::GameLockWait, &error);
            // Read under the lock: the lists are checked as they are now, not as last indexed.
            std::optional<Game::GameSnapshot> snapshot;
            if (folderLock) snapshot = Game::ScanGameFolder(*folder);
            // Points into `snapshot`, which therefore has to live until the change is finished. It
            // is null when the lock was not obtained, and `error` then already holds the reason
            // from Acquire().
            const Game::IndexedWorld* world = snapshot ? snapshot->FindWorld(worldId) : nullptr;
            if (folderLock && !world) error = "no world " + worldId;
            if (world) {
                auto change = on ? Game::TurnOnInWorld(world->folder, *packs, *snapshot)
                                 : Game::TurnOffInWorld(world->folder, *packs, *snapshot);
                if (change.Ok()) {
                    outcome = WorldChange::Done;
                } else {
                    error = change.errors.front();
                    // Separates the two failures by the state of the world's own lists in the
                    // fresh scan: Damaged if either could not be used, Failed if both were fine
                    // and the change went wrong for another reason.
                    outcome = world->behaviorPacks.Ok() && world->resourcePacks.Ok()
                                  ? WorldChange::Failed
                                  : WorldChange::Damaged;
                }
            }
        }
        if (folder) WaitForIndex();
        poster.Post([outcome, error, worldId, on, done] {
            if (outcome == WorldChange::Done)
                Engine::Log::Debug(std::string(on ? "Turned on" : "Turned off") + " in world " +
                                   worldId);
            else
                Engine::Log::Error("Cannot change world " + worldId + ": " + error);
            if (done) done(outcome);
        });
    });
}

std::vector<std::vector<std::string>> DesktopContentOpener::HandOffCommands(
    const std::string& file) {
    return GameLocator::OpenCommands(file);
}

ContentOpenResult DesktopContentOpener::HandOff(const std::string& file) {
    auto commands = HandOffCommands(file);
    if (commands.empty())
        return {ContentOpenResult::Outcome::Failed,
                "No program to open " + file +
                    " with: no game folder was found, the game's "
                    "launcher (" +
                    GameLocator::Launcher +
                    ") is not installed and no program is "
                    "registered for " +
                    GameLocator::MimeTypeFor(file)};
    std::string tried;
    // Tried in the order given, and the first program that SpawnAndWatch() accepts ends the
    // search. Failures are gathered as "program: reason", joined with "; ", for the case that none
    // takes the file.
    for (const auto& argv : commands) {
        std::string error;
        if (SpawnAndWatch(argv, handOffGrace, &error))
            return {ContentOpenResult::Outcome::HandedOff, ""};
        tried += (tried.empty() ? "" : "; ") + argv[0] + ": " + error;
    }
    return {ContentOpenResult::Outcome::Failed,
            "Cannot open " + file + ": no program took it (" + tried + ")"};
}

namespace {
// File times count from an epoch of their own, so they are converted to the system clock first,
// giving whole seconds since 1970. No time at all gives 0.
int64_t Seconds(const std::optional<Game::FileTime>& time) {
    if (!time) return 0;
    auto sys = std::chrono::file_clock::to_sys(*time);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}
}  // namespace

// Every standard place that exists, with its last play, and the chosen folder when it is none
// of them (or is missing).
GameFolderChoice DesktopContentOpener::ScanGameFolders(const GameSettings& current) {
    FollowNamed(current.namedFolder, false);
    auto inUse = CurrentPick();
    GameFolderChoice out;
    out.chosen = current.namedFolder;
    out.commandLine = current.namedOnCommandLine;
    out.error = inUse.error;
    for (const auto& place :
         Game::ExistingGameFolderPlaces(GameLocator::StandardGamePlaces(), true))
        out.folders.push_back({place.folder.string(), place.source, Seconds(place.lastPlayed), true,
                               inUse.folder && *inUse.folder == place.folder});
    // With no folder named in the settings, the standard places are the whole list.
    if (current.namedFolder.empty()) return out;
    // Compares the folder actually picked when there is one; the text from the settings is used
    // only when the pick found nothing.
    fs::path named = inUse.folder ? *inUse.folder : fs::path(current.namedFolder);
    bool listed = std::any_of(out.folders.begin(), out.folders.end(),
                              [&](const GameFolderOfGame& f) { return f.folder == named.string(); });
    // A chosen folder that is missing is still listed, with last play 0 and both flags false, so
    // the choice stays visible.
    if (!listed)
        out.folders.push_back({named.string(), "chosen",
                               inUse.folder ? Seconds(Game::LastPlayed(named)) : 0,
                               inUse.folder.has_value(), inUse.folder.has_value()});
    return out;
}

void DesktopContentOpener::FindGameFolders(std::function<void(GameFolderChoice)> done) {
    MainThreadPoster poster(alive);
    NoteMainThread();
    // Settings() runs while the capture is built, on the calling thread; the worker sees only the
    // copy.
    RunWork([this, poster, done, current = Settings()] {
        // Shared so that the posted call can move the list out to `done` without copying it.
        auto found = std::make_shared<GameFolderChoice>(ScanGameFolders(current));
        poster.Post([found, done] {
            if (done) done(std::move(*found));
        });
    });
}

void DesktopContentOpener::FollowGameFolder() {
    NoteMainThread();
    // Picking reads every world's db/ dates: not on the main thread.
    RunWork([this, named = Settings().namedFolder] {
        FollowNamed(named, false);
        // Sent even when the folder stayed the same, as the index itself is only redirected for a
        // different one, and listeners should also learn of a pick that failed.
        IndexChanged();
    });
}

}  // namespace Platform::Desktop
