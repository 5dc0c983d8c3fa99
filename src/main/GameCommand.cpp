/*
 * Runs the pack commands install, list, remove, enable and disable against a game folder and
 * reports on the two streams it is handed. RunGameCommand parses the words into a GameArgs,
 * refuses bad combinations, settles which folder is meant and hands both to the function for the
 * verb. The verbs that change something take the folder's lock first and scan the folder only
 * while holding it, so what they decide from the scan still fits when they write. Results go to
 * `out`, while warnings, errors and waiting notices go to `err`.
 */
#include "main/GameCommand.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/GameIndex.h"
#include "game/GameLock.h"
#include "game/PackInstaller.h"
#include "game/PackListFile.h"
#include "game/PackRemoval.h"
#include "game/WorldPacks.h"
#include "platform/desktop/AppFolders.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/FilePreferences.h"
#include "platform/desktop/GameLocator.h"

namespace fs = std::filesystem;

namespace Vantor::Host {

namespace {
// Each --world fills both `world` and `worlds`: enable and disable read the first, install the
// second. The length of `worlds` is also how a repeated --world is noticed for the other verbs.
struct GameArgs {
    std::string gameData;
    bool json = false, global = false;
    std::optional<std::string> world;
    std::vector<std::string> worlds;  // install takes several
    std::vector<std::string> words;
};

const char* KindName(Game::PackKind kind) {
    switch (kind) {
        case Game::PackKind::Resources:
            return "resource";
        case Game::PackKind::Behavior:
            return "behavior";
        case Game::PackKind::Skins:
            return "skin";
        case Game::PackKind::WorldTemplate:
            return "template";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "resource";
}

// False with `error` for an unknown option or a missing value.
bool Parse(const std::vector<std::string>& args, bool listVerb, GameArgs& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and moves `i` past it, so the loop doesn't read it again
        // as a word or option. The value may itself start with a dash. With `--game-data` as the
        // last word it fails with "--game-data needs a value".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--game-data") {
            if (!value(out.gameData)) return false;
        } else if (a == "--json" && listVerb) {
            // The verb is part of the condition, so an option given to the wrong verb falls
            // through to the unknown option branch: `list --world X` stops at --world.
            out.json = true;
        } else if (a == "--world" && !listVerb) {
            std::string w;
            if (!value(w)) return false;
            out.world = w;
            out.worlds.push_back(w);
        } else if (a == "--global" && !listVerb) {
            out.global = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" has size 1 and so counts as a plain word, not as an option.
            error = "unknown option " + a;
            return false;
        } else {
            out.words.push_back(a);
        }
    }
    return true;
}

// --game-data, else the folder chosen in the app's settings, else the most recently played.
std::optional<fs::path> GameFolder(const GameArgs& args, std::ostream& err) {
    std::string named = args.gameData;
    if (named.empty()) {
        std::string ignored;
        if (auto folders = Platform::Desktop::ResolveAppFolders("", ignored)) {
            std::ifstream in(fs::path(folders->config) / Platform::Desktop::FilePreferences::FileName);
            // Parsing with exceptions off turns an absent or broken settings file into a discarded
            // value. That is no object, so `named` stays empty and the choice falls to the
            // locator.
            auto prefs = nlohmann::json::parse(in, nullptr, false);
            if (prefs.is_object() && prefs.contains(Platform::Desktop::GameFolderKey) &&
                prefs[Platform::Desktop::GameFolderKey].is_string())
                named = prefs[Platform::Desktop::GameFolderKey].get<std::string>();
        }
    }
    auto pick = Platform::Desktop::GameLocator::PickGameFolder(named);
    if (!pick.error.empty()) {
        err << "vantor-addons: " << pick.error << "\n";
        return std::nullopt;
    }
    // Finding nothing is no error to the locator, so it gets its own message here. The empty
    // result makes RunGameCommand return 1.
    if (!pick.folder) err << "vantor-addons: no game folder found (use --game-data DIR)\n";
    return pick.folder;
}

// Tries without waiting first, so that the notice about another program appears only when the lock
// really is taken. Empty when the second attempt fails as well, with the reason already printed.
// Callers keep the result in a local until they return, so it spans their whole scan and change.
std::optional<Game::GameLock> Lock(const fs::path& folder, std::ostream& err) {
    if (auto lock = Game::GameLock::TryAcquire(folder)) return lock;
    err << "vantor-addons: waiting for another program changing " << folder.string() << "\n";
    std::string error;
    auto lock = Game::GameLock::Acquire(folder, std::chrono::milliseconds(-1), &error);
    if (!lock) err << "vantor-addons: " << error << "\n";
    return lock;
}

// Keeps the order of the entries in the list and drops everything but the uuid.
nlohmann::json Uuids(const Game::PackListRead& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : list.entries) out.push_back(e.uuid);
    return out;
}

// Only reports, and doesn't take the lock the changing verbs hold. Damaged items are named on
// `err`, so the JSON on `out` stays parseable, and they don't alter the status of 0.
int List(const fs::path& folder, const GameArgs& args, std::ostream& out, std::ostream& err) {
    Game::GameSnapshot s = Game::ScanGameFolder(folder);
    for (const auto& d : s.damaged) err << "vantor-addons: " << d << "\n";
    if (args.json) {
        nlohmann::json doc = {{"gameFolder", folder.string()}};
        nlohmann::json packs = nlohmann::json::array(), worlds = nlohmann::json::array(),
                       templates = nlohmann::json::array();
        for (const auto& p : s.packs) {
            nlohmann::json using_ = nlohmann::json::array();
            for (const auto* w : s.WorldsUsing(p.uuid)) using_.push_back(w->id);
            // The pack's folder is given relative to `gameFolder`, computed from the path text
            // alone without touching the disk.
            packs.push_back({{"uuid", p.uuid},
                             {"name", p.name},
                             {"version", Game::VersionText(p.version)},
                             {"kind", KindName(p.kind)},
                             {"folder", p.folder.Path().lexically_relative(folder).string()},
                             {"global", s.GloballyOn(p.uuid)},
                             {"worlds", using_}});
        }
        for (const auto& w : s.worlds)
            worlds.push_back({{"id", w.id},
                              {"name", w.name},
                              {"behaviorPacks", Uuids(w.behaviorPacks)},
                              {"resourcePacks", Uuids(w.resourcePacks)}});
        for (const auto& t : s.templates) templates.push_back({{"id", t.id}, {"name", t.name}});
        doc["packs"] = packs;
        doc["worlds"] = worlds;
        doc["templates"] = templates;
        out << doc.dump(2) << "\n";
        return 0;
    }
    out << "Game folder: " << folder.string() << "\n\n";
    out << "KIND      VERSION     GLOBAL  WORLDS  UUID                                  NAME\n";
    for (const auto& p : s.packs) {
        // The column widths add up to the 76 characters before NAME in the heading, so change both
        // together. snprintf cuts anything beyond the buffer; the name is streamed separately and
        // can have any length.
        char line[160];
        std::snprintf(line, sizeof line, "%-9s %-11s %-7s %-7zu %-37s ", KindName(p.kind),
                      Game::VersionText(p.version).c_str(), s.GloballyOn(p.uuid) ? "on" : "-",
                      s.WorldsUsing(p.uuid).size(), p.uuid.c_str());
        out << line << p.name << "\n";
    }
    out << "\nWORLD ID          NAME\n";
    for (const auto& w : s.worlds) {
        char line[64];
        std::snprintf(line, sizeof line, "%-17s ", w.id.c_str());
        out << line << w.name << "\n";
    }
    // The table is left out when there are no templates, whereas the JSON form has its `templates`
    // array even when empty.
    if (!s.templates.empty()) {
        out << "\nTEMPLATE          NAME\n";
        for (const auto& t : s.templates) {
            char line[64];
            std::snprintf(line, sizeof line, "%-17s ", t.id.c_str());
            out << line << t.name << "\n";
        }
    }
    return 0;
}

// Warns about dependencies but removes the packs all the same; the warnings alone don't change the
// exit status.
int Remove(const fs::path& folder, const GameArgs& args, std::ostream& out, std::ostream& err) {
    auto lock = Lock(folder, err);
    if (!lock) return 1;
    // Has to come before the removal, because a later scan would no longer contain the packs whose
    // dependents are to be named.
    for (const auto& line : Game::DependencyWarnings(Game::ScanGameFolder(folder), args.words))
        err << "vantor-addons: warning: " << line << "\n";
    auto removal = Game::RemovePacks(folder, args.words);
    for (const auto& u : removal.removed) out << "removed " << u << "\n";
    for (const auto& u : removal.missing) err << "vantor-addons: " << u << " is not installed\n";
    for (const auto& e : removal.errors) err << "vantor-addons: " << e << "\n";
    return removal.Ok() ? 0 : 1;
}

// Turns one installed pack on or off, in the global list or in one world. RunGameCommand has
// already made sure of exactly one uuid and of exactly one of --global and --world, which is why
// `words[0]` and `*args.world` are read without a check.
int Toggle(bool on, const fs::path& folder, const GameArgs& args, std::ostream& out,
           std::ostream& err) {
    auto lock = Lock(folder, err);
    if (!lock) return 1;
    Game::GameSnapshot s = Game::ScanGameFolder(folder);
    const Game::IndexedPack* pack = s.Find(args.words[0]);
    if (!pack) {
        err << "vantor-addons: " << args.words[0] << " is not installed\n";
        return 1;
    }
    // The version written to a list comes from the installed pack, as the user names only the
    // uuid.
    Game::GamePackRef ref{pack->uuid, pack->version, pack->kind};
    Game::ListsChange change;
    if (args.global) {
        // Applies to disable as well as enable: a behavior pack with --global is refused either
        // way.
        if (pack->kind != Game::PackKind::Resources) {
            err << "vantor-addons: only resource packs go in the global list; turn "
                << pack->name << " on in a world with --world\n";
            return 1;
        }
        fs::path list = Game::GlobalPackListPath(folder);
        // Adding needs the uuid and version, while removing goes by the uuid alone.
        auto edit = on ? Game::AddToPackList(list, {{ref.uuid, ref.version}})
                       : Game::RemoveFromPackList(list, {ref.uuid});
        // Puts the single list's result into the same ListsChange the world calls return, so the
        // reporting below serves both.
        change.changed = edit.Changed();
        if (!edit.Ok()) change.errors.push_back(edit.error);
    } else {
        const Game::IndexedWorld* world = s.FindWorld(*args.world);
        if (!world) {
            err << "vantor-addons: no world " << *args.world << " in " << folder.string() << "\n";
            return 1;
        }
        change = on ? Game::TurnOnInWorld(world->folder, {ref}, s)
                    : Game::TurnOffInWorld(world->folder, {ref}, s);
    }
    for (const auto& e : change.errors) err << "vantor-addons: " << e << "\n";
    if (!change.Ok()) return 1;
    std::string where = args.global ? "the global list" : "world " + *args.world;
    // A pack already in the wanted state is a success too: the line ends in "(no change)" and the
    // status is 0.
    out << (on ? "on: " : "off: ") << pack->name << " (" << pack->uuid << ") in " << where
        << (change.changed ? "" : " (no change)") << "\n";
    return 0;
}

// Shortens a path for display: /g/packs/a against /g gives packs/a. When no relative form exists,
// as between a relative and an absolute path, lexically_relative returns an empty path and the
// full one is shown.
std::string RelativeTo(const fs::path& p, const fs::path& base) {
    std::string r = p.lexically_relative(base).string();
    return r.empty() ? p.string() : r;
}

// Each file is one transaction: all of it in the game, or none of it.
int Install(const fs::path& folder, const GameArgs& args, std::ostream& out, std::ostream& err) {
    auto lock = Lock(folder, err);
    if (!lock) return 1;
    Game::PackInstaller installer(folder);
    installer.SweepTemporaryFolders();  // finishes an install a kill interrupted
    // Turns false on a file that fails, an unknown world or a list that can't be changed. The loop
    // still goes on to the remaining files, and the exit status becomes 1 at the end.
    bool allIn = true;
    for (const std::string& file : args.words) {
        std::error_code ec;
        fs::path path = fs::absolute(file, ec);
        Game::PackInstallResult result = installer.Install(path);
        if (!result.Ok()) {
            allIn = false;
            err << "vantor-addons: " << file << ": " << result.message << "\n";
            continue;
        }
        // Collects what can be turned on in a world. World templates are reported as installed but
        // kept out, so a file holding nothing else skips the --world step.
        std::vector<Game::GamePackRef> refs;
        for (const auto& pack : result.packs) {
            if (pack.kind != Game::PackKind::WorldTemplate)
                refs.push_back({pack.uuid, pack.version, pack.kind});
            out << "installed " << KindName(pack.kind) << " pack \"" << pack.name << "\" "
                << Game::VersionText(pack.version) << " " << pack.uuid << " in "
                << RelativeTo(pack.folder, folder) << "\n";
        }
        for (const auto& world : result.worlds)
            out << "installed world \"" << world.name << "\" " << world.id << " in "
                << RelativeTo(world.folder, folder) << "\n";
        for (const auto& warning : result.warnings)
            err << "vantor-addons: " << file << ": " << warning << "\n";
        if (args.worlds.empty() || refs.empty()) continue;
        // Scanned again after each file, so the snapshot includes what that file just put in the
        // folder. A snapshot from before the loop would lack it.
        Game::GameSnapshot s = Game::ScanGameFolder(folder);
        for (const std::string& name : args.worlds) {
            const Game::IndexedWorld* world = s.FindWorld(name);
            if (!world) {
                // The packs stay installed; only turning them on in this world is given up, and
                // the other named worlds are still tried.
                allIn = false;
                err << "vantor-addons: " << file << ": no world " << name << " in "
                    << folder.string() << "\n";
                continue;
            }
            Game::ListsChange change = Game::TurnOnInWorld(world->folder, refs, s);
            for (const auto& e : change.errors) err << "vantor-addons: " << file << ": " << e << "\n";
            if (!change.Ok())
                allIn = false;
            else
                out << "turned on in world \"" << world->name << "\" " << world->id << "\n";
        }
    }
    return allIn ? 0 : 1;
}
}  // namespace

// Keep this in step with the dispatch at the end of RunGameCommand, which has no branch for an
// unknown verb: a word added only here would end up in Toggle as a disable, without the check for
// one uuid.
bool IsGameCommand(const std::string& word) {
    return word == "install" || word == "list" || word == "remove" || word == "enable" || word == "disable";
}

int RunGameCommand(const std::string& verb, const std::vector<std::string>& argv,
                   std::ostream& out, std::ostream& err) {
    GameArgs args;
    std::string error;
    bool toggle = verb == "enable" || verb == "disable";
    // The empty branch is deliberate: Parse has already set `error`, and entering it skips the
    // checks below, which would otherwise overwrite the message.
    if (!Parse(argv, verb == "list", args, error)) {
    } else if (verb == "list" && !args.words.empty()) {
        error = "list takes no uuid";
    } else if (verb == "install" && (args.words.empty() || args.global)) {
        error = args.global ? "install takes no --global" : "install needs at least one FILE";
    } else if (verb != "install" && args.worlds.size() > 1) {
        error = "one --world at a time";
    } else if (verb == "remove" && args.words.empty()) {
        error = "remove needs at least one UUID";
    } else if (toggle && (args.words.size() != 1 || args.global == args.world.has_value())) {
        // The comparison is true when both --global and --world are given and when neither is, so
        // one test refuses both cases.
        error = verb + " needs one UUID and either --world ID|NAME or --global";
    }
    if (!error.empty()) {
        err << "vantor-addons " << verb << ": " << error << "\n"
            << "Usage: vantor-addons install [--game-data DIR] [--world ID|NAME]... FILE...\n"
               "       vantor-addons list [--game-data DIR] [--json]\n"
               "       vantor-addons remove [--game-data DIR] UUID...\n"
               "       vantor-addons enable|disable [--game-data DIR] UUID "
               "(--world ID|NAME | --global)\n";
        return 2;
    }
    // The folder is looked up only once the usage is right, so a mistyped command returns 2
    // without reading settings or searching for a game.
    auto folder = GameFolder(args, err);
    if (!folder) return 1;
    if (verb == "install") return Install(*folder, args, out, err);
    if (verb == "list") return List(*folder, args, out, err);
    if (verb == "remove") return Remove(*folder, args, out, err);
    return Toggle(verb == "enable", *folder, args, out, err);
}

}  // namespace Vantor::Host
