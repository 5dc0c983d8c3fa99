#pragma once
// A started app shell on the fixed 1/60 s clock: /App (app core, window manager and its screen
// register, sound), /Ads with both simulated networks set to never fill, and the shell's screens
// under /Canvas, loaded from a small scene text. Device services are in-memory fakes.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "common/MemoryPreferences.h"
#include "common/TestSupport.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/RegisterUi.h"
#include "platform/IAppFiles.h"
#include "platform/IAudio.h"
#include "platform/ILocalization.h"
#include "platform/sim/AdmobSim.h"
#include "platform/sim/PeloraSim.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/UIPageController.h"
#include "ui/navigation/WindowsManager.h"

namespace ShellTest {

using TestSupport::MemoryPreferences;

// Three languages; a key without an entry comes back as the key itself.
class FakeLocalization : public Platform::ILocalization {
public:
    FakeLocalization() {
        for (const char* code : {"en", "es", "ru"})
            owned.push_back(std::make_unique<Locale>(Locale{code, code}));
        for (auto& l : owned) locales.push_back(l.get());
        selected = locales[0];
    }
    const std::vector<const Locale*>& AvailableLocales() override { return locales; }
    const Locale* SelectedLocale() override { return selected; }
    void SetSelectedLocale(const Locale* locale) override {
        selected = locale;
        onLocaleChanged.Invoke();
    }
    const Locale* GetLocale(const std::string& code) override {
        for (auto* l : locales)
            if (l->code == code) return l;
        return nullptr;
    }
    std::string GetLocalizedString(const std::string& table, const std::string& key) override {
        lookups.push_back(table + ":" + key);
        auto it = strings.find(key);
        if (it == strings.end() || !selected) return key;
        auto jt = it->second.find(selected->code);
        return jt == it->second.end() ? key : jt->second;
    }

    // An extra locale the list does not offer.
    Locale stranger{"xx", "xx"};
    std::vector<std::unique_ptr<Locale>> owned;
    std::vector<const Locale*> locales;
    const Locale* selected = nullptr;
    std::map<std::string, std::map<std::string, std::string>> strings;
    std::vector<std::string> lookups;
};

class FakeClip : public Platform::AudioClip {
public:
    float Length() const override { return 0.06f; }
};

struct AudioState {
    bool playing = false;  // the test decides whether a clip is still sounding
    int plays = 0;
    float volume = 1;
};

class FakeSource : public Platform::IAudioSource {
public:
    explicit FakeSource(AudioState& state) : state(state) {}
    void SetVolume(float v) override { state.volume = v; }
    float Volume() const override { return state.volume; }
    bool IsPlaying() const override { return state.playing; }
    void PlayOneShot(Platform::AudioClip* clip) override {
        if (clip) ++state.plays;
    }
    AudioState& state;
};

class FakeAudio : public Platform::IAudio {
public:
    Platform::AudioClip* LoadClip(const std::string&) override { return &clip; }
    std::unique_ptr<Platform::IAudioSource> CreateSource() override {
        return std::make_unique<FakeSource>(state);
    }
    FakeClip clip;
    AudioState state;
};

class FakeFiles : public Platform::IAppFiles {
public:
    std::string PersistentDataPath() override { return root + "/data"; }
    std::string PackagedFilesPath() override { return root; }
    std::string ApplicationId() override { return "com.vantor.addons"; }
    bool FileExists(const std::string& p) override { return std::filesystem::is_regular_file(p); }
    bool DeleteFile(const std::string& p) override { return std::filesystem::remove(p); }
    bool WriteAllBytes(const std::string&, const std::vector<uint8_t>&) override { return false; }
    bool DirectoryExists(const std::string& p) override { return std::filesystem::is_directory(p); }
    bool CreateDirectory(const std::string& p) override {
        return std::filesystem::create_directories(p);
    }
    std::unique_ptr<Platform::IFileCopy> StartCopy(const std::string&,
                                                   const std::string&) override {
        return nullptr;  // the shell tests never copy
    }
    std::string root;
};

using TestSupport::LogLine;
using TestSupport::TempDir;

// The screens the fixture scene holds. Pages start as in the app scene: the main menu, privacy,
// language popup, saving popup and message active; the others inactive.
extern const char* const kShellScene;

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::UI::RegisterUiComponents();
        temp.Write(
            "catalogue.json",
            R"({"data": [{"fileName": "1_Alpha.mcpack"}, {"fileName": "2_Beta.mcpack"}], "subMods": []})");
        temp.Write("addons/1_Alpha.mcpack", "a");
        temp.Write("addons/2_Beta.mcpack", "b");
        files.root = temp.path.string();
        admob.Settings().interstitialLoad.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
        admob.Settings().rewardedLoad.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
        pelora.Settings().load.outcome = Platform::Sim::SimLoadSetting::Outcome::Never;
    }

    // Store content and settings apply to the start.
    void Start(const std::string& scene = kShellScene) {
        capture.emplace();
        runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::FixedClock>(1.f / 60));
        auto& c = runtime->GetContainer();
        c.BindInstance<Platform::IPreferences>(&prefs);
        c.BindInstance<Platform::ILocalization>(&localization);
        c.BindInstance<Platform::IAudio>(&audio);
        c.BindInstance<Platform::IAppFiles>(&files);
        c.BindInstance<Platform::IAdmobSdk>(&admob);
        c.BindInstance<Platform::IPeloraSdk>(&pelora);
        Engine::LoadSceneFromString(runtime->GetScene(), scene, temp.path / "scene.json");
        runtime->Start();
        windows = Resolve<Vantor::WindowsManager>();
        sounds = Resolve<Vantor::SoundsManager>();
        pages = Resolve<Vantor::UI::UIPageController>();
        appCore = Resolve<Vantor::Core::AppCore>();
    }

    void TearDown() override {
        runtime.reset();
        capture.reset();
    }

    template <class T>
    T* Resolve() {
        T* t = runtime->GetContainer().TryResolve<T>();
        EXPECT_NE(t, nullptr);
        return t;
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) runtime->RunFrame();
    }

    Engine::GameObject* Find(const std::string& name) const {
        return runtime->GetScene().FindByName(name);
    }
    bool Shown(const std::string& name) const { return Find(name)->ActiveInHierarchy(); }
    Vantor::UI::UIPage* Page(const std::string& name) const {
        return Find(name)->GetComponent<Vantor::UI::UIPage>();
    }
    template <class T>
    T* Get(const std::string& name) const {
        return Find(name)->GetComponent<T>();
    }
    // A tap without hit testing, on a button below a screen object.
    void Press(const std::string& path) {
        auto* o = runtime->GetScene().Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* b = o->GetComponent<Engine::UI::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    std::string ActiveNowName() const {
        auto* p = Vantor::UI::UIPageController::ActiveNow();
        return p ? p->Object().Name() : "";
    }
    std::vector<std::string> ShownScreens() const {
        std::vector<std::string> out;
        for (auto* child : runtime->GetScene().Find("/Canvas")->Children())
            if (child->ActiveInHierarchy() && child->GetComponent<Vantor::UI::UIPage>())
                out.push_back(child->Name());
        return out;
    }
    bool Logged(Engine::LogLevel level, const std::string& text) const {
        if (!capture) return false;
        for (auto& l : capture->lines)
            if (l.level == level && l.text == text) return true;
        return false;
    }
    int Clicks() const { return audio.state.plays; }

    TempDir temp;
    MemoryPreferences prefs;
    FakeLocalization localization;
    FakeAudio audio;
    FakeFiles files;
    Platform::Sim::AdmobSim admob;
    Platform::Sim::PeloraSim pelora;
    std::unique_ptr<Engine::Runtime> runtime;
    Vantor::WindowsManager* windows = nullptr;
    Vantor::SoundsManager* sounds = nullptr;
    Vantor::UI::UIPageController* pages = nullptr;
    Vantor::Core::AppCore* appCore = nullptr;
    std::optional<TestSupport::LogCapture> capture;  // from Start() on
};

}  // namespace ShellTest
