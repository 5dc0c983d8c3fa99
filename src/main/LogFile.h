#pragma once
// The program's log sink: every line to the log file (when one is given, rotated once it grows
// past 1 MB), and to standard error (headless: warnings and worse only, since the runner's dumps
// carry the full log).
#include <fstream>
#include <mutex>
#include <string>

#include "engine/Log.h"

namespace Vantor::Host {

class LogFile : public Engine::LogSink {
public:
    LogFile(const std::string& path, bool headless);
    ~LogFile() override;
    void Write(Engine::LogLevel level, std::string_view text) override;

private:
    std::mutex mutex;
    std::ofstream file;
    bool headless;
};

}  // namespace Vantor::Host
