#pragma once
// Process log with four levels. The runtime catches exceptions at every boundary (hooks,
// listeners, routine steps, dispatched actions) and reports them here at the exception level.
// Thread-safe: worker threads may log.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Debug, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);  // "debug", "warning", "error", "exception"

namespace Detail {
// Logs a caught exception at the exception level (type and message).
void LogException(std::exception_ptr e);
}  // namespace Detail

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text);
    static void Exception(const std::exception& e);
    static void Write(LogLevel level, std::string_view text);

    // The sink receives every line (desktop: stderr + log file). Null: stderr only.
    static void SetSink(LogSink* sink);
    // Extra listeners (the scenario runner's capture); returns an id for RemoveCapture.
    using Capture = std::function<void(LogLevel, std::string_view)>;
    static int AddCapture(Capture capture);
    static void RemoveCapture(int id);
};

}  // namespace Engine
