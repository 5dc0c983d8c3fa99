/*
 * Installs add-on archives into the game folder, removes packs from it and clears up after
 * interrupted runs. An install plans a target for each pack and world, unpacks each into a hidden
 * folder beside that target, writes a record of the planned renames, carries them out, swaps in
 * the new global pack list and then deletes the record. The order matters: before the record
 * exists a crash leaves just hidden leftovers, and once it exists SweepTemporaryFolders finishes
 * the job from it. The hidden name prefixes and the six random characters at the end of those
 * names link the two halves, so they must change together.
 */
#include "game/PackInstaller.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <system_error>

#include "game/DurableFile.h"
#include "game/FileStamp.h"
#include "game/GameFile.h"
#include "game/GlobalPackList.h"

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace Game {

namespace {
// Shared by InstalledPacks, by the sweep and by RecordPath. A kind missing here would not be
// listed or swept, and a record naming its folder would be rejected.
constexpr PackKind allKinds[] = {PackKind::Resources, PackKind::Behavior, PackKind::Skins,
                                 PackKind::WorldTemplate};
constexpr const char* worldsFolder = "minecraftWorlds";

bool StartsWith(const std::string& s, std::string_view prefix) {
    // A string shorter than the prefix compares unequal, so no length check is needed first.
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Reads errno itself, so call it before anything else that may set errno, such as a close or a
// deletion.
std::string ErrnoText(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// A hidden, freshly made folder next to `target` ("<prefix><name>-XXXXXX"). Not mkdtemp: its
// 0700 would stay on the pack folder renamed from it, where the user's umask (and default ACL)
// should decide as for any folder they make.
bool MakeHiddenFolder(const fs::path& parent, const char* prefix, const std::string& name,
                      fs::path& out, std::string& error) {
    // With its closing zero byte the array is 63 long, so the highest index drawn below is 61, the
    // digit 9, and the zero byte is never picked.
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random(std::random_device{}());
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    // Only a name already in use is worth another draw. Another error, such as a missing parent or
    // a full disk, would come back each time, so the loop stops with errno still telling the
    // cause.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, ' ');
        for (char& c : suffix) c = letters[pick(random)];
        fs::path candidate = parent / (prefix + name + "-" + suffix);
        if (::mkdir(candidate.c_str(), 0755) == 0) {
            out = candidate;
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = ErrnoText("cannot make a folder in", parent);
    return false;
}

// A folder name for a new pack: the archive's folder, or for a pack at the archive's root the
// archive's name without the catalogue's "N_" prefix.
std::string PackFolderName(const ArchivePack& pack, const fs::path& archive) {
    // For a pack at the root, "123_Cool.mcpack" has the stem "123_Cool"; the underscore is at 3
    // with digits alone before it, so the name becomes "Cool". "_Cool" and "123_" stay whole,
    // since one has no number and the other would leave nothing.
    std::string name = pack.folder;
    if (name.empty()) {
        name = archive.stem().string();
        size_t underscore = name.find('_');
        if (underscore != std::string::npos && underscore > 0 && underscore + 1 < name.size() &&
            std::all_of(name.begin(), name.begin() + long(underscore),
                        [](unsigned char c) { return std::isdigit(c); }))
            name = name.substr(underscore + 1);
    }
    if (!name.empty() && name[0] == '.') name[0] = '_';  // hidden names are our temporary ones
    return name.empty() ? "pack" : name;
}

// A write may take less than it was given: of 10000 bytes it may accept 4096, and the loop goes on
// with the other 5904. A signal's EINTR is retried; after any other error errno holds the cause
// for the caller.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

// A file that cannot be read and one that does not parse both give false, without a reason,
// because InstalledPacks simply passes over such a folder.
bool ReadManifestFile(const fs::path& file, PackManifest& out) {
    std::string text;
    return ReadGameFile(file, text, 1u << 20) == GameFileRead::Ok &&
           ParsePackManifest(text, out, nullptr);
}

// Install uses one object for all packs and worlds of an archive, so the byte budget covers their
// sum, not each item. The budget, tooLarge and writeErrno are never reset, so a new install needs
// a new object.
class Unpacker {
public:
    // The budget is signed because it may drop below zero when several threads subtract at once. A
    // limit above INT64_MAX is cut to it first, as the conversion could otherwise turn it
    // negative.
    Unpacker(uint64_t budget_) : budget(int64_t(std::min<uint64_t>(budget_, INT64_MAX))) {}

    // Writes the entries of one item (a pack or a world in `folder` of `reader`) into `into`:
    // folders first, then the files, inflated on several threads when there is enough to share
    // (each with its own reader of the archive), then every file flushed, then the folders.
    bool Unpack(ZipReader& reader, const std::string& folder, const std::vector<size_t>& items,
                const fs::path& into, std::string& error) {
        // Entry names are relative to the archive, targets to the item. For folder "Foo" skip is
        // 4, so "Foo/manifest.json" gives "manifest.json" and "Foo/" gives an empty name that is
        // passed over. Each entry's name must be at least this long, or substr throws.
        size_t skip = folder.empty() ? 0 : folder.size() + 1;
        // `into` already exists and starts in the set, which is where the recursion in MakeFolders
        // stops.
        std::set<fs::path> folders{into};
        struct Job {
            const ZipReader::Entry* entry;
            fs::path target;
        };
        // Jobs are gathered while the folders are made, so all parents exist before a thread opens
        // its first file. Each job points into the reader's entry list, which must stay unchanged
        // until the threads are joined.
        std::vector<Job> jobs;
        uint64_t bytes = 0;
        for (size_t index : items) {
            const ZipReader::Entry& entry = reader.Entries()[index];
            std::string rel = entry.name.substr(skip);
            if (!rel.empty() && rel.back() == '/') rel.pop_back();
            if (rel.empty()) continue;
            fs::path target = into / rel;
            if (entry.kind == ZipReader::Kind::Directory) {
                if (!MakeFolders(into, target, folders, error)) return false;
                continue;
            }
            if (!MakeFolders(into, target.parent_path(), folders, error)) return false;
            jobs.push_back({&entry, target});
            bytes += entry.size;
        }
        // Biggest first, so the threads end together.
        std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
            return a.entry->size > b.entry->size;
        });
        unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // Below 8 MiB the calling thread does it all. Above that, two files on an eight-core
        // machine get two threads, and many files get four at most; the calling thread is one of
        // them, so the loop below opens one reader fewer.
        size_t threads = bytes < (8u << 20) ? 1 : std::min<size_t>({cores, 4, jobs.size()});
        std::vector<std::unique_ptr<ZipReader>> more;
        for (size_t t = 1; t < threads; ++t) {
            auto again = reader.Reopen(nullptr);
            // A reader that cannot be opened again is no failure: the files are shared among those
            // already there.
            if (!again) break;
            more.push_back(std::move(again));
        }
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        std::mutex errorMutex;
        auto work = [&](ZipReader& mine) {
            // fetch_add hands each index to exactly one thread. Once `failed` is set, the threads
            // finish the file they are on and take no more.
            for (size_t k; !failed && (k = next.fetch_add(1)) < jobs.size();) {
                std::string why;
                if (!WriteEntry(mine, *jobs[k].entry, jobs[k].target, why)) {
                    std::lock_guard lock(errorMutex);
                    // The exchange lets the first failure alone set `error`; later ones, often
                    // mere results of stopping, do not overwrite it. The caller reads it after the
                    // joins.
                    if (!failed.exchange(true)) error = why;
                }
            }
        };
        std::vector<std::thread> workers;
        for (auto& r : more) workers.emplace_back(work, std::ref(*r));
        work(reader);
        for (auto& w : workers) w.join();
        if (failed) return false;
        // Writeback of every file started as it was written; waiting for it once at the end lets
        // the disk work while the next files are unpacked.
        for (const auto& job : jobs) {
            // The writing descriptors are closed by now, so each file is opened again; fsync acts
            // on the file, not on the descriptor that wrote it.
            int fd = ::open(job.target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            bool synced = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            if (!synced) {
                writeErrno = errno;
                error = ErrnoText("cannot flush", job.target);
                return false;
            }
        }
        // The files are on disk; now their names are too.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) SyncDirectory(*it);
        return true;
    }

private:
    bool MakeFolders(const fs::path& root, const fs::path& folder, std::set<fs::path>& made,
                     std::string& error) {
        // Folders already made are answered from the set, so a folder holding a thousand files
        // costs one mkdir. Missing parents are made first by the recursion.
        if (made.count(folder)) return true;
        if (folder != root && !MakeFolders(root, folder.parent_path(), made, error)) return false;
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            writeErrno = errno;
            error = ErrnoText("cannot make the folder", folder);
            return false;
        }
        // EEXIST was let through above, but the name may belong to a file or a symlink. lstat does
        // not follow links, so a link to a folder is refused too.
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = "the archive holds both a file and a folder named " + folder.string();
            return false;
        }
        made.insert(folder);
        return true;
    }

    bool WriteEntry(ZipReader& reader, const ZipReader::Entry& entry, const fs::path& target,
                    std::string& error) {
        // Exclusive and without following links: two entries of one name are a damaged archive.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // A name already there is the archive's fault, not the disk's, so it is left out of
            // writeErrno, from which Install picks the refusal.
            if (errno != EEXIST) writeErrno = errno;
            error = errno == EEXIST ? "the archive holds \"" + entry.name + "\" twice"
                                    : ErrnoText("cannot write", target);
            return false;
        }
        std::string why;
        bool ok = reader.Read(
            entry,
            [&](std::string_view chunk) {
                // The bytes really written count, whatever the headers said.
                if (budget.fetch_sub(int64_t(chunk.size())) < int64_t(chunk.size())) {
                    tooLarge = true;
                    return false;
                }
                if (WriteAll(fd, chunk)) return true;
                writeErrno = errno;
                return false;
            },
            &why);
        // Starts writeback of the whole file without waiting for it to be durable; the fsync at
        // the end of Unpack gives that guarantee.
        if (ok) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        // Some filesystems report a failed write as late as close, so its result counts when all
        // went well until then.
        if (::close(fd) != 0 && ok) {
            writeErrno = errno;
            why = ErrnoText("cannot write", target);
            ok = false;
        }
        if (!ok) error = why.empty() ? ErrnoText("cannot write", target) : why;
        return ok;
    }

public:
    // Read by Install after a failed Unpack: tooLarge comes first, otherwise writeErrno chooses
    // the refusal. writeErrno stays 0 when the archive itself was at fault, for example with a
    // name held twice.
    std::atomic<bool> tooLarge{false};
    std::atomic<int> writeErrno{0};

private:
    std::atomic<int64_t> budget;
};

// One move of an install: `temp` (unpacked, flushed) goes to `target`; a pack it replaces steps
// aside to `old` first and is deleted once the install is complete.
struct Move {
    // All three lie in the same folder, so each step is a rename within one filesystem. `old` is
    // empty when there was nothing to replace.
    fs::path temp, target, old;
};

struct Intent {
    std::vector<Move> moves;
    // Both are empty when the list stays as it is, and the code tests listStaged for that.
    fs::path listStaged, listTarget;  // the new global list, when it changes
};

bool Exists(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink still counts as a name in use.
    return fs::exists(fs::symlink_status(p, ec));
}

// Works on the text of the paths alone, so it also serves for targets that do not exist yet.
// "<game>/resource_packs/Foo" becomes "resource_packs/Foo", the form RecordPath expects.
std::string Relative(const fs::path& p, const fs::path& base) {
    return p.lexically_relative(base).string();
}

// The counterpart of ParseIntent: a move without an old pack is written with an empty "old", and
// "list" is left out when the list does not change. Keys and path form must stay in step with the
// parser, or a recorded install cannot be finished.
std::string IntentText(const Intent& intent, const fs::path& game) {
    nlohmann::json doc = {{"moves", nlohmann::json::array()}};
    for (const auto& m : intent.moves)
        doc["moves"].push_back({{"temp", Relative(m.temp, game)},
                                {"target", Relative(m.target, game)},
                                {"old", m.old.empty() ? "" : Relative(m.old, game)}});
    if (!intent.listStaged.empty())
        doc["list"] = {{"staged", Relative(intent.listStaged, game)},
                       {"target", Relative(intent.listTarget, game)}};
    return doc.dump(1) + "\n";
}

// A path the record may name: "<one of our folders>/<plain name>", inside the game folder.
bool RecordPath(const nlohmann::json& value, const fs::path& game, bool hidden, fs::path& out) {
    // Splits at the first slash: "resource_packs/Foo" gives the folder and the name, while a text
    // without a slash is refused. `hidden` asks for a leading dot; RemoveLeftovers deletes the
    // paths read that way, so a record cannot make it delete a pack under its visible name.
    if (!value.is_string()) return false;
    std::string text = value.get<std::string>();
    size_t slash = text.find('/');
    if (slash == std::string::npos) return false;
    std::string folder = text.substr(0, slash), name = text.substr(slash + 1);
    bool known = folder == worldsFolder || folder == "minecraftpe" ||
                 std::any_of(std::begin(allKinds), std::end(allKinds),
                             [&](PackKind k) { return folder == PackKindFolder(k); });
    if (!known || !IsPlainFileName(name) || (hidden && name[0] != '.')) return false;
    out = game / folder / name;
    return true;
}

bool ParseIntent(const std::string& text, const fs::path& game, Intent& out) {
    // With exceptions turned off, damaged JSON yields a discarded value, which is not an object
    // and fails the check below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("moves") || !doc["moves"].is_array()) return false;
    for (const auto& m : doc["moves"]) {
        Move move;
        // A missing key becomes null, which RecordPath refuses, while a missing "old" counts as
        // empty. One bad path rejects the whole record, and `out` may then be partly filled, so
        // callers must not use it after false.
        if (!m.is_object() || !RecordPath(m.value("temp", nlohmann::json()), game, true, move.temp) ||
            !RecordPath(m.value("target", nlohmann::json()), game, false, move.target))
            return false;
        auto old = m.value("old", nlohmann::json(""));
        if (old != "" && !RecordPath(old, game, true, move.old)) return false;
        out.moves.push_back(std::move(move));
    }
    if (doc.contains("list")) {
        const auto& l = doc["list"];
        if (!l.is_object() ||
            !RecordPath(l.value("staged", nlohmann::json()), game, true, out.listStaged) ||
            !RecordPath(l.value("target", nlohmann::json()), game, false, out.listTarget))
            return false;
    }
    return true;
}

// Finishes a recorded install; every step may already have happened.
// The global list as it is stays beside it as NAME.bak when the staged one replaces it, as
// after every other edit of a pack list. Best effort: a backup that cannot be written does not
// undo an install.
void ReplaceList(const Intent& intent) {
    // Writes the backup alone; the rename that replaces the list is left to the caller and has to
    // come afterwards, or the backup would hold the new list. A list that is not there yet gets no
    // backup.
    std::string before;
    if (ReadGameFile(intent.listTarget, before, 16u << 20) == GameFileRead::Ok)
        WriteFileAtomic(PackListBackup(intent.listTarget), before, false, nullptr);
}

void RollForward(const Intent& intent) {
    // Each move is judged by what is on disk. No temp: it was done. Temp and target without old:
    // both renames are still due. Temp and old without target: the crash fell between the two, and
    // just the second is done. Running it twice therefore does no harm.
    std::set<fs::path> dirs;
    for (const auto& m : intent.moves) {
        dirs.insert(m.target.parent_path());
        if (!Exists(m.temp)) continue;  // moved already
        if (Exists(m.target)) {
            if (m.old.empty() || Exists(m.old)) continue;  // something else took the name
            if (::rename(m.target.c_str(), m.old.c_str()) != 0) continue;
        }
        ::rename(m.temp.c_str(), m.target.c_str());
    }
    for (const auto& d : dirs) SyncDirectory(d);
    // A staged list that is gone has already taken its place.
    if (!intent.listStaged.empty() && Exists(intent.listStaged)) {
        ReplaceList(intent);
        ::rename(intent.listStaged.c_str(), intent.listTarget.c_str());
        SyncDirectory(intent.listTarget.parent_path());
    }
}

// Call it once the moves are finished or rolled back. Before that, `temp` holds the new pack and
// `old` may be the sole copy of the replaced one. Errors are ignored, since the sweep removes such
// hidden folders later.
void RemoveLeftovers(const Intent& intent) {
    std::error_code ec;
    for (const auto& m : intent.moves) {
        if (!m.old.empty()) fs::remove_all(m.old, ec);
        fs::remove_all(m.temp, ec);
    }
    if (!intent.listStaged.empty()) fs::remove(intent.listStaged, ec);
}

// Undoes the first `done` moves of an install that failed part way (newest first).
void RollBack(const Intent& intent, size_t done) {
    // Newest first, down to index 0: with `done` at 2 it undoes moves 1 and 0. The new pack goes
    // back to `temp` first, which frees the name for the old one. A move that failed is not
    // counted, as ApplyMove has undone it itself.
    for (size_t i = done; i-- > 0;) {
        const Move& m = intent.moves[i];
        ::rename(m.target.c_str(), m.temp.c_str());
        if (!m.old.empty() && Exists(m.old)) ::rename(m.old.c_str(), m.target.c_str());
        SyncDirectory(m.target.parent_path());
    }
}

// Moves the item into place; on failure, what this move did is undone.
bool ApplyMove(const Move& m, bool world, std::string& error, int& err) {
    // If this first rename fails nothing has changed yet, so there is nothing to undo.
    if (!m.old.empty() && Exists(m.target) && ::rename(m.target.c_str(), m.old.c_str()) != 0) {
        err = errno;
        error = ErrnoText("cannot move the old pack aside from", m.target);
        return false;
    }
    // A world never goes over another: the id is fresh, and the rename makes sure.
    int moved = world ? ::renameat2(AT_FDCWD, m.temp.c_str(), AT_FDCWD, m.target.c_str(),
                                    RENAME_NOREPLACE)
                      : ::rename(m.temp.c_str(), m.target.c_str());
    // The kernel or the filesystem may not support RENAME_NOREPLACE and say so with these errors;
    // then a check of the name and a plain rename take its place.
    if (moved != 0 && world && (errno == EINVAL || errno == ENOSYS)) {
        moved = Exists(m.target) ? -1 : ::rename(m.temp.c_str(), m.target.c_str());
        if (moved != 0 && errno == 0) errno = EEXIST;
    }
    if (moved != 0) {
        err = errno;
        error = ErrnoText(world ? "cannot move the world to" : "cannot move the pack to", m.target);
        // The old pack has already stepped aside, so it gets its name back before the failure is
        // reported.
        if (!m.old.empty() && Exists(m.old)) ::rename(m.old.c_str(), m.target.c_str());
        return false;
    }
    return true;
}
}  // namespace

PackInstaller::PackInstaller(fs::path gameFolder_) : gameFolder(std::move(gameFolder_)) {}

fs::path PackInstaller::GlobalPackListFile() const {
    return gameFolder / "minecraftpe" / "global_resource_packs.json";
}

std::vector<InstalledPack> PackInstaller::InstalledPacks() const {
    std::vector<InstalledPack> packs;
    for (PackKind kind : allKinds) {
        std::error_code ec;
        fs::path dir = gameFolder / PackKindFolder(kind);
        std::vector<fs::path> folders;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            // Names starting with a dot are the installer's own temporary and set-aside folders.
            // Without this check a half-unpacked pack would count as installed.
            std::string name = it->path().filename().string();
            if (!name.empty() && name[0] != '.' && it->is_directory(ec))
                folders.push_back(it->path());
        }
        // Directory order is arbitrary. Sorted, two folders with the same uuid come in a fixed
        // order, and Install settles on the same one each time.
        std::sort(folders.begin(), folders.end());
        for (const auto& folder : folders) {
            PackManifest manifest;
            if (!ReadManifestFile(folder / "manifest.json", manifest)) continue;
            packs.push_back({manifest.uuid, manifest.version, kind, manifest.name, folder});
        }
    }
    return packs;
}

std::string NewWorldId() {
    // The last character is '-' where standard base64 has '/', which could not be part of a folder
    // name.
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
    thread_local std::mt19937_64 random(std::random_device{}());
    uint64_t bits = random();
    // 8 random bytes in base64: 11 characters and the padding, as the game names its worlds.
    std::string id;
    for (int i = 0; i < 11; ++i) {
        // Takes six bits at a time from the top: the shifts run 58, 52 and so on to 4, which uses
        // 60 bits. The eleventh is -2, so the last four bits move up by two and are filled with
        // zeros, as base64 does.
        int shift = 58 - 6 * i;
        id += alphabet[shift >= 0 ? (bits >> shift) & 63 : (bits << -shift) & 63];
    }
    return id + "=";
}

PackInstallResult PackInstaller::Install(const fs::path& archivePath,
                                         const PackInstallOptions& options) {
    PackInstallResult result;
    std::string name = archivePath.filename().string();
    PackArchive archive;
    std::string why;
    auto step = [&](const char* what) {
        if (options.onStep) options.onStep(what);
    };
    // Hands back a copy of `result`, so what was set before the failure, such as globalList and
    // the warnings, is still in it.
    auto fail = [&](Refusal refusal, const std::string& text) {
        result.refusal = refusal;
        result.status = MayPassOnRetry(refusal) ? PackInstallResult::Status::Failed
                                                : PackInstallResult::Status::Refused;
        result.message = text;
        return result;
    };
    if (!ReadPackArchive(archivePath, archive, &why, options.limits))
        return fail(archive.refusal, "Refused to install " + name + ": " + why);

    struct Plan {
        // Exactly one of the two pointers is set. They point into `archive`, whose vectors must
        // not change while the plans are in use.
        const ArchivePack* pack = nullptr;
        const ArchiveWorld* world = nullptr;
        std::string id;  // a world's
        fs::path target;
        fs::path temp;
    };
    std::vector<Plan> plans;
    std::vector<InstalledPack> installed = InstalledPacks();
    std::set<fs::path> taken;
    for (const auto& pack : archive.packs) {
        auto same = std::find_if(installed.begin(), installed.end(), [&](const InstalledPack& p) {
            return p.uuid == pack.uuid && p.kind == pack.kind;
        });
        // Versions compare number by number, so 1.10.0 is newer than 1.9.5. An equal version is
        // installed again. One newer pack on disk turns down the whole archive, and since nothing
        // is written yet there is nothing to clean up.
        if (same != installed.end() && same->version > pack.version) {
            result.status = PackInstallResult::Status::NewerInstalled;
            result.message = "Did not install " + name + ": a newer version of \"" + same->name +
                             "\" (" + VersionText(same->version) + ", this is " +
                             VersionText(pack.version) + ") is already installed";
            return result;
        }
        fs::path target;
        if (same != installed.end()) {
            // An update keeps the folder the pack already has, whatever the archive calls it.
            target = same->folder;
        } else {
            fs::path dir = gameFolder / PackKindFolder(pack.kind);
            std::string base = PackFolderName(pack, pack.from.empty() ? archivePath : fs::path(pack.from));
            target = dir / base;
            // `taken` holds the targets of earlier items, which are not on disk yet: two new packs
            // with the same folder name and kind would otherwise get one target.
            for (int n = 2; taken.count(target) || Exists(target); ++n)
                target = dir / NumberedName(base, n);
        }
        taken.insert(target);
        Plan plan;
        plan.pack = &pack;
        plan.target = target;
        plans.push_back(plan);
    }
    for (const auto& world : archive.worlds) {
        Plan plan;
        plan.world = &world;
        do {
            plan.id = NewWorldId();
            plan.target = gameFolder / worldsFolder / plan.id;
        } while (taken.count(plan.target) || Exists(plan.target));
        taken.insert(plan.target);
        plans.push_back(plan);
    }

    Intent intent;
    // For failures before the record is written, when nothing has been moved. After that RollBack
    // has to come first, then RemoveLeftovers.
    auto cleanUp = [&] {
        std::error_code ec;
        for (const auto& plan : plans)
            if (!plan.temp.empty()) fs::remove_all(plan.temp, ec);
        if (!intent.listStaged.empty()) fs::remove(intent.listStaged, ec);
    };
    Unpacker unpacker(options.limits.maxBytes);
    for (auto& plan : plans) {
        std::error_code ec;
        fs::path dir = plan.target.parent_path();
        fs::create_directories(dir, ec);
        size_t source = plan.pack ? plan.pack->source : plan.world->source;
        const std::string& folder = plan.pack ? plan.pack->folder : plan.world->folder;
        const auto& entries = plan.pack ? plan.pack->entries : plan.world->entries;
        // Made beside the target, so that the final move is a rename within one folder and not a
        // copy across filesystems.
        if (!MakeHiddenFolder(dir, TempPrefix, plan.target.filename().string(), plan.temp, why)) {
            // Saved before cleanUp, whose deletions may change errno.
            int err = errno;
            cleanUp();
            return fail(RefusalForErrno(err), "Cannot install " + name + ": " + why);
        }
        if (!unpacker.Unpack(archive.Reader(source), folder, entries, plan.temp, why)) {
            cleanUp();
            Refusal refusal =
                unpacker.tooLarge ? Refusal::TooLarge : RefusalForErrno(unpacker.writeErrno);
            if (unpacker.tooLarge)
                why = "it unpacks to more than " + std::to_string(options.limits.maxBytes >> 20) +
                      " MB";
            return fail(refusal, "Cannot install " + name + ": " + why);
        }
    }
    step("unpacked");

    // The new global list is written beside the old one now, and takes its name with the packs.
    std::vector<GlobalPackEntry> global;
    for (const auto& plan : plans)
        if (plan.pack && plan.pack->kind == PackKind::Resources)
            global.push_back({plan.pack->uuid, plan.pack->version});
    if (global.empty()) {
        result.globalList = PackInstallResult::GlobalList::NoResourcePacks;
    } else if (!options.turnOnResourcePacks) {
        result.globalList = PackInstallResult::GlobalList::NotAsked;
    } else {
        PackListComposed composed;
        fs::path list = GlobalPackListFile();
        GlobalListChange change = ComposeGlobalPackListAdd(list, global, composed);
        std::error_code ec;
        fs::create_directories(list.parent_path(), ec);
        result.globalList = change.ok ? PackInstallResult::GlobalList::TurnedOn
                                      : PackInstallResult::GlobalList::NotChanged;
        // A list that cannot be extended costs a warning and the packs still go in, whereas
        // failing to write the staged file below fails the install. When the list needs no change
        // nothing is staged, though it still counts as turned on.
        if (!change.ok) {
            result.warnings.push_back("Resource packs not turned on: " + change.error);
        } else if (change.changed) {
            fs::path staged;
            int fd = CreateTempNextTo(list, staged, &why);
            // Mode and content are settled on the temporary file because the rename carries both
            // over to the list. The fsync comes before it, so the list's name never points at data
            // that was not flushed.
            bool ok = fd >= 0 && WriteAll(fd, composed.text) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
            int err = errno;
            if (fd >= 0) ::close(fd);
            if (!ok) {
                if (fd >= 0) ::unlink(staged.c_str());
                cleanUp();
                return fail(RefusalForErrno(err), "Cannot install " + name + ": cannot write " +
                                                      list.string() + ": " + std::strerror(err));
            }
            intent.listStaged = staged;
            intent.listTarget = list;
        }
    }

    for (const auto& plan : plans) {
        Move move{plan.temp, plan.target, {}};
        // Asked again here because the target of an update exists and that of a new pack does not.
        // `old` takes the last six characters of temp: "-aB3xY9" on temp gives "-aB3xY9" on old.
        // The sweep cuts off those seven characters to recover the pack's name.
        if (plan.pack && Exists(plan.target)) {
            std::string suffix = fs::path(plan.temp).filename().string();
            suffix = suffix.substr(suffix.size() - 6);
            move.old = plan.target.parent_path() /
                       (std::string(OldPrefix) + plan.target.filename().string() + "-" + suffix);
        }
        intent.moves.push_back(move);
    }
    fs::path record;
    {
        std::string suffix = intent.moves.empty() ? "list" : intent.moves[0].temp.filename().string();
        record = gameFolder / (std::string(IntentPrefix) + suffix.substr(suffix.size() - 6) + ".json");
    }
    // The turning point: everything is unpacked and flushed, and nothing visible has changed. With
    // the record in place, a crash during the moves is finished at the next sweep; without it, the
    // hidden folders would be treated as leftovers.
    if (!WriteFileAtomic(record, IntentText(intent, gameFolder), true, &why)) {
        int err = LastFileErrno();
        cleanUp();
        return fail(RefusalForErrno(err), "Cannot install " + name + ": " + why);
    }
    step("recorded");

    for (size_t i = 0; i < intent.moves.size(); ++i) {
        int err = 0;
        if (!ApplyMove(intent.moves[i], plans[i].world != nullptr, why, err)) {
            // Passes i, not i + 1, because ApplyMove has already undone the move that failed.
            RollBack(intent, i);
            RemoveLeftovers(intent);
            ::unlink(record.c_str());
            SyncDirectory(gameFolder);
            return fail(RefusalForErrno(err), "Cannot install " + name + ": " + why);
        }
        SyncDirectory(intent.moves[i].target.parent_path());
        step("moved");
    }
    if (!intent.listStaged.empty()) {
        ReplaceList(intent);
        if (::rename(intent.listStaged.c_str(), intent.listTarget.c_str()) != 0) {
            int err = errno;
            // All packs and worlds are in place by now, so all of them are moved back; otherwise
            // they would be installed while the call reports a failure.
            RollBack(intent, intent.moves.size());
            RemoveLeftovers(intent);
            ::unlink(record.c_str());
            SyncDirectory(gameFolder);
            return fail(RefusalForErrno(err), "Cannot install " + name + ": cannot replace " +
                                                  intent.listTarget.string() + ": " +
                                                  std::strerror(err));
        }
        SyncDirectory(intent.listTarget.parent_path());
        step("listed");
    }
    // Complete: from here on the next start has nothing to finish.
    ::unlink(record.c_str());
    SyncDirectory(gameFolder);
    // A crash during this deletion leaves old packs under hidden names. The sweep deletes them,
    // because the new pack holds the original name.
    RemoveLeftovers(intent);

    for (const auto& plan : plans) {
        if (plan.pack)
            result.packs.push_back({plan.pack->uuid, plan.pack->version, plan.pack->kind,
                                    plan.pack->name, plan.target});
        else
            result.worlds.push_back({plan.id, plan.world->name, plan.target});
    }
    result.status = PackInstallResult::Status::Installed;
    return result;
}

// One pack that cannot be removed does not stop the others; `error` then holds the last failure. A
// uuid that is not installed is no error, and the global list is cleaned of the given uuids in any
// case.
bool PackInstaller::Remove(const std::vector<std::string>& uuids, std::string* error) {
    std::set<std::string> wanted;
    for (auto u : uuids) {
        std::transform(u.begin(), u.end(), u.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        wanted.insert(u);
    }
    bool ok = true;
    for (const auto& pack : InstalledPacks()) {
        if (!wanted.count(pack.uuid)) continue;
        // Renamed first, so a crash while deleting never leaves half a pack under its name.
        fs::path gone;
        std::string why;
        std::error_code ec;
        // rename may replace an empty folder with another folder, so the freshly made one serves
        // to reserve the name. Its prefix lets the sweep finish a deletion that was cut short.
        if (!MakeHiddenFolder(pack.folder.parent_path(), TempPrefix,
                              pack.folder.filename().string(), gone, why) ||
            ::rename(pack.folder.c_str(), gone.c_str()) != 0) {
            if (why.empty()) why = ErrnoText("cannot remove", pack.folder);
            // Removes the reserved folder, still empty when the rename failed.
            fs::remove(gone, ec);
            if (error) *error = why;
            ok = false;
            continue;
        }
        SyncDirectory(pack.folder.parent_path());
        fs::remove_all(gone, ec);
    }
    GlobalListChange change = RemoveFromGlobalPackList(GlobalPackListFile(), uuids);
    if (!change.ok) {
        if (error) *error = change.error;
        ok = false;
    }
    return ok;
}

namespace {
// A folder's stamp changes when an entry is made, removed or renamed in it.
using SweptFolders = std::map<std::string, FileStamp>;

// "name device inode size modified changed" lines; anything unreadable counts as not swept.
SweptFolders ReadSwept(const fs::path& file) {
    SweptFolders out;
    std::string text;
    if (ReadGameFile(file, text, 64 * 1024) != GameFileRead::Ok) return out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string name;
        FileStamp s;
        s.kind = FileStamp::Kind::Folder;
        // A line cut short or damaged is dropped by itself, which just means that its folder is
        // listed again.
        if (in >> name >> s.device >> s.inode >> s.size >> s.modified >> s.changed) out[name] = s;
    }
    return out;
}

std::string SweptText(const SweptFolders& swept) {
    std::ostringstream out;
    for (const auto& [name, s] : swept)
        out << name << ' ' << s.device << ' ' << s.inode << ' ' << s.size << ' ' << s.modified
            << ' ' << s.changed << '\n';
    return out.str();
}
}  // namespace

void PackInstaller::SweepTemporaryFolders(const fs::path& sweptFile) {
    // Recorded installs first: their hidden folders are the new packs, not leftovers.
    std::error_code ec;
    // Collected first and handled afterwards, because handling a record deletes it from the folder
    // being listed.
    std::vector<fs::path> records;
    for (fs::directory_iterator it(gameFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The length check keeps the subtraction on the next line from wrapping round.
        if (StartsWith(name, IntentPrefix) && name.size() > 5 &&
            name.compare(name.size() - 5, 5, ".json") == 0)
            records.push_back(it->path());
    }
    std::sort(records.begin(), records.end());
    for (const auto& record : records) {
        std::string text;
        Intent intent;
        if (ReadGameFile(record, text, 1u << 20) == GameFileRead::Ok &&
            ParseIntent(text, gameFolder, intent)) {
            RollForward(intent);
            ::unlink(record.c_str());
            SyncDirectory(gameFolder);
            RemoveLeftovers(intent);
        } else {
            ::unlink(record.c_str());
        }
    }
    SweepTempFiles(gameFolder);

    // Listing folders of thousands of packs at every start costs more than the rest of the sweep:
    // a folder whose stamp is the one the last sweep found clean has had no entry made in it
    // since, so none of ours either.
    std::vector<fs::path> dirs;
    for (PackKind kind : allKinds) dirs.push_back(gameFolder / PackKindFolder(kind));
    dirs.push_back(gameFolder / worldsFolder);
    const SweptFolders swept = sweptFile.empty() ? SweptFolders{} : ReadSwept(sweptFile);
    // Built anew on each sweep, so a folder that is gone or was not clean this time drops out of
    // the memo.
    SweptFolders clean;
    const int64_t now = StampClockNow();
    for (const fs::path& dir : dirs) {
        std::string key = dir.filename().string();
        // Taken before the listing and compared with a second stamp after it, so an entry made in
        // between keeps the folder out of the memo.
        FileStamp before = StampOfPath(dir.c_str());
        if (before.kind != FileStamp::Kind::Folder) continue;
        auto known = swept.find(key);
        // File times are coarse, and two changes close together can leave the same stamp. A recent
        // stamp is therefore neither relied on here nor noted below, and the folder is listed once
        // more.
        if (known != swept.end() && known->second == before && !StampIsRecent(before, now)) {
            clean[key] = before;
            continue;
        }
        std::vector<fs::path> stale;
        for (const std::string& name : HiddenNames(dir))
            if (StartsWith(name, TempPrefix) || StartsWith(name, OldPrefix)) stale.push_back(dir / name);
        // Only a folder seen clean and unchanged while we looked is noted; one just cleaned is
        // noted at the next sweep.
        if (stale.empty() && StampOfPath(dir.c_str()) == before && !StampIsRecent(before, now))
            clean[key] = before;
        for (const auto& path : stale) {
            std::string name = path.filename().string();
            // The name is OldPrefix, the pack's folder name, then a dash and six characters, seven
            // in all. The length test makes sure that at least one character of the pack's name is
            // left between them.
            if (StartsWith(name, OldPrefix) && name.size() > std::strlen(OldPrefix) + 7) {
                // An old pack moved aside by a swap that did not finish: it is the pack, unless
                // the new one made it into place.
                fs::path original = dir / name.substr(std::strlen(OldPrefix),
                                                      name.size() - std::strlen(OldPrefix) - 7);
                // If the original name is free, the old pack goes back and is kept. If it is in
                // use, or the rename fails, control falls through to the deletion.
                if (!fs::exists(fs::symlink_status(original, ec)) &&
                    ::rename(path.c_str(), original.c_str()) == 0)
                    continue;
            }
            fs::remove_all(path, ec);
        }
        if (!stale.empty()) SyncDirectory(dir);
    }
    // A memo that cannot be written costs the next start the listings, nothing more.
    if (!sweptFile.empty() && clean != swept) {
        std::error_code made;
        fs::create_directories(sweptFile.parent_path(), made);
        WriteFileAtomic(sweptFile, SweptText(clean), false, nullptr);
    }
    // Temporary files of an interrupted write of the global list or of its backup.
    SweepTempFiles(GlobalPackListFile().parent_path());
}

PackInstallResult InstallPackArchive(const fs::path& archive, const fs::path& gameFolder,
                                     const PackInstallOptions& options) {
    // Does no sweep of its own: what an earlier interrupted install left behind stays until
    // SweepTemporaryFolders runs.
    return PackInstaller(gameFolder).Install(archive, options);
}

}  // namespace Game
