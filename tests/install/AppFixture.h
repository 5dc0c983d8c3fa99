#pragma once
// Runs the whole app in-process on the headless services, the way the scenario runner does,
// so the install and onboarding screens are tested against the real scene and their real
// collaborators. Each test gets fresh data and download folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/TestSupport.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "main/RunnerHooks.h"
#include "platform/Services.h"

namespace InstallTests {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the app; `beforeStart`, when set, runs before it starts (preset preferences,
    // replace a service).
    void Launch(bool consentStored = true);
    void Frames(int n);
    void Wait(float seconds);
    // A runner setting line such as "game installed" or "review error PlayStoreNotFound".
    void Command(const std::string& line);
    // Waits until the loading screen has handed over to the main menu.
    void FinishLoading(float maxSeconds = 10);

    Engine::Runtime& Runtime() { return host->Runtime(); }
    Platform::Services& Services() { return host->Services(); }
    Engine::GameObject* Object(const std::string& name);
    bool Visible(const std::string& name);
    template <class T>
    T* Find(const std::string& objectName) {
        Engine::GameObject* o = Object(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }

    bool Logged(Engine::LogLevel level, const std::string& part) const;
    int CountLogged(const std::string& part) const;
    std::string Localized(const std::string& key);

    TestSupport::TempDir root;
    // The real game, launcher and desktop are never reached from here.
    TestSupport::EnvOverride env;
    Vantor::Host::Options options;
    std::unique_ptr<Vantor::Host::AppHost> host;
    TestSupport::LogCapture log;
    std::vector<std::string> pendingCommands;
    std::function<void()> beforeStart;
};

}  // namespace InstallTests
