#include "engine/Log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/Event.h"

namespace Engine {

namespace {

struct LogState {
    std::recursive_mutex mutex;  // a capture may log again
    LogSink* sink = nullptr;
    std::map<int, Log::Capture> captures;
    int lastId = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "debug";
}

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::Exception(std::string_view text) {
    Write(LogLevel::Exception, text);
}

void Log::Exception(const std::exception& e) {
    Write(LogLevel::Exception, Demangle(typeid(e).name()) + ": " + e.what());
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink->Write(level, text);
    } else {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (s.captures.empty()) return;
    auto captures = s.captures;  // a capture may remove itself
    for (auto& [id, capture] : captures) {
        try {
            capture(level, text);
        } catch (...) {
            // A broken capture must not take the log down.
        }
    }
}

void Log::SetSink(LogSink* sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sink = sink;
}

int Log::AddCapture(Capture capture) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = ++s.lastId;
    s.captures.emplace(id, std::move(capture));
    return id;
}

void Log::RemoveCapture(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(id);
}

namespace Detail {

void LogException(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Log::Exception(ex);
    } catch (...) {
        Log::Exception(std::string_view("unknown exception"));
    }
}

void LogListenerException(std::exception_ptr e) {
    LogException(std::move(e));
}

}  // namespace Detail

}  // namespace Engine
