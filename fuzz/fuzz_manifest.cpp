// Add-on archives and what is read from them: the zip reader and pack checks on the whole input
// as an archive file, every entry's data, the whole install (nested archives, worlds, the
// recorded moves) into a scratch game folder, the manifest parser on the input as a manifest,
// and the game's global pack list (other tools write it too) on the input as that file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/GlobalPackList.h"
#include "game/PackArchive.h"
#include "game/PackInstaller.h"

namespace {
void WriteScratch(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(Fuzz::Scratch() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Nothing an install writes may land outside the game folder.
void CheckOnlyGameFolderWritten() {
    for (const auto& e : std::filesystem::directory_iterator(Fuzz::Scratch())) {
        std::string name = e.path().filename().string();
        if (name != "fuzz.mcaddon" && name != "game") __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Game;
    static bool ready = [] {
        Fuzz::SilenceLog();
        return true;
    }();
    (void)ready;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    PackManifest manifest;
    std::string error;
    (void)ParsePackManifest(text, manifest, &error);
    (void)IsSafeEntryName(text);

    Fuzz::EmptyScratch();
    WriteScratch("fuzz.mcaddon", data, size);
    PackArchive archive;
    // Small limits keep a run short; the checks are the same at any size.
    PackLimits limits{256, 1 << 20, 64, 1024};
    if (ReadPackArchive(Fuzz::Scratch() / "fuzz.mcaddon", archive, &error, limits)) {
        for (const ArchivePack& pack : archive.packs) {
            if (pack.uuid.empty()) __builtin_trap();
            for (size_t index : pack.entries) {
                const ZipReader::Entry& entry = archive.Reader(pack.source).Entries().at(index);
                if (!IsSafeEntryName(entry.name)) __builtin_trap();
            }
        }
        archive = {};
        PackInstallOptions options;
        options.limits = limits;
        PackInstaller installer(Fuzz::Scratch() / "game");
        PackInstallResult result = installer.Install(Fuzz::Scratch() / "fuzz.mcaddon", options);
        if (result.Ok() && result.packs.empty() && result.worlds.empty()) __builtin_trap();
        installer.SweepTemporaryFolders();
        CheckOnlyGameFolderWritten();
    }

    Fuzz::EmptyScratch();
    WriteScratch("global_resource_packs.json", data, size);
    (void)AddToGlobalPackList(Fuzz::Scratch() / "global_resource_packs.json",
                              {{"0b1a2c3d-0000-4000-8000-000000000001", {1, 2, 3}}});
    return 0;
}
