#pragma once
// The headless scenario runner: parses a whole script, then drives the app with it the way a
// tester's finger and a stopwatch would, printing dumps and refusals on standard output.
// Exit status: 0 ran to the end, 1 any failure (a failed `expect` included), 2 malformed script.
//
// Besides the documented commands, three of our own for self-checking scripts:
//   scene FILE            before anything runs: the scene to load (beside the script, else in
//                         the assets' scene folder)
//   expect KEYPATH JSON   a dump's value at KEYPATH (`sound.on`, `screens[0]`,
//                         `texts["UniversalMessage.messageText"]`) equals JSON (numbers within
//                         1e-4); `expect log "TEXT"`: some log entry since the last dump has TEXT
//   expect-log LEVEL TEXT some log line at LEVEL since the last dump (or the previous match)
//                         contains TEXT
// A failed expectation prints {"expect": ..., "ok": false, "got": ..., "want": ...}; the run goes
// on and ends with status 1.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/Options.h"
#include "main/Script.h"

namespace Engine {
class GameObject;
}
namespace Engine::Render {
class FontLibrary;
}

namespace Vantor::Host {

class AppHost;

class Runner {
public:
    Runner(const Options& options, std::ostream& out, std::ostream& err);
    ~Runner();

    // Reads the script named by the options (file or "-").
    int RunFromOptions();
    // `baseFolder` is where relative shot files go.
    int Run(const std::string& source, const std::string& baseFolder);

    // What a tap on `target` would do now: "" when it would land, else the refusal reason.
    std::string TapRefusal(const std::string& target, Engine::GameObject** object = nullptr);
    // The object a target names, or null.
    Engine::GameObject* ResolveTarget(const std::string& target);
    // `drainLog`: the log entries shown are dropped from the capture (a `dump`, not an `expect`).
    nlohmann::ordered_json Dump(bool drainLog = true);
    AppHost* Host() { return host.get(); }
    // Starts the app without a script (tests).
    bool StartApp();

private:
    bool Execute(const ScriptLine& line);
    void RunFrames(int count);
    size_t ModListCount();  // entries of the mod list while it shows, else 0
    bool Wait(float seconds);
    void Tap(const std::string& target);
    bool Shot(const std::string& file);
    void Restart();
    void Expect(const ScriptLine& line);
    void ExpectLog(const ScriptLine& line);
    void ExecuteExtension(const ScriptLine& line);
    void PrintRefusal(const char* command, const std::string& target, const std::string& why);

    struct LogEntry {
        std::string level, text;
    };

    Options options;
    std::ostream& out;
    std::ostream& err;
    std::string baseFolder;
    std::unique_ptr<Engine::Render::FontLibrary> fonts;
    std::unique_ptr<AppHost> host;
    std::vector<const ScriptLine*> stickyLines;  // re-run after each restart
    std::vector<LogEntry> log;                   // captured since the previous dump
    size_t expectLogFrom = 0;                    // expect-log looks from here on
    int logCapture = -1;
    int failures = 0;
    bool fatal = false;
};

}  // namespace Vantor::Host
