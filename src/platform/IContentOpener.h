#pragma once
// Hands a local file to the app the system chooses for its type (for add-ons: the game), and
// says whether it arrived.
#include <functional>
#include <string>

namespace Platform {

struct ContentOpenResult {
    enum class Outcome {
        Installed,       // the packs are in the game's folder
        HandedOff,       // a program that imports add-ons was started with the file
        NewerInstalled,  // not installed: the game has a newer version of a pack
        Failed,          // nothing arrived (the reason is logged)
    };
    // Installed only: whether its resource packs were turned on in every world.
    enum class ResourcePacks {
        TurnedOn,
        NoneInAddon,  // nothing to turn on
        SettingOff,   // the user keeps the game's global list to themselves
        ListUnusable, // the game's global list is damaged or cannot be written: left as it is
    };
    // Failed only: a cause that trying again will not change, for the screen to name.
    enum class Refusal {
        None,            // may pass on a retry (or the cause is not known)
        NotAddon,        // not a readable add-on
        NoManifest,      // a folder of it has no manifest
        NeedsNewerGame,  // it needs a newer game than the one found
        Compression,     // compressed in a way this system cannot unpack
        TooLarge,        // too deep or too large
        DiskFull,
        ReadOnly,
        NoGameFolder,    // the chosen game folder does not exist (gameFolder names it)
    };
    Outcome outcome = Outcome::Failed;
    std::string reason;        // why it failed, for the log
    bool restartGame = false;  // installed while the game runs: it shows after a restart
    ResourcePacks resourcePacks = ResourcePacks::TurnedOn;
    bool behaviorPacks = false;  // Installed: it has behaviour packs (each world turns them on)
    std::string gameFolder = "";  // where the packs went (Installed, NewerInstalled); NoGameFolder: the missing one
    Refusal refusal = Refusal::None;
    std::string archive = "";  // the file that was opened

    bool Ok() const { return outcome == Outcome::Installed || outcome == Outcome::HandedOff; }
};

class IContentOpener {
public:
    using Done = std::function<void(const ContentOpenResult&)>;

    virtual ~IContentOpener() = default;
    // `done` runs exactly once, on the main thread, on a later frame than the call.
    virtual void Open(const std::string& absolutePath, Done done) = 0;
};

}  // namespace Platform
