#pragma once
// "Update all" on the mod list: shown while the game has any of our mods at a lower version
// than ours (AppCore::UpdatableMods). A tap installs each of them in turn through the installer
// the install screen uses, then one message names what was updated and what was not; only an
// install that put the packs into the game counts as updated.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class Button;
class VirtualList;
}  // namespace Engine::UI
namespace Platform {
class ILocalization;
struct ContentOpenResult;
}  // namespace Platform
namespace Vantor {
class WindowsManager;
class SoundsManager;
}  // namespace Vantor
namespace Vantor::Core {
class AppCore;
}
class LocalizedText;

namespace Vantor::UI::Items {

class ModListUpdateAll : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
    void OnFrame() override;

    Engine::UI::Button* button = nullptr;
    LocalizedText* label = nullptr;
    // Optional: the list whose bottom padding grows while the button shows, so that its last
    // entry can still be scrolled clear of it.
    Engine::UI::VirtualList* list = nullptr;
    float listPadding = 0;

private:
    void Refresh();
    // Changes come in bursts (every archive read, every refresh): one look after a few frames.
    void MarkDirty();
    void OnClick();
    void Next();
    void Finish();
    void Show(bool visible);

    Vantor::Core::AppCore* appCore = nullptr;
    Vantor::WindowsManager* windowsManager = nullptr;
    Vantor::SoundsManager* soundsManager = nullptr;
    Platform::ILocalization* localization = nullptr;
    Engine::ScopedConnection clickConnection, gameConnection, catalogueConnection;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::vector<int> queue, updated, failed;
    size_t next = 0;
    bool running = false;
    bool shown = false;
    bool dirty = false;
    int framesToWait = 0;
    float basePadding = -1;
};

}  // namespace Vantor::UI::Items
