#include "ui/screens/game_folder/GameFolderScreenController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "platform/ILocalization.h"
#include "platform/IPreferences.h"
#include "ui/widgets/ShownText.h"

namespace Vantor::UI::GameFolderScreen {

ENGINE_REGISTER_COMPONENT(GameFolderScreenView);
ENGINE_REGISTER_COMPONENT(GameFolderRowView);
ENGINE_REGISTER_COMPONENT(GameFolderScreenController);

void GameFolderScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.OptionalField("gamePacks", gamePacks);
    in.Field("preferences", preferences);
    in.OptionalField("localization", localization);
}

void GameFolderScreenController::OnDestroyed() {
    *alive = false;
}

void GameFolderScreenController::Subscribe() {
    ScreenController::Subscribe();
    Look();
}

void GameFolderScreenController::Look() {
    if (!gamePacks) {
        ClearRows();
        SetMessage("game_folder_none");
        return;
    }
    if (rows.empty()) SetMessage("game_folder_searching");
    std::weak_ptr<bool> weak = alive;
    gamePacks->FindGameFolders([this, weak](Platform::GameFolderChoice found) {
        auto live = weak.lock();
        if (live && *live && Object().ActiveInHierarchy()) Show(std::move(found));
    });
}

std::string GameFolderScreenController::Text(const std::string& key) {
    return localization ? localization->GetLocalizedString("Translations", key) : key;
}

std::string GameFolderScreenController::SourceName(const std::string& source) {
    if (source == "native") return Text("game_folder_native");
    if (source == "flatpak") return Text("game_folder_flatpak");
    if (source.rfind("profile ", 0) == 0)
        return WithValue(Text("game_folder_profile"), "name", PlainText(source.substr(8)));
    return Text("game_folder_chosen");
}

void GameFolderScreenController::Show(Platform::GameFolderChoice found) {
    ClearRows();
    auto lastPlay = [this](int64_t seconds) {
        return seconds > 0 ? WithValue(Text("game_folder_last_played"), "date", DayText(seconds))
                           : Text("game_folder_never_played");
    };
    // Automatic shows where it leads now: the most recently played of the standard places.
    const Platform::GameFolderOfGame* newest = nullptr;
    for (const auto& f : found.folders)
        if (f.source != "chosen" && (!newest || f.lastPlayed > newest->lastPlayed)) newest = &f;
    bool automatic = found.chosen.empty();
    AddRow(Text("game_folder_automatic"), newest ? FolderText(newest->folder) : "",
           newest ? lastPlay(newest->lastPlayed) : "", automatic, false, "");
    for (const auto& f : found.folders)
        AddRow(SourceName(f.source), FolderText(f.folder),
               f.exists ? lastPlay(f.lastPlayed) : Text("game_folder_not_found"),
               !automatic && f.folder == found.chosen, f.inUse, f.folder);
    if (!found.error.empty())
        SetMessage("game_folder_missing", FolderText(found.chosen));
    else if (found.commandLine)
        SetMessage("game_folder_command_line");
    else if (found.folders.empty())
        SetMessage("game_folder_none");
    else
        SetMessage(nullptr);
}

void GameFolderScreenController::ClearRows() {
    for (Engine::GameObject* row : rows) row->Destroy();
    rows.clear();
}

void GameFolderScreenController::AddRow(const std::string& title, const std::string& folder,
                                        const std::string& date, bool chosen, bool inUse,
                                        std::string pick) {
    auto* v = ScreenView();
    if (!v || !v->rowsParent) return;
    Engine::GameObject* row = nullptr;
    try {
        row = Engine::InstantiateTemplate(Object().GetScene(), v->rowTemplate,
                                          {{"k", std::to_string(rows.size())}}, v->rowsParent.get());
    } catch (const Engine::SceneLoadError& e) {
        if (!reportedTemplate) Engine::Log::Error("Game folder row not made: " + std::string(e.what()));
        reportedTemplate = true;
        return;
    }
    if (!row) return;
    rows.push_back(row);
    auto* r = row->GetComponent<GameFolderRowView>();
    if (!r) return;
    if (r->title) r->title->SetText(title);
    if (r->folder) r->folder->SetText(folder);
    if (r->date) r->date->SetText(date);
    if (r->check) r->check->SetActive(chosen);
    if (Engine::GameObject* pill = r->inUse ? r->inUse->Object().Parent() : nullptr)
        pill->SetActive(inUse);
    if (r->button)
        r->connections += r->button->onClick.AddListener([this, pick = std::move(pick)] { OnPick(pick); });
}

void GameFolderScreenController::OnPick(const std::string& folder) {
    soundsManager->PlayClick();
    if (preferences->HasKey(ChoiceKey) && preferences->GetString(ChoiceKey) == folder) return;
    preferences->SetString(ChoiceKey, folder);
    preferences->Save();
    if (!gamePacks) return;
    gamePacks->FollowGameFolder();
    Look();
}

void GameFolderScreenController::SetMessage(const char* key, const std::string& folder) {
    auto* v = ScreenView();
    if (!v || !v->messageText) return;
    v->messageText->Object().SetActive(key != nullptr);
    if (key) v->messageText->SetText(WithValue(Text(key), "folder", folder));
}

}  // namespace Vantor::UI::GameFolderScreen
