#include "game/PackInstaller.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <system_error>

#include "game/DurableFile.h"
#include "game/GlobalPackList.h"

namespace fs = std::filesystem;

namespace Game {

namespace {
constexpr PackKind allKinds[] = {PackKind::Resources, PackKind::Behavior, PackKind::Skins};

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string ErrnoText(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// A hidden, freshly made folder next to `target` ("<prefix><name>-XXXXXX"). Not mkdtemp: its
// 0700 would stay on the pack folder renamed from it, where the user's umask (and default ACL)
// should decide as for any folder they make.
bool MakeHiddenFolder(const fs::path& parent, const char* prefix, const std::string& name,
                      fs::path& out, std::string& error) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random(std::random_device{}());
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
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

bool ReadManifestFile(const fs::path& file, PackManifest& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > (1u << 20)) return false;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParsePackManifest(text.str(), out, nullptr);
}

class Unpacker {
public:
    Unpacker(ZipReader& reader_) : reader(reader_) {}

    bool Unpack(const ArchivePack& pack, const fs::path& into, std::string& error) {
        size_t skip = pack.folder.empty() ? 0 : pack.folder.size() + 1;
        std::set<fs::path> folders{into};
        for (size_t index : pack.entries) {
            const ZipReader::Entry& entry = reader.Entries()[index];
            std::string rel = entry.name.substr(skip);
            if (!rel.empty() && rel.back() == '/') rel.pop_back();
            if (rel.empty()) continue;
            fs::path target = into / rel;
            std::error_code ec;
            if (entry.kind == ZipReader::Kind::Directory) {
                if (!MakeFolders(into, target, folders, error)) return false;
                continue;
            }
            if (!MakeFolders(into, target.parent_path(), folders, error)) return false;
            if (!WriteEntry(entry, target, error)) return false;
            written.push_back(target);
        }
        // Writeback of every file started as it was written; waiting for it once at the end lets
        // the disk work while the next files are unpacked.
        for (const auto& file : written) {
            int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            bool synced = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            if (!synced) {
                error = ErrnoText("cannot flush", file);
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
        if (made.count(folder)) return true;
        if (folder != root && !MakeFolders(root, folder.parent_path(), made, error)) return false;
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            error = ErrnoText("cannot make the folder", folder);
            return false;
        }
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = "the archive holds both a file and a folder named " + folder.string();
            return false;
        }
        made.insert(folder);
        return true;
    }

    bool WriteEntry(const ZipReader::Entry& entry, const fs::path& target, std::string& error) {
        // Exclusive and without following links: two entries of one name are a damaged archive.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = errno == EEXIST ? "the archive holds \"" + entry.name + "\" twice"
                                    : ErrnoText("cannot write", target);
            return false;
        }
        std::string why;
        bool ok = reader.Read(
            entry, [&](std::string_view chunk) { return WriteAll(fd, chunk); }, &why);
        if (ok) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd) != 0 && ok) {
            why = ErrnoText("cannot write", target);
            ok = false;
        }
        if (!ok) error = why.empty() ? ErrnoText("cannot write", target) : why;
        return ok;
    }

    ZipReader& reader;
    std::vector<fs::path> written;
};

// Puts `fresh` where `target` is, keeping a moment's gap from ever showing half a pack.
bool SwapIntoPlace(const fs::path& fresh, const fs::path& target, std::string& error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(target, ec))) {
        if (::rename(fresh.c_str(), target.c_str()) != 0) {
            error = ErrnoText("cannot move the pack to", target);
            return false;
        }
        return true;
    }
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(fresh, ec);  // now the old pack
        return true;
    }
    // A file system without an atomic exchange: the old pack steps aside under a name that
    // SweepTemporaryFolders puts back if we stop before the new one is in place.
    fs::path old;
    std::string name = target.filename().string();
    if (!MakeHiddenFolder(target.parent_path(), PackInstaller::OldPrefix, name, old, error))
        return false;
    if (::rename(target.c_str(), old.c_str()) != 0) {
        error = ErrnoText("cannot move the old pack aside from", target);
        fs::remove(old, ec);
        return false;
    }
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
        error = ErrnoText("cannot move the pack to", target);
        ::rename(old.c_str(), target.c_str());
        return false;
    }
    fs::remove_all(old, ec);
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
            std::string name = it->path().filename().string();
            if (!name.empty() && name[0] != '.' && it->is_directory(ec))
                folders.push_back(it->path());
        }
        std::sort(folders.begin(), folders.end());
        for (const auto& folder : folders) {
            PackManifest manifest;
            if (!ReadManifestFile(folder / "manifest.json", manifest)) continue;
            packs.push_back({manifest.uuid, manifest.version, kind, manifest.name, folder});
        }
    }
    return packs;
}

PackInstallResult PackInstaller::Install(const fs::path& archivePath,
                                         const PackInstallOptions& options) {
    PackInstallResult result;
    std::string name = archivePath.filename().string();
    PackArchive archive;
    std::string why;
    if (!ReadPackArchive(archivePath, archive, &why, options.limits)) {
        result.status = PackInstallResult::Status::Refused;
        result.message = "Refused to install " + name + ": " + why;
        return result;
    }

    struct Plan {
        const ArchivePack* pack;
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
        if (same != installed.end() && same->version > pack.version) {
            result.status = PackInstallResult::Status::NewerInstalled;
            result.message = "Did not install " + name + ": a newer version of \"" + same->name +
                             "\" (" + VersionText(same->version) + ", this is " +
                             VersionText(pack.version) + ") is already installed";
            return result;
        }
        fs::path target;
        if (same != installed.end()) {
            target = same->folder;
        } else {
            fs::path dir = gameFolder / PackKindFolder(pack.kind);
            std::string base = PackFolderName(pack, archivePath);
            std::error_code ec;
            target = dir / base;
            for (int n = 2; taken.count(target) || fs::exists(fs::symlink_status(target, ec)); ++n)
                target = dir / NumberedName(base, n);
        }
        taken.insert(target);
        plans.push_back({&pack, target, {}});
    }

    auto cleanUp = [&] {
        std::error_code ec;
        for (const auto& plan : plans)
            if (!plan.temp.empty()) fs::remove_all(plan.temp, ec);
    };
    Unpacker unpacker(*archive.reader);
    for (auto& plan : plans) {
        std::error_code ec;
        fs::path dir = plan.target.parent_path();
        fs::create_directories(dir, ec);
        if (!MakeHiddenFolder(dir, TempPrefix, plan.target.filename().string(), plan.temp, why) ||
            !unpacker.Unpack(*plan.pack, plan.temp, why)) {
            cleanUp();
            result.status = PackInstallResult::Status::Failed;
            result.message = "Cannot install " + name + ": " + why;
            return result;
        }
    }
    for (auto& plan : plans) {
        if (!SwapIntoPlace(plan.temp, plan.target, why)) {
            cleanUp();
            result.status = PackInstallResult::Status::Failed;
            result.message = "Cannot install " + name + ": " + why;
            return result;
        }
        plan.temp.clear();
        SyncDirectory(plan.target.parent_path());
        result.packs.push_back(
            {plan.pack->uuid, plan.pack->version, plan.pack->kind, plan.pack->name, plan.target});
    }

    std::vector<GlobalPackEntry> global;
    for (const auto& pack : result.packs)
        if (pack.kind == PackKind::Resources) global.push_back({pack.uuid, pack.version});
    if (global.empty()) {
        result.globalList = PackInstallResult::GlobalList::NoResourcePacks;
    } else if (!options.turnOnResourcePacks) {
        result.globalList = PackInstallResult::GlobalList::NotAsked;
    } else {
        GlobalListChange change = AddToGlobalPackList(GlobalPackListFile(), global);
        result.globalList = change.ok ? PackInstallResult::GlobalList::TurnedOn
                                      : PackInstallResult::GlobalList::NotChanged;
        if (!change.ok) result.warnings.push_back("Resource packs not turned on: " + change.error);
    }
    result.status = PackInstallResult::Status::Installed;
    return result;
}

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
        if (!MakeHiddenFolder(pack.folder.parent_path(), TempPrefix,
                              pack.folder.filename().string(), gone, why) ||
            ::rename(pack.folder.c_str(), gone.c_str()) != 0) {
            if (why.empty()) why = ErrnoText("cannot remove", pack.folder);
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

void PackInstaller::SweepTemporaryFolders() {
    for (PackKind kind : allKinds) {
        fs::path dir = gameFolder / PackKindFolder(kind);
        std::error_code ec;
        std::vector<fs::path> stale;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (StartsWith(name, TempPrefix) || StartsWith(name, OldPrefix))
                stale.push_back(it->path());
        }
        for (const auto& path : stale) {
            std::string name = path.filename().string();
            if (StartsWith(name, OldPrefix) && name.size() > std::strlen(OldPrefix) + 7) {
                // An old pack moved aside by a swap that did not finish: it is the pack, unless
                // the new one made it into place.
                fs::path original = dir / name.substr(std::strlen(OldPrefix),
                                                      name.size() - std::strlen(OldPrefix) - 7);
                if (!fs::exists(fs::symlink_status(original, ec)) &&
                    ::rename(path.c_str(), original.c_str()) == 0)
                    continue;
            }
            fs::remove_all(path, ec);
        }
        SyncDirectory(dir);
    }
    // Temporary files of an interrupted global list write.
    std::error_code ec;
    fs::path dir = GlobalPackListFile().parent_path();
    std::string prefix = "." + GlobalPackListFile().filename().string() + ".part-";
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (StartsWith(it->path().filename().string(), prefix)) stale.push_back(it->path());
    for (const auto& path : stale) fs::remove(path, ec);
}

PackInstallResult InstallPackArchive(const fs::path& archive, const fs::path& gameFolder,
                                     const PackInstallOptions& options) {
    return PackInstaller(gameFolder).Install(archive, options);
}

}  // namespace Game
