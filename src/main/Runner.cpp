/*
 * Runs a scenario script against the app without a window and reports what it finds. The whole
 * script is parsed first; its lines then run in order against an AppHost, which is started only
 * when a line first needs frames. Commands advance frames, send input or compare a JSON dump of
 * the app's state, while a capture collects log entries for the dumps and log checks. Results go
 * to the output stream as JSON lines and diagnostics to the error stream. Failed expectations are
 * counted and the script goes on, whereas a fatal error ends it.
 */
#include "main/Runner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextInput.h"
#include "main/AppHost.h"
#include "main/RunnerDumpKeys.h"
#include "main/RunnerHooks.h"
#include "main/RunnerInput.h"
#include "main/TargetFinder.h"
#include "platform/Services.h"
#include "render/FontLibrary.h"
#include "ui/screens/mod_list/ModListItems.h"

namespace fs = std::filesystem;

namespace Vantor::Host {

namespace {
// A scaled-time wait that makes no progress for this many frames (time scale 0) gives up.
constexpr int kStalledFrames = 600;

// Not recursive: code that holds it must not write to the engine log, since the capture would try
// to take it again on the same thread.
std::mutex logMutex;  // workers may log while the main thread reads the capture

// Numbers compare with a small tolerance: times and levels are floats.
bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        // The tolerance is 1e-4 up to magnitude 1 and grows with the larger number beyond that:
        // 0.5 matches 0.50005, and 2000 matches 2000.1 because up to about 0.2 is allowed.
        return std::fabs(x - y) <= 1e-4 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b is enough to show that b has no extra ones.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !SameJson(*it, *other)) return false;
        }
        return true;
    }
    return a == b;
}

// Lets several parts fill one dump key. Objects are merged at the top level and a later part wins
// on a shared name; in other cases, including the null that the value starts as, the later part
// replaces what was there.
void MergeInto(nlohmann::json& into, nlohmann::json part) {
    if (into.is_object() && part.is_object()) {
        for (auto it = part.begin(); it != part.end(); ++it) into[it.key()] = std::move(*it);
    } else {
        into = std::move(part);
    }
}
}  // namespace

Runner::Runner(const Options& options_, std::ostream& out_, std::ostream& err_)
    : options(options_),
      out(out_),
      err(err_),
      fonts(std::make_unique<Engine::Render::FontLibrary>()) {
    // The callback holds this, so the destructor has to remove it before the log vector goes away.
    logCapture = Engine::Log::AddCapture([this](Engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(logMutex);
        log.push_back({Engine::LogLevelName(level), std::string(text)});
    });
}

Runner::~Runner() {
    // The host goes first, so that what its teardown logs still reaches a live capture.
    host.reset();
    Engine::Log::RemoveCapture(logCapture);
}

int Runner::RunFromOptions() {
    std::string source;
    std::string base;
    if (options.script == "-") {
        std::stringstream buffer;
        buffer << std::cin.rdbuf();
        source = buffer.str();
        base = fs::current_path().string();
    } else {
        std::ifstream in(options.script, std::ios::binary);
        if (!in) {
            err << "vantor-addons: cannot read the script " << options.script << "\n";
            return 2;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        source = buffer.str();
        // Made absolute first, because a bare file name has an empty parent path and relative
        // files in the script would lose their base.
        fs::path parent = fs::absolute(options.script).parent_path();
        base = parent.string();
    }
    return Run(source, base);
}

// Returns 0 when all went well, 1 when the app could not start, a line stopped the run or an
// expectation failed, and 2 when the script does not parse. The stickyLines pointers refer to
// lines of the local parse result, which is left unchanged while the script runs.
int Runner::Run(const std::string& source, const std::string& baseFolder_) {
    baseFolder = baseFolder_;
    ScriptParseResult parsed =
        ParseScript(source,
                    [](const std::string& name,
                       const std::vector<std::string>& args) -> std::optional<std::string> {
                        // No value means that no such command is registered; an empty string is
                        // the answer for a command that has no validator of its own.
                        const RunnerCommand* command = RunnerHooks::FindCommand(name);
                        if (!command) return std::nullopt;
                        return command->validate ? command->validate(args) : std::string();
                    });
    if (!parsed.error.empty()) {
        err << "vantor-addons: script " << parsed.error << "\n";
        return 2;
    }
    host = std::make_unique<AppHost>(options, *fonts);
    for (const ScriptLine& line : parsed.script.lines) {
        // The start is delayed so that lines such as "scene" can act on the host before the app
        // starts. A restart also needs a started app to end.
        if (!host->Started() && (RunsFrames(line.command) || line.command == "restart")) {
            if (!StartApp()) return 1;
        }
        if (!Execute(line) || fatal) {
            host.reset();
            return 1;
        }
    }
    // A script without a line that needs frames still starts the app, so a failing start is not
    // missed.
    if (!host->Started() && !StartApp()) return 1;
    host.reset();  // ends the app as the system would: teardown, preferences flushed
    if (failures > 0) {
        err << "vantor-addons: " << failures << " expectation" << (failures == 1 ? "" : "s")
            << " failed\n";
        return 1;
    }
    return 0;
}

bool Runner::StartApp() {
    if (!host) host = std::make_unique<AppHost>(options, *fonts);
    if (host->Started()) return true;
    if (!host->Start()) {
        err << "vantor-addons: the app cannot start: " << host->Error() << "\n";
        fatal = true;
        return false;
    }
    return true;
}

// Returns false only to end the whole run. Refused input is printed and unmet expectations are
// counted, and both return true. Arguments are read by position and converted without a check, so
// the parser must have vetted them.
bool Runner::Execute(const ScriptLine& line) {
    const std::string& c = line.command;
    const auto& a = line.args;
    if (c == "frames") {
        RunFrames(std::stoi(a[0]));
    } else if (c == "wait") {
        if (!Wait(ScriptFloat(a[0]))) {
            err << "vantor-addons: line " << line.number << ": " << line.text
                << ": scaled time does not advance (time scale 0?)\n";
            return false;
        }
    } else if (c == "sleep") {
        // Real time, frames still running: what workers (downloads) hand back is taken in.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(ScriptFloat(a[0]));
        // The steady clock keeps the wait right when the system time is changed, and the short
        // pause leaves processor time to the workers.
        while (std::chrono::steady_clock::now() < end) {
            host->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    } else if (c == "until") {
        // Real time, as `sleep`, but only until the list holds N entries (a stopwatch's mark).
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(ScriptFloat(a[2]));
        size_t want = std::stoull(a[1]), have = 0;
        // At least one frame runs even with a time limit of zero. The count is tested before the
        // clock, and falling short prints a refusal without counting as a failure.
        for (;;) {
            host->RunFrame();
            have = ModListCount();
            if (have >= want || std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (have < want) PrintRefusal("until", a[0], std::to_string(have) + " entries");
    } else if (c == "tap") {
        Tap(a[0]);
    } else if (c == "key") {
        RunnerInput::Key(*host, a[0]);
        RunFrames(1);
    } else if (c == "type") {
        // To the text field that takes the keyboard (tap it first), as the system's text input
        // would hand it over.
        Engine::UI::TextInput::Current().QueueText(line.typed);
        RunFrames(1);
    } else if (c == "swipe") {
        std::string why = RunnerInput::Swipe(*host, ResolveTarget(a[0]), std::stoi(a[1]));
        if (!why.empty()) PrintRefusal("swipe", a[0], why);
        RunFrames(1);
    } else if (c == "scroll") {
        std::string why =
            RunnerInput::Scroll(*host, ResolveTarget(a[0]), {ScriptFloat(a[1]), ScriptFloat(a[2])});
        if (!why.empty()) PrintRefusal("scroll", a[0], why);
        RunFrames(1);
    } else if (c == "shot") {
        if (!Shot(a[0])) return false;
    } else if (c == "scene") {
        // Relative to the script's folder, else to the assets' scene folder.
        fs::path file = a[0];
        if (file.is_relative()) {
            fs::path besideScript = fs::path(baseFolder) / file;
            file = fs::exists(besideScript) ? besideScript
                                            : fs::path(options.assetsDir) / "scene" / file;
        }
        // Kept in the options as well as in the current host, because Restart builds its new host
        // from the options.
        options.sceneFile = file.string();
        host->SetSceneFile(options.sceneFile);
    } else if (c == "dump") {
        // The replace handler swaps invalid UTF-8, which a log text may hold, for a replacement
        // character; the default handler would throw.
        out << Dump(true).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        out.flush();
    } else if (c == "restart") {
        Restart();
        if (fatal) return false;
    } else if (c == "expect") {
        Expect(line);
    } else if (c == "expect-log") {
        ExpectLog(line);
    } else if (line.extension) {
        ExecuteExtension(line);
    }
    return true;
}

// Leaves the failure count alone, so a refused tap or swipe does not by itself change the exit
// code; a script that depends on the effect has to expect it.
void Runner::PrintRefusal(const char* command, const std::string& target, const std::string& why) {
    nlohmann::ordered_json j;
    j[command] = target;
    j["ok"] = false;
    j["why"] = why;
    out << j.dump() << "\n";
    out.flush();
}

size_t Runner::ModListCount() {
    Engine::GameObject* screen = host->Runtime().GetScene().FindByName("ModList");
    if (!screen || !screen->ActiveInHierarchy()) return 0;
    auto* items = screen->GetComponentInChildren<Vantor::UI::Items::ModListItems>(true);
    return items ? items->ModIds().size() : 0;
}

void Runner::RunFrames(int count) {
    for (int i = 0; i < count; ++i) host->RunFrame();
}

// Waits in the runtime's own time, one frame after another. Only frames in a row without progress
// count as stalled, so a short pause in the app does not end the wait. The 1e-9 margin saves an
// extra frame when summed steps land just below the target.
bool Runner::Wait(float seconds) {
    Engine::Runtime& runtime = host->Runtime();
    double target = runtime.TimeExact() + seconds;
    int stalled = 0;
    while (runtime.TimeExact() < target - 1e-9) {
        double before = runtime.TimeExact();
        host->RunFrame();
        if (runtime.TimeExact() <= before) {
            if (++stalled >= kStalledFrames) return false;
        } else {
            stalled = 0;
        }
    }
    return true;
}

Engine::GameObject* Runner::ResolveTarget(const std::string& target) {
    RunnerContext context{host->Runtime(), host->Services(), baseFolder};
    try {
        // The full qualification is needed: inside the class the plain name finds this member
        // function and would recurse. A thrown error is logged and becomes a null object.
        return Vantor::Host::ResolveTarget(context, target);
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        return nullptr;
    }
}

std::string Runner::TapRefusal(const std::string& target, Engine::GameObject** object) {
    Engine::GameObject* found = ResolveTarget(target);
    if (object) *object = found;
    return RunnerInput::TapRefusal(*host, found);
}

void Runner::Tap(const std::string& target) {
    Engine::GameObject* object = ResolveTarget(target);
    // A finger cannot tap a page faster than it opens: wait until it takes presses.
    for (int i = 0; i < 120 && object && object->ActiveInHierarchy() &&
                    !Engine::UI::EventSystem::GatesOpenNow(object);
         ++i) {
        RunFrames(1);
        // Looked up again after each frame, since the page may have replaced or destroyed the
        // object meanwhile. After 120 frames the wait ends and the refusal check below decides.
        object = ResolveTarget(target);
    }
    // Resolves the target once more and updates object. An empty reason must imply a non-null
    // object, because the tap dereferences it.
    std::string why = TapRefusal(target, &object);
    if (why.empty())
        RunnerInput::Tap(*host, *object);
    else
        PrintRefusal("tap", target, why);
    RunFrames(1);
}

bool Runner::Shot(const std::string& file) {
    fs::path path = file;
    if (path.is_relative()) path = fs::path(baseFolder) / path;
    std::string error;
    if (!host->Shot(path.string(), error)) {
        err << "vantor-addons: shot " << path.string() << ": " << error << "\n";
        // A failed picture counts like a failed expectation, and the script carries on.
        ++failures;
    }
    return true;
}

// The order matters: the old app is torn down before the process-wide state is reset, and the
// sticky commands are replayed on the new host before it starts, so that the start already sees
// their settings. A failed start sets fatal, which Execute checks.
void Runner::Restart() {
    host.reset();  // teardown, preferences flushed
    Engine::ProcessStatics::ResetAll();
    host = std::make_unique<AppHost>(options, *fonts);
    RunnerContext context{host->Runtime(), host->Services(), baseFolder};
    for (const ScriptLine* line : stickyLines) {
        try {
            RunnerHooks::FindCommand(line->command)->execute(context, line->args);
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    }
    StartApp();
}

void Runner::ExecuteExtension(const ScriptLine& line) {
    const RunnerCommand* command = RunnerHooks::FindCommand(line.command);
    if (!command || !command->execute) return;
    RunnerContext context{host->Runtime(), host->Services(), baseFolder};
    try {
        command->execute(context, line.args);
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
    // Recorded even when the command threw, and once for each time it runs, so a restart replays
    // the lines in script order.
    if (command->sticky) stickyLines.push_back(&line);
}

nlohmann::ordered_json Runner::Dump(bool drainLog) {
    RunnerContext context{host->Runtime(), host->Services(), baseFolder};
    nlohmann::ordered_json dump;
    dump["frame"] = host->Runtime().FrameCount();
    // Rounded to four decimals, so 1.23456 is shown as 1.2346.
    dump["time"] = std::round(host->Runtime().TimeExact() * 1e4) / 1e4;
    for (const RunnerHooks::DumpKey& key : RunnerHooks::DumpKeys()) {
        nlohmann::json value;
        for (const DumpKeyFunction& part : key.parts) {
            try {
                MergeInto(value, part(context));
            } catch (const std::exception& e) {
                // A failing part discards what earlier parts gave for this key; the next part that
                // succeeds then replaces the null.
                value = nullptr;
                Engine::Log::Exception(e);
            }
        }
        dump[key.key] = std::move(value);
    }
    // Collected last, so that errors logged while the keys were being filled appear in the same
    // dump.
    nlohmann::json entries = nlohmann::json::array();
    {
        std::lock_guard lock(logMutex);
        for (const LogEntry& e : log) entries.push_back({{"level", e.level}, {"text", e.text}});
        if (drainLog) {
            log.clear();
            // This is an index into the log, so it has to go back to zero when the log is emptied.
            expectLogFrom = 0;
        }
    }
    dump["log"] = std::move(entries);
    return dump;
}

void Runner::Expect(const ScriptLine& line) {
    // The log is not drained, so checks leave it whole for later ones and for the next dump.
    nlohmann::ordered_json ordered = Dump(false);
    // Written out and parsed again to get the plain json type that the key path and SameJson work
    // on. The result of Find points into this copy, which therefore has to live until the report
    // is written.
    nlohmann::json dump = nlohmann::json::parse(
        ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    const nlohmann::json* got = line.keyPath->Find(dump);
    bool ok;
    // `expect log "TEXT"`: some entry since the last dump contains TEXT.
    if (line.keyPath->Steps().size() == 1 && got && got->is_array() && line.expected.is_string() &&
        std::get_if<std::string>(&line.keyPath->Steps()[0]) &&
        std::get<std::string>(line.keyPath->Steps()[0]) == "log") {
        ok = false;
        for (const auto& entry : *got)
            if (entry.value("text", "").find(line.expected.get<std::string>()) != std::string::npos)
                ok = true;
    } else {
        ok = got && SameJson(*got, line.expected);
    }
    if (ok) return;
    ++failures;
    nlohmann::ordered_json report;
    // Drops the command word: "expect time 1" is reported as "time 1".
    report["expect"] = line.text.substr(line.text.find(' ') + 1);
    report["line"] = line.number;
    report["ok"] = false;
    report["got"] = got ? *got : nlohmann::json("<missing>");
    report["want"] = line.expected;
    out << report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    err << "vantor-addons: line " << line.number << ": " << line.text << ": got "
        << (got ? got->dump() : std::string("nothing")) << "\n";
}

// Successive checks match in log order: with entries A then B, expecting B and then A fails,
// because the search resumes after B. A failed check leaves the starting point where it was.
void Runner::ExpectLog(const ScriptLine& line) {
    std::lock_guard lock(logMutex);
    for (size_t i = expectLogFrom; i < log.size(); ++i) {
        if (log[i].level == line.logLevel && log[i].text.find(line.logText) != std::string::npos) {
            expectLogFrom = i + 1;  // the next expect-log looks after this one
            return;
        }
    }
    ++failures;
    nlohmann::ordered_json report;
    report["expect-log"] = line.logLevel;
    report["text"] = line.logText;
    report["line"] = line.number;
    report["ok"] = false;
    out << report.dump() << "\n";
    err << "vantor-addons: line " << line.number << ": " << line.text
        << ": no such log line since the last dump\n";
}

}  // namespace Vantor::Host

// Has to run before a script is parsed, since commands are looked up by name at that point. The
// flag makes repeated calls harmless: nothing is registered twice.
void RegisterAllRunnerHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    Vantor::Host::RegisterBuiltInDumpKeys();
    RegisterShellRunnerHooks();
    RegisterAdsRunnerHooks();
    RegisterInstallRunnerHooks();
    RegisterPlatformRunnerHooks();
    RegisterGameRunnerHooks();
}
