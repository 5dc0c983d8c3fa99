#pragma once
// The desktop log: every line to standard error and to a log file, rotated at 1 MB keeping one
// old file ("NAME.1"). Thread-safe, like the log itself.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/Log.h"

namespace Platform::Desktop {

class FileLogSink : public Engine::LogSink {
public:
    static constexpr const char* DefaultFileName = "vantor-addons.log";
    static constexpr long RotateBytes = 1 << 20;

    explicit FileLogSink(std::filesystem::path file, bool toStderr = true);
    ~FileLogSink() override;

    void Write(Engine::LogLevel level, std::string_view text) override;
    const std::filesystem::path& FilePath() const { return file; }

private:
    void Open();
    void RotateIfFull();

    std::filesystem::path file;
    bool toStderr;
    std::mutex mutex;
    std::FILE* out = nullptr;
    long size = 0;
};

// Makes `sink` the process's log sink (replacing and freeing an earlier one); null restores the
// default (standard error only).
void InstallLogSink(std::unique_ptr<FileLogSink> sink);

}  // namespace Platform::Desktop
