#pragma once
// Reading a file of the game folder, which other programs write too: opened without following
// a link and without blocking (a FIFO under a list's name must not hang us), plain files only,
// and never more than `cap` bytes.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Game {

enum class GameFileRead { Ok, Missing, NotPlain, TooLarge, Unreadable };

GameFileRead ReadGameFile(const std::filesystem::path& file, std::string& out, uint64_t cap,
                          std::string* error = nullptr);

}  // namespace Game
