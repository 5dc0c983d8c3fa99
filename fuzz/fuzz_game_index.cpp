// What the game index reads from a game folder that other tools and the game write: a pack
// list (world or global), a pack's manifest and a world's level.dat, each on the whole input;
// then a list edit on the input as the list file, which must keep a damaged file as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/GameIndex.h"
#include "game/PackListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Game::ParsePackList(text);
    Game::IndexedPack pack;
    Game::ParseIndexedManifest(text, pack, nullptr);
    Game::LevelDatLastPlayed(text);

    auto file = Fuzz::Scratch() / "world_behavior_packs.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(size));
    }
    bool damaged = !Game::ParsePackList(text).Ok();
    auto edit = Game::AddToPackList(file, {{"11111111-2222-4333-8444-555555555555", {1, 0, 0}}});
    if (damaged) {
        std::ifstream in(file, std::ios::binary);
        std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (edit.Ok() || after != text) __builtin_trap();  // a damaged list is left as it is
    }
    return 0;
}
