#include "ui/screens/worlds/WorldsScreenController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/SpriteCache.h"
#include "ui/widgets/LocalizedText.h"
#include "ui/widgets/ShownText.h"

namespace Vantor::UI::WorldsScreen {

ENGINE_REGISTER_COMPONENT(WorldsScreenView);
ENGINE_REGISTER_COMPONENT(WorldRowView);
ENGINE_REGISTER_COMPONENT(WorldsScreenController);

void WorldsScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.OptionalField("gamePacks", gamePacks);
    in.OptionalField("pictures", pictures);
}

void WorldsScreenController::OnDestroyed() {
    *alive = false;
}

void WorldsScreenController::Initialize(const std::string& archivePath) {
    archive = archivePath;
    messageKey.clear();
}

void WorldsScreenController::Subscribe() {
    ScreenController::Subscribe();
    auto* v = ScreenView();
    if (!v || !v->list) return;
    v->list->makeRow = [this](int row) { return MakeRow(row); };
    v->list->releaseRow = [this](int row, Engine::GameObject&) { rowSwitches.erase(row); };
    // The index follows the game folder: a world played or added meanwhile shows.
    if (gamePacks) Listen(gamePacks, &Platform::IGamePacks::onChanged, [this] { Fill(); });
    worlds.clear();
    Fill();
}

void WorldsScreenController::Fill() {
    if (changing) return;  // the rows show what was asked until it is written
    auto read = gamePacks ? gamePacks->Worlds(archive) : std::vector<Platform::WorldOfGame>{};
    reading = !read;
    auto now = read ? std::move(*read) : std::vector<Platform::WorldOfGame>{};
    bool sameRows = now.size() == worlds.size();
    for (size_t i = 0; sameRows && i < now.size(); ++i) sameRows = now[i].id == worlds[i].id;
    worlds = std::move(now);
    auto* v = ScreenView();
    if (v && v->list && !sameRows) {
        v->list->SetCount(static_cast<int>(worlds.size()));
        v->list->Reload();
    }
    RefreshRows();
}

void WorldsScreenController::RefreshRows() {
    auto* v = ScreenView();
    if (!v) return;
    if (v->list)
        for (int i = 0; i < static_cast<int>(worlds.size()); ++i)
            if (Engine::GameObject* row = v->list->RowObject(i)) FillRow(i, *row);
    if (!messageKey.empty())
        SetMessage(messageKey.c_str());
    else
        SetMessage(reading ? "ig_reading" : worlds.empty() ? "worlds_none" : nullptr);
}

Engine::GameObject* WorldsScreenController::MakeRow(int row) {
    auto* v = ScreenView();
    if (!v || !v->list || row < 0 || row >= static_cast<int>(worlds.size())) return nullptr;
    Engine::GameObject* object = nullptr;
    try {
        object = Engine::InstantiateTemplate(Object().GetScene(), v->rowTemplate,
                                             {{"k", std::to_string(row)}}, &v->list->Object());
    } catch (const Engine::SceneLoadError& e) {
        // Said once: every row is made from the same template.
        if (!reportedTemplate) Engine::Log::Error("World row not made: " + std::string(e.what()));
        reportedTemplate = true;
        return nullptr;
    }
    if (!object) return nullptr;
    if (auto* r = object->GetComponent<WorldRowView>(); r && r->toggle)
        rowSwitches[row] = r->toggle->onValueChanged.AddListener(
            [this, row](bool on) { OnToggle(row, on); });
    FillRow(row, *object);
    return object;
}

void WorldsScreenController::FillRow(int row, Engine::GameObject& object) {
    auto* r = object.GetComponent<WorldRowView>();
    if (!r) return;
    const auto& world = worlds[row];
    if (r->name) r->name->SetText(PlainText(world.name));
    if (r->date) r->date->SetText(DayText(world.lastPlayed));
    if (r->toggle) {
        r->toggle->SetIsOnWithoutNotify(world.on);
        r->toggle->SetInteractable(!changing);
    }
    ShowPicture(*r, world.icon);
}

void WorldsScreenController::ShowPicture(WorldRowView& row, const std::string& icon) {
    if (!row.picture) return;
    auto known = pictureOf.find(icon);
    bool ready = !icon.empty() && known != pictureOf.end() && known->second && !known->second->empty();
    if (ready) row.picture->SetSprite(Engine::UI::SpriteCache::Get(*known->second));
    row.picture->Object().SetActive(ready);
    if (icon.empty() || known != pictureOf.end() || !pictures) return;
    pictureOf[icon] = std::nullopt;
    std::weak_ptr<bool> weak = alive;
    pictures->Load(icon, [this, weak, icon](const std::string& sprite) {
        auto live = weak.lock();
        if (!live || !*live) return;
        pictureOf[icon] = sprite;
        auto* v = ScreenView();
        if (!v || !v->list) return;
        for (int i = 0; i < static_cast<int>(worlds.size()); ++i)
            if (worlds[i].icon == icon)
                if (Engine::GameObject* object = v->list->RowObject(i))
                    if (auto* r = object->GetComponent<WorldRowView>()) ShowPicture(*r, icon);
    });
}

void WorldsScreenController::SetMessage(const char* key) {
    auto* v = ScreenView();
    if (!v) return;
    if (v->message) v->message->SetActive(key != nullptr);
    if (!key || !v->messageText) return;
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
    std::weak_ptr<bool> weak = alive;
    gamePacks->SetInWorld(archive, worlds[row].id, on, [this, weak](Platform::WorldChange change) {
        auto live = weak.lock();
        if (!live || !*live) return;
        changing = false;
        if (change == Platform::WorldChange::Damaged)
            messageKey = "worlds_damaged";
        else if (change == Platform::WorldChange::Failed)
            messageKey = "worlds_failed";
        Fill();  // from the index, which has read what was written
    });
}

}  // namespace Vantor::UI::WorldsScreen
