#include "ui/screens/worlds/WorldsScreenController.h"

#include <ctime>

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "ui/widgets/LocalizedText.h"

namespace Vantor::UI::WorldsScreen {

ENGINE_REGISTER_COMPONENT(WorldsScreenView);
ENGINE_REGISTER_COMPONENT(WorldsScreenController);

namespace {
// The day of the last play in the player's time zone; the same in every language.
std::string DayOf(int64_t seconds) {
    if (seconds <= 0) return "";
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    char out[16];
    std::strftime(out, sizeof out, "%Y-%m-%d", &tm);
    return out;
}
}  // namespace

void WorldsScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.OptionalField("gamePacks", gamePacks);
}

void WorldsScreenController::Initialize(const std::string& archivePath) {
    archive = archivePath;
    messageKey.clear();
}

void WorldsScreenController::Subscribe() {
    ScreenController::Subscribe();
    auto* v = ScreenView();
    if (!v) return;
    for (int i = 0; i < WorldsScreenView::Rows; ++i)
        Listen(v->RowAt(i).toggle, &Engine::UI::Toggle::onValueChanged,
               [this, i](bool on) { OnToggle(i, on); });
    // The index follows the game folder: a world played or added meanwhile shows.
    if (gamePacks) Listen(gamePacks, &Platform::IGamePacks::onChanged, [this] { Fill(); });
    Fill();
}

void WorldsScreenController::Fill() {
    if (changing) return;  // the rows show what was asked until it is written
    worlds = gamePacks ? gamePacks->Worlds(archive) : std::vector<Platform::WorldOfGame>{};
    RefreshRows();
}

void WorldsScreenController::RefreshRows() {
    auto* v = ScreenView();
    if (!v) return;
    for (int i = 0; i < WorldsScreenView::Rows; ++i) {
        auto row = v->RowAt(i);
        bool shown = i < static_cast<int>(worlds.size());
        if (row.row) row.row->SetActive(shown);
        if (!shown) continue;
        if (row.name) row.name->SetText(worlds[i].name);
        if (row.date) row.date->SetText(DayOf(worlds[i].lastPlayed));
        if (row.toggle) {
            row.toggle->SetIsOnWithoutNotify(worlds[i].on);
            row.toggle->SetInteractable(!changing);
        }
    }
    if (!messageKey.empty())
        SetMessage(messageKey.c_str());
    else
        SetMessage(worlds.empty() ? "worlds_none" : nullptr);
}

void WorldsScreenController::SetMessage(const char* key) {
    auto* v = ScreenView();
    if (!v || !v->messageText) return;
    v->messageText->Object().SetActive(key != nullptr);
    if (!key) return;
    if (auto* localized = v->messageText->Object().GetComponent<LocalizedText>())
        localized->SetKey(key);
}

void WorldsScreenController::OnToggle(int row, bool on) {
    if (changing || !gamePacks || row >= static_cast<int>(worlds.size())) {
        RefreshRows();  // puts the switch back
        return;
    }
    soundsManager->PlayClick();
    changing = true;
    messageKey.clear();
    worlds[row].on = on;  // shown as asked while it is written
    RefreshRows();
    gamePacks->SetInWorld(archive, worlds[row].id, on, [this](Platform::WorldChange change) {
        changing = false;
        if (change == Platform::WorldChange::Damaged)
            messageKey = "worlds_damaged";
        else if (change == Platform::WorldChange::Failed)
            messageKey = "worlds_failed";
        Fill();  // from the index, which has read what was written
    });
}

}  // namespace Vantor::UI::WorldsScreen
