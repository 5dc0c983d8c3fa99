#pragma once
// Everything in the player's game folder, ours or not: packs (icon, name, version, kind, the
// worlds using them), worlds and templates, one tab each over a list that makes only the rows in
// view. Resource packs are turned on and off in the game's global list and moved up or down in
// it (the first is applied on top); a pack is removed after asking, naming the installed packs
// that need it. Everything shown comes from the game index; the writing happens off the main
// loop, one change at a time, and the list is refilled from the index once it has read it.
#include <map>
#include <memory>
#include <string>

#include "platform/IGamePacks.h"
#include "platform/IPictures.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/in_your_game/InYourGameScreenView.h"

namespace Engine::UI {
struct Sprite;
}
namespace Platform {
class ILocalization;
}

namespace Vantor::UI::InYourGameScreen {

class GameRowItem;

enum class Tab { Packs, Worlds, Templates };

// What one row says, as shown.
struct RowTexts {
    std::string name, info, detail, place;
    bool hasSwitch = false, on = false, canGoUp = false, canGoDown = false, removable = false;
};

class InYourGameScreenController
    : public ScreenController<InYourGameScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void Inject(Engine::Injector& in) override;
    void OnCloseEvent() override;

    void ShowTab(Tab tab);
    Tab CurrentTab() const { return tab; }
    int RowCount() const;
    RowTexts TextsOf(int row);
    // The message line's key, "" when it is hidden.
    const std::string& MessageKey() const { return shownMessage; }
    // The remove card's text while it asks, else "".
    std::string ConfirmText() const;
    bool Changing() const { return changing; }

protected:
    void Subscribe() override;
    void Disabled() override;

private:
    void Refresh(bool anew = false);
    void ShowTabs();
    Engine::GameObject* MakeRow(int row);
    void FillRow(GameRowItem& item);
    void ShowPicture(GameRowItem& item, const std::string& path);
    std::string PicturePathOf(int row) const;
    void ShowMessage();
    void OnGlobalSwitch(int row, bool on);
    void OnMove(int row, bool up);
    void OnRemove(int row);
    void OnConfirm(bool yes);
    // Starts one change; the rows stay still until it is written and read back.
    // `damagedKey`: what to say when it comes back Damaged.
    void Start(std::function<void(std::function<void(Platform::GameChange)>)> change,
               const char* damagedKey = "ig_damaged");
    std::string Text(const std::string& key);
    const std::string& TemplateOfTab() const;

    Platform::IGamePacks* gamePacks = nullptr;  // only where the game folder can be seen
    Platform::ILocalization* localization = nullptr;
    std::shared_ptr<const Platform::GameContents> contents;
    Tab tab = Tab::Packs;
    bool changing = false;
    std::string messageKey;    // what the last change left to say, until the next one
    std::string shownMessage;  // what the line shows now
    std::string asking;        // the uuid the remove card asks about
    std::string askingText;
    Platform::IPictures* pictures = nullptr;
    std::map<std::string, std::string> pictureOf;  // sprite by path; "": being read, or none
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Vantor::UI::InYourGameScreen
