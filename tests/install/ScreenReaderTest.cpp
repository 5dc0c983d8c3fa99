// The app seen by a screen reader: a private D-Bus session with the AT-SPI bus launcher (the
// accessibility bus and its registry start from it), the real bridge publishing the main menu,
// and a reader (tests/install/atspi_tree.py) walking the accessible tree over D-Bus.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "AppFixture.h"
#include "engine/Dispatcher.h"
#include "engine/GameObject.h"
#include "engine/ui/AccessibleTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/Focus.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"
#include "platform/desktop/AtspiBridge.h"
#include "ui/navigation/UIPage.h"

namespace InstallTests {
namespace {

const char* const kLauncher = "/usr/libexec/at-spi-bus-launcher";
const char* const kReader = "/usr/bin/python3";

// Everything the child needs is made before fork: the test process has threads by now, and a
// child of a threaded process may only call async-signal-safe functions. Each child leads its
// own process group, so that Stop also ends what it started (the accessibility bus, the
// registry), which would otherwise outlive the test and keep its output open.
pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd = -1, bool systemData = false) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The launcher reads its settings schemas from the system's data folders (the app under test
    // has private ones).
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e)
        if (!systemData || std::string_view(*e).substr(0, 14) != "XDG_DATA_DIRS=") vars.push_back(*e);
    if (systemData) vars.push_back("XDG_DATA_DIRS=/usr/local/share:/usr/share");
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (stdoutFd >= 0) dup2(stdoutFd, 1);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);
    return pid;
}

// Asks the child's group to end, gives the child 5 s, then kills whatever of the group is left.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended) usleep(100 * 1000);
    }
    kill(-pid, SIGKILL);
    if (!ended) waitpid(pid, nullptr, 0);
}

// How long a step may take on a loaded machine before the test gives up on it.
constexpr int kPatienceSeconds = 120;

class ScreenReader : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (access(kLauncher, X_OK) != 0 || access(kReader, X_OK) != 0)
            GTEST_SKIP() << "at-spi2-core or python3 missing (scripts/deps.sh installs them)";
        // The session bus, our own: its address comes back on a pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        session = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--print-address=" + std::to_string(fds[1])});
        close(fds[1]);
        std::string address;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') address += c;
        close(fds[0]);
        ASSERT_FALSE(address.empty());
        env.Set("DBUS_SESSION_BUS_ADDRESS", address);
        env.Set("AT_SPI_BUS_ADDRESS", std::nullopt);
        env.Set("DISPLAY", std::nullopt);
        launcher = Spawn({kLauncher, "--launch-immediately"}, -1, true);
    }
    void TearDown() override {
        bridge.reset();
        Stop(launcher);
        Stop(session);
        AppFixture::TearDown();
    }

    // The bridge, once the launcher has its bus up (it takes a moment after starting). A bridge
    // still connecting is waited for, never replaced; one that found no bus yet is tried again.
    void StartBridge() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
        while (!(bridge && bridge->Connected()) && std::chrono::steady_clock::now() < end) {
            if (bridge) usleep(100 * 1000);
            bridge = std::make_unique<Platform::Desktop::AtspiBridge>(
                "vantor-addons", [this](std::function<void()> f) {
                    Runtime().Dispatcher().Enqueue(std::move(f));
                });
            while (!bridge->WaitUntilSettled(100) && !bridge->Settled() &&
                   std::chrono::steady_clock::now() < end) {
            }
        }
        ASSERT_TRUE(bridge && bridge->Connected()) << "no AT-SPI bus within " << kPatienceSeconds
                                                   << " s";
        bridge->activate = [this](int id) {
            if (auto* o = builder.ObjectOf(id))
                if (auto* b = o->GetComponent<Engine::UI::Button>()) b->Press();
        };
    }
    void PublishFront() {
        Engine::GameObject* front = &Vantor::UI::UIPage::FrontPage(Runtime().GetScene())->Object();
        bridge->Publish(builder.Build("vantor-addons", front,
                                      Engine::UI::FocusNavigator::Current().Focused()));
    }
    // The reader's lines; it runs while this process keeps serving it.
    std::vector<std::string> Read(const std::vector<std::string>& extra = {}) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        std::vector<std::string> argv = {kReader,
                                         (std::filesystem::path(VANTOR_TEST_DATA).parent_path() /
                                          "install" / "atspi_tree.py")
                                             .string(),
                                         "vantor-addons"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.insert(argv.end(), {"--wait", std::to_string(kPatienceSeconds)});
        pid_t reader = Spawn(argv, fds[1]);
        close(fds[1]);
        // The reader answers within its own waits; one that hangs past them is ended.
        std::string out;
        std::array<char, 4096> buf;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2 * kPatienceSeconds);
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 1000) > 0) {
                ssize_t n = read(fds[0], buf.data(), buf.size());
                if (n <= 0) break;
                out.append(buf.data(), size_t(n));
            } else if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the reader hung; it said: " << out;
                kill(reader, SIGKILL);
                break;
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(reader, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.push_back(out.substr(at, nl - at));
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& role,
                    const std::string& name, const std::string& state = "") {
        for (const auto& l : lines) {
            auto j = nlohmann::json::parse(l);
            if (j.value("role", "") != role || j.value("name", "") != name) continue;
            if (state.empty()) return true;
            for (const auto& s : j["states"])
                if (s == state) return true;
        }
        return false;
    }

    pid_t session = -1, launcher = -1;
    Engine::UI::AccessibleTreeBuilder builder;
    std::unique_ptr<Platform::Desktop::AtspiBridge> bridge;
};

TEST_F(ScreenReader, TheTreeListsTheMainMenusButtonsByNameAndAReaderCanPressThem) {
    Launch();
    FinishLoading();
    StartBridge();
    PublishFront();
    std::vector<std::string> lines = Read();
    for (const char* key : {"menu_mods", "menu_instructions", "menu_privacy", "menu_language"})
        EXPECT_TRUE(Has(lines, "push button", Localized(key))) << key;
    EXPECT_TRUE(Has(lines, "push button", Localized("menu_mods"), "focused"));
    EXPECT_TRUE(Has(lines, "toggle button", Localized("menu_sound"), "checked"));
    EXPECT_TRUE(Has(lines, "label", Localized("menu_title")));
    EXPECT_TRUE(Has(lines, "frame", "vantor-addons", "active"));

    // "Click" on Mods, as a reader's action: the list opens on the main thread.
    Read({"--press", Localized("menu_mods")});
    for (int frame = 0; frame < 600 && !Visible("ModList"); ++frame) Frames(1);
    ASSERT_TRUE(Visible("ModList"));
    Wait(0.5);  // its opening over, as the reader would find it
    PublishFront();
    lines = Read();
    EXPECT_FALSE(Has(lines, "push button", Localized("menu_mods")));  // only the page in front
    EXPECT_TRUE(Has(lines, "list", ""));

    // The search box is an entry named by what to type, and the reader gets what was typed.
    auto* box = Runtime().GetScene().FindByName("Search");
    ASSERT_NE(box, nullptr);
    Engine::UI::TextInput::Current().Begin(box->GetComponent<Engine::UI::TextField>());
    Engine::UI::TextInput::Current().QueueText("fuchs ü");
    Wait(0.1);
    PublishFront();
    lines = Read();
    bool entry = false;
    for (const auto& l : lines) {
        auto j = nlohmann::json::parse(l);
        if (j.value("role", "") != "entry") continue;
        entry = true;
        EXPECT_EQ(j.value("name", ""), Localized("search_placeholder"));
        EXPECT_EQ(j.value("text", ""), "fuchs ü");
        EXPECT_EQ(j.value("caret", -1), 7);  // code points, not bytes
        EXPECT_NE(std::find(j["states"].begin(), j["states"].end(), "editable"), j["states"].end());
    }
    EXPECT_TRUE(entry) << "no entry in the list's tree";
}

}  // namespace
}  // namespace InstallTests
