/*
 * Writes engine log lines, stamped with local time, to an optional append-mode file and to
 * standard error. A LogFile installs itself as the engine's sink when built and clears the sink
 * when destroyed.
 */
#include "main/LogFile.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace Vantor::Host {

namespace {
constexpr std::uintmax_t kRotateBytes = 1 << 20;
}

LogFile::LogFile(const std::string& path, bool headless_) : headless(headless_) {
    if (!path.empty()) {
        std::error_code ec;
        // On an error file_size returns the largest uintmax_t, so a missing file passes the size
        // test and only !ec stops the rename.
        if (std::filesystem::file_size(path, ec) > kRotateBytes && !ec)
            std::filesystem::rename(path, path + ".1", ec);
        file.open(path, std::ios::app);
        if (!file) std::cerr << "vantor-addons: cannot write the log file " << path << "\n";
    }
    Engine::Log::SetSink(this);
}

LogFile::~LogFile() { Engine::Log::SetSink(nullptr); }

void LogFile::Write(Engine::LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex);
    const char* name = Engine::LogLevelName(level);
    if (file) {
        std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        file << stamp << " [" << name << "] " << text << "\n";
        file.flush();
    }
    // A headless start holds back Debug lines here, though the file still gets them.
    if (!headless || level != Engine::LogLevel::Debug)
        std::cerr << "[" << name << "] " << text << "\n";
}

}  // namespace Vantor::Host
