// DesktopContentOpener: what the in-your-game page reads and changes. Reading is from the
// index's snapshot only; every change runs off the main loop under the game folder's lock.
#include "engine/Log.h"
#include "game/GameFile.h"
#include "game/GameLock.h"
#include "game/PackRemoval.h"
#include "platform/desktop/DesktopContentOpener.h"
#include "platform/desktop/GameContents.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
GameChange OutcomeOf(const Game::PackListEdit& edit, std::string& error) {
    error = edit.error;
    switch (edit.status) {
        case Game::PackListEdit::Status::Unchanged:
        case Game::PackListEdit::Status::Changed:
            return GameChange::Done;
        case Game::PackListEdit::Status::Damaged:
            return GameChange::Damaged;
        case Game::PackListEdit::Status::Failed:
            break;
    }
    return GameChange::Failed;
}

// How many places take `uuid` past the next installed resource pack towards the top
// (`up`) or the bottom; 0 at that end, -1 when it is not listed.
int StepsPastNextPack(const std::vector<Game::PackListEntry>& entries, const std::string& uuid,
                      bool up, const Game::GameSnapshot* installed) {
    int at = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[i].uuid == uuid) {
            at = i;
            break;
        }
    if (at < 0) return -1;
    int step = up ? -1 : 1;
    for (int i = at + step, steps = 1; i >= 0 && i < static_cast<int>(entries.size()); i += step, ++steps) {
        const Game::IndexedPack* pack = installed ? installed->Find(entries[i].uuid) : nullptr;
        if (pack && pack->kind == Game::PackKind::Resources) return steps;
    }
    return 0;
}
}  // namespace

std::shared_ptr<const GameContents> DesktopContentOpener::FolderContents() {
    NoteMainThread();
    Follow(false);
    WantWorlds();
    auto snapshot = index.Snapshot();
    if (!snapshot || !snapshot->worldsRead) {
        static const auto none = std::make_shared<const GameContents>();
        return CurrentPick().folder ? nullptr : none;  // still reading, or nothing to read
    }
    std::lock_guard lock(stateMutex);
    // Made once per snapshot; the snapshot's folder tells a followed folder from the last one.
    if (!contents || contents->generation != snapshot->generation ||
        contents->folder != snapshot->folder.string())
        contents = std::make_shared<const GameContents>(GameContentsOf(*snapshot));
    return contents;
}

void DesktopContentOpener::ChangeGameFolder(std::string what, FolderChange change,
                                            std::function<void(GameChange)> done) {
    MainThreadPoster poster(alive);
    NoteMainThread();
    auto folder = FolderPick().folder;
    RunWork([this, poster, folder, what = std::move(what), change = std::move(change), done] {
        GameChange outcome = GameChange::Failed;
        std::string error = "no game folder";
        if (folder) {
            std::lock_guard lock(gameMutex);
            if (auto folderLock = Game::GameLock::Acquire(*folder, Game::GameLockWait, &error)) {
                error.clear();
                outcome = change(*folder, error);
            }
        }
        if (folder) WaitForIndex();
        poster.Post([outcome, error, what, done] {
            if (outcome == GameChange::Done)
                Engine::Log::Debug(what + ": done");
            else
                Engine::Log::Error(what + ": " + error);
            if (done) done(outcome);
        });
    });
}

void DesktopContentOpener::SetGloballyOn(const std::string& uuid, bool on,
                                         std::function<void(GameChange)> done) {
    auto snapshot = index.Snapshot();
    const Game::IndexedPack* pack = snapshot ? snapshot->Find(uuid) : nullptr;
    std::optional<Game::PackListEntry> entry;
    if (pack && pack->kind == Game::PackKind::Resources) entry = {pack->uuid, pack->version};
    ChangeGameFolder(
        std::string(on ? "Turning on " : "Turning off ") + uuid + " in the global list",
        [entry, on](const fs::path& folder, std::string& error) {
            if (!entry) {
                error = "not an installed resource pack";
                return GameChange::Failed;
            }
            auto file = Game::GlobalPackListPath(folder);
            return OutcomeOf(on ? Game::AddToPackList(file, {*entry})
                                : Game::RemoveFromPackList(file, {entry->uuid}),
                             error);
        },
        std::move(done));
}

void DesktopContentOpener::MoveInGlobalList(const std::string& uuid, bool up,
                                            std::function<void(GameChange)> done) {
    auto snapshot = index.Snapshot();
    ChangeGameFolder(
        std::string("Moving ") + uuid + (up ? " up" : " down") + " in the global list",
        [uuid = Game::LowerUuid(uuid), up, snapshot](const fs::path& folder, std::string& error) {
            auto file = Game::GlobalPackListPath(folder);
            // Read under the lock: the steps to take are counted on the list as it is now.
            auto list = Game::ReadPackList(file);
            if (!list.Ok()) {
                error = list.error;
                return GameChange::Damaged;
            }
            int steps = StepsPastNextPack(list.entries, uuid, up, snapshot.get());
            if (steps < 0) {
                error = "not in the global list";
                return GameChange::Failed;
            }
            // Entries of packs that are not installed sit between: each is one place.
            return OutcomeOf(Game::MoveInPackList(file, uuid, up, size_t(steps)), error);
        },
        std::move(done));
}

void DesktopContentOpener::RemovePack(const std::string& uuid,
                                      std::function<void(GameChange)> done) {
    ChangeGameFolder(
        "Removing " + uuid + " from the game",
        [uuid = Game::LowerUuid(uuid)](const fs::path& folder, std::string& error) {
            auto removal = Game::RemovePacks(folder, {uuid});
            if (!removal.missing.empty()) error = "not installed";
            if (!removal.errors.empty()) error = removal.errors.front();
            if (removal.Ok()) return GameChange::Done;
            // Gone, but a damaged list that names it was left as it is.
            bool gone = !removal.removed.empty();
            return gone ? GameChange::Damaged : GameChange::Failed;
        },
        std::move(done));
}

}  // namespace Platform::Desktop
