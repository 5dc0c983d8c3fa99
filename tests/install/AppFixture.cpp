#include "AppFixture.h"

#include <sstream>

#include "platform/ILocalization.h"
#include "platform/IPreferences.h"
#include "render/FontLibrary.h"

namespace InstallTests {

namespace {
Engine::Render::FontLibrary& Fonts() {
    static Engine::Render::FontLibrary fonts;
    return fonts;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}
}  // namespace

void AppFixture::SetUp() {
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "downloads");
    env.Set("HOME", (root / "home").string());
    env.Set("XDG_DATA_HOME", (root / "xdg").string());
    env.Set("XDG_DATA_DIRS", (root / "xdg").string());
    env.Set("XDG_CONFIG_HOME", (root / "xdg-config").string());
    options.headless = true;
    options.dataDir = (root / "data").string();
    options.downloadsDir = (root / "downloads").string();
    options.assetsDir = VANTOR_ASSETS;
    RegisterAllRunnerHooks();
}

void AppFixture::TearDown() {
    host.reset();
}

void AppFixture::Launch(bool consentStored) {
    host = std::make_unique<Vantor::Host::AppHost>(options, Fonts());
    if (consentStored) {
        Services().preferences->SetString("IsAdmobNpa", "1");
        Services().preferences->SetString("IsPeloraAdsConsent", "false");
    }
    for (const auto& line : pendingCommands) Command(line);
    if (beforeStart) beforeStart();
    ASSERT_TRUE(host->Start()) << host->Error();
}

void AppFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) host->RunFrame();
}

void AppFixture::Wait(float seconds) {
    double end = Runtime().TimeExact() + seconds;
    while (Runtime().TimeExact() < end - 1e-6) host->RunFrame();
}

void AppFixture::Command(const std::string& line) {
    if (!host) {
        pendingCommands.push_back(line);
        return;
    }
    auto words = Words(line);
    ASSERT_FALSE(words.empty());
    const RunnerCommand* command = RunnerHooks::FindCommand(words[0]);
    ASSERT_NE(command, nullptr) << "no runner command " << words[0];
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (command->validate) {
        ASSERT_EQ(command->validate(args), "") << line;
    }
    RunnerContext ctx{Runtime(), Services()};
    command->execute(ctx, args);
}

void AppFixture::FinishLoading(float maxSeconds) {
    double end = Runtime().TimeExact() + maxSeconds;
    while (Visible("LoadingScreen") && Runtime().TimeExact() < end) host->RunFrame();
    ASSERT_FALSE(Visible("LoadingScreen")) << "the loading screen did not hand over";
    Frames(1);
}

Engine::GameObject* AppFixture::Object(const std::string& name) {
    return Runtime().GetScene().FindByName(name);
}

bool AppFixture::Visible(const std::string& name) {
    Engine::GameObject* o = Object(name);
    return o && o->ActiveInHierarchy();
}

bool AppFixture::Logged(Engine::LogLevel level, const std::string& part) const {
    for (const auto& l : log.lines)
        if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
}

int AppFixture::CountLogged(const std::string& part) const {
    int n = 0;
    for (const auto& l : log.lines)
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

std::string AppFixture::Localized(const std::string& key) {
    return Services().localization->GetLocalizedString("Translations", key);
}

}  // namespace InstallTests
