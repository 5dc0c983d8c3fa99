#pragma once
// Shared by the fuzz targets: the log goes nowhere (writing it would be most of the time spent),
// and a scratch folder in memory for parsers that read files.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace Fuzz {

class QuietLog : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

inline void SilenceLog() {
    static QuietLog quiet;
    Engine::Log::SetSink(&quiet);
}

// A folder made once per process under /dev/shm (else the temp folder), emptied on demand.
inline const std::filesystem::path& Scratch() {
    static std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vantor-fuzz-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        std::filesystem::path made = mkdtemp(name.data());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return made;
    }();
    return dir;
}

inline void EmptyScratch() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Scratch(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

}  // namespace Fuzz
