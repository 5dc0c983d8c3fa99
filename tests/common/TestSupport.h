#pragma once
// Scratch folders, environment overrides, log capture and file helpers shared by the test programs.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace TestSupport {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path = mkdtemp(name.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const std::string& part) const { return path / part; }
    std::string str() const { return path.string(); }
    // Writes `content` to a file below the folder, making the folders on the way.
    void Write(const std::string& relative, const std::string& content) const;
    std::filesystem::path path;
};

// Sets (or unsets, with nullopt) environment variables for the scope.
class EnvOverride {
public:
    void Set(const std::string& name, std::optional<std::string> value) {
        if (!saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ~EnvOverride() {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

struct LogLine {
    Engine::LogLevel level;
    std::string text;
};

// Collects what is logged while it lives.
class LogCapture {
public:
    LogCapture() {
        id = Engine::Log::AddCapture([this](Engine::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Engine::Log::RemoveCapture(id); }
    int Count(Engine::LogLevel level, std::string_view part = "") const {
        int n = 0;
        for (const auto& l : lines)
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    std::vector<LogLine> lines;

private:
    int id;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void TempDir::Write(const std::string& relative, const std::string& content) const {
    WriteFile(path / relative, content);
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stand-in program: a shell script that appends its arguments, one per line, to `record`.
inline void WriteStandIn(const std::filesystem::path& path, const std::filesystem::path& record,
                         const std::string& extra = "") {
    WriteFile(path, "#!/bin/sh\n" + extra + "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                        record.string() + "'; done\nprintf -- '--\\n' >> '" + record.string() +
                        "'\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Polls `done` for up to `seconds`.
template <class F>
bool WaitUntil(F done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Every file under `dir`, relative, with its bytes.
inline std::map<std::string, std::string> Tree(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            files[std::filesystem::relative(it->path(), dir).string()] = ReadFile(it->path());
    return files;
}

}  // namespace TestSupport
