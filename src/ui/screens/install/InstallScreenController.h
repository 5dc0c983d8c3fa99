#pragma once
// The install screen: automatic install (the add-on goes into the game) or manual install (the
// plugin saves the file for the user), behind a wait page for the first seconds. During an
// automatic install the wait page covers the screen again, its bar following the copy, until
// the result screen says how it ended.
#include <array>

#include "engine/Event.h"
#include "engine/Job.h"
#include "engine/Routine.h"
#include "engine/ui/TweenHandle.h"
#include "ui/screens/install/InstallScreenBaseController.h"
#include "ui/screens/install/InstallScreenView.h"

struct ModDescription;
namespace Platform {
struct ContentOpenResult;
}

namespace Engine::UI {
class RectTransform;
}
namespace Vantor::Core {
class AppCore;
}

namespace Vantor::UI::InstallScreen {

class InstallScreenController
    : public Vantor::UI::ScreenController<InstallScreenView, InstallScreenBaseController> {
public:
    static constexpr float waitSeconds = 5.f;

    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void ShowThis(bool withoutHide = false) override;

    // -1 keeps the mod chosen before.
    void Initialize(int id);

    int ModId() const { return modId; }
    const Engine::Job& TimerJob() const { return timerJob; }

protected:
    void Enabled() override;
    void Disabled() override;
    void Subscribe() override;

private:
    void StartTimer();
    void StartWaitAnimation();
    Engine::Routine TimerCoroutine();
    void KillAnims();
    void OnInstallAutoButtonClick();
    Engine::Routine InstallAutoJob();
    void BeginInstallWait();
    void OnCopyProgress(float progress);
    void OnAutoInstallDone(const Platform::ContentOpenResult& result);
    void SetWaitBar(float progress);
    // The back key is held while the add-on goes in, as during the saving wait: the result
    // must land on this screen, never over the page the key would have gone back to.
    void HoldBackKey(bool hold);
    void OnInstallManuallyButtonClick();
    Engine::Routine InstalModManuallyJob(ModDescription md);
    void OnPolicyButtonClick();

    Vantor::Core::AppCore* appCore = nullptr;
    int modId = 0;
    int subModId = 0;
    bool withSubPage = false;
    std::array<Engine::UI::TweenHandle, 3> loadingAnims{};
    // Optional bar on the wait page that fills while the wait runs.
    Engine::UI::RectTransform* waitBar = nullptr;
    Engine::Job timerJob;
    Engine::ScopedConnection copyProgress;  // while an install copies
    bool installing = false;
    bool holdsBackKey = false;
};

}  // namespace Vantor::UI::InstallScreen
