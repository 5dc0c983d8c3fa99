#include "ui/screens/in_your_game/InYourGameScreenController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteCache.h"
#include "platform/ILocalization.h"
#include "platform/Plural.h"
#include "ui/navigation/UIPage.h"
#include "ui/screens/in_your_game/GameRowItem.h"
#include "ui/widgets/LocalizedText.h"
#include "ui/widgets/ShownText.h"

namespace Vantor::UI::InYourGameScreen {

ENGINE_REGISTER_COMPONENT(InYourGameScreenView);
ENGINE_REGISTER_COMPONENT(InYourGameScreenController);

namespace {
constexpr size_t NameLength = 80;  // a name from a pack's files may be any length
constexpr size_t WorldsNamed = 3;

// Names from the game folder are shown as text, never as markup, without the game's own
// colour codes ("§" and one character), and never longer than a few lines.
std::string Plain(std::string s, size_t most = NameLength) {
    static const std::string section = "\xC2\xA7";  // §
    for (size_t at = s.find(section); at != std::string::npos; at = s.find(section, at)) {
        size_t next = at + section.size();  // the code's character, which goes with it
        if (next < s.size()) ++next;
        while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
        s.erase(at, next - at);
    }
    s = PlainText(std::move(s));
    if (s.size() > most) {
        size_t cut = most;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "…";
    }
    return s;
}

// A line that would run past its rect is cut after a whole character and ends with "…".
void FitLine(Engine::UI::Text* text, float width) {
    if (!text || width <= 0 || text->PreferredWidth() <= width) return;
    const std::string whole = text->GetText();
    std::vector<size_t> cuts;  // where each character starts
    for (size_t i = 0; i < whole.size(); ++i)
        if ((static_cast<unsigned char>(whole[i]) & 0xC0) != 0x80) cuts.push_back(i);
    size_t lo = 0, hi = cuts.size() - 1;
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        text->SetText(whole.substr(0, cuts[mid]) + "…");
        if (text->PreferredWidth() <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    text->SetText(whole.substr(0, cuts[lo]) + "…");
}

// A step the pack cannot take looks faded, so it does not read as a button that failed.
void SetUsable(Engine::UI::Selectable* s, bool usable) {
    if (!s) return;
    s->SetInteractable(usable);
    if (auto* image = s->Object().GetComponent<Engine::UI::Image>()) image->color.a = usable ? 1.f : 0.45f;
}

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < WorldsNamed; ++i)
        out += (i ? ", " : "") + Plain(names[i], 40);
    if (names.size() > WorldsNamed) out += " +" + std::to_string(names.size() - WorldsNamed);
    return out;
}
}  // namespace

void InYourGameScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.OptionalField("gamePacks", gamePacks);
    in.OptionalField("localization", localization);
    in.OptionalField("pictures", pictures);
}

void InYourGameScreenController::Subscribe() {
    ScreenController::Subscribe();
    auto* v = ScreenView();
    if (!v) return;
    OnValueChanged(v->packsTab, [this](bool on) { if (on) ShowTab(Tab::Packs); });
    OnValueChanged(v->worldsTab, [this](bool on) { if (on) ShowTab(Tab::Worlds); });
    OnValueChanged(v->templatesTab, [this](bool on) { if (on) ShowTab(Tab::Templates); });
    OnClick(v->confirmYesButton, [this] { OnConfirm(true); });
    OnClick(v->confirmNoButton, [this] { OnConfirm(false); });
    if (v->list) v->list->makeRow = [this](int row) { return MakeRow(row); };
    // The index follows the game folder: what the game or another tool changes shows.
    if (gamePacks) Listen(gamePacks, &Platform::IGamePacks::onChanged, [this] { Refresh(); });
    if (v->confirm) v->confirm->SetActive(false);
    if (UIPage* page = GetPage())
        page->backKeyFirst = [this] {
            auto* view = ScreenView();
            if (!view || !view->confirm || !view->confirm->ActiveSelf()) return false;
            OnConfirm(false);
            return true;
        };
    asking.clear();
    contents = nullptr;
    ShowTabs();
    Refresh(true);
}

void InYourGameScreenController::Disabled() {
    ScreenController::Disabled();
    if (UIPage* page = GetPage()) page->backKeyFirst = nullptr;
    pictureOf.clear();  // read again next time: the game may have changed them
}

void InYourGameScreenController::OnCloseEvent() {
    auto* v = ScreenView();
    if (v && v->confirm && v->confirm->ActiveSelf()) {
        OnConfirm(false);
        return;
    }
    BaseScreenControllerWithClose::OnCloseEvent();
}

void InYourGameScreenController::ShowTab(Tab next) {
    auto* v = ScreenView();
    if (!v) return;
    tab = next;
    ShowTabs();
    if (soundsManager) soundsManager->PlayClick();
    messageKey.clear();
    contents = nullptr;  // the list is made again for this tab
    Refresh(true);
    if (v->scroll) v->scroll->SetVerticalNormalizedPosition(1);
}

void InYourGameScreenController::ShowTabs() {
    auto* v = ScreenView();
    if (!v) return;
    for (auto [toggle, mine] : {std::pair{v->packsTab.get(), Tab::Packs}, std::pair{v->worldsTab.get(), Tab::Worlds},
                                std::pair{v->templatesTab.get(), Tab::Templates}}) {
        if (!toggle) continue;
        toggle->SetIsOnWithoutNotify(tab == mine);
        // The chosen tab's filled face covers the outlined one: only one of them shows.
        if (Engine::GameObject* off = toggle->Object().Find("Off")) off->SetActive(tab != mine);
    }
}

void InYourGameScreenController::Refresh(bool anew) {
    auto* v = ScreenView();
    if (!v) return;
    auto next = gamePacks ? gamePacks->FolderContents() : nullptr;
    // onChanged also follows add-on archives being read: nothing to make again then.
    bool same = next && next == contents;
    contents = std::move(next);
    // While a change is written its rows keep showing what was asked, unless
    // the list is made anew (another tab, the page opened again).
    if (!same && (!changing || anew) && v->list) {
        v->list->rowHeight = tab == Tab::Packs ? v->packRowHeight : v->shortRowHeight;
        v->list->SetCount(RowCount());
        v->list->Reload();
    }
    ShowMessage();
}

int InYourGameScreenController::RowCount() const {
    if (!contents) return 0;
    switch (tab) {
        case Tab::Packs:
            return static_cast<int>(contents->packs.size());
        case Tab::Worlds:
            return static_cast<int>(contents->worlds.size());
        case Tab::Templates:
            return static_cast<int>(contents->templates.size());
    }
    return 0;
}

std::string InYourGameScreenController::Text(const std::string& key) {
    if (!localization) return key;
    return localization->GetLocalizedString("Translations", key);
}

RowTexts InYourGameScreenController::TextsOf(int row) {
    RowTexts t;
    if (row < 0 || row >= RowCount()) return t;
    if (tab == Tab::Packs) {
        const auto& pack = contents->packs[row];
        t.name = Plain(pack.name);
        t.info = Text("addon_kind_" + pack.kind) + " · " + Plain(pack.version, 20);
        t.detail = pack.worlds.empty() ? Text("ig_in_no_world")
                                       : WithValue(Text("ig_in_worlds"), "worlds", Names(pack.worlds));
        t.removable = true;
        if (pack.kind == "resource") {
            t.hasSwitch = true;
            t.on = pack.globalPlace >= 0;
            if (t.on) {
                int count = 0;
                for (const auto& p : contents->packs) count += p.globalPlace >= 0;
                t.place = WithValue(WithValue(Text("ig_place"), "n", std::to_string(pack.globalPlace + 1)),
                                    "count", std::to_string(count));
                t.canGoUp = pack.globalPlace > 0;
                t.canGoDown = pack.globalPlace + 1 < count;
            }
        }
    } else if (tab == Tab::Worlds) {
        const auto& world = contents->worlds[row];
        t.name = Plain(world.name);
        std::string day = DayText(world.lastPlayed);
        t.info = day.empty() ? "" : WithValue(Text("ig_last_played"), "day", day);
        t.detail = world.damaged       ? Text("ig_world_damaged")
                   : localization      ? Platform::CountText(*localization, "Translations",
                                                             "ig_world_packs", world.packs)
                                       : std::to_string(world.packs);
    } else {
        const auto& tpl = contents->templates[row];
        t.name = Plain(tpl.name);
        t.info = Text("addon_kind_template");
    }
    return t;
}

const std::string& InYourGameScreenController::TemplateOfTab() const {
    static const std::string none;
    auto* v = const_cast<InYourGameScreenController*>(this)->ScreenView();
    if (!v) return none;
    switch (tab) {
        case Tab::Packs:
            return v->packTemplate;
        case Tab::Worlds:
            return v->worldTemplate;
        case Tab::Templates:
            return v->templateTemplate;
    }
    return none;
}

Engine::GameObject* InYourGameScreenController::MakeRow(int row) {
    auto* v = ScreenView();
    if (!v || !v->list || row < 0 || row >= RowCount()) return nullptr;
    Engine::GameObject* object = nullptr;
    try {
        object = Engine::InstantiateTemplate(Object().GetScene(), TemplateOfTab(),
                                             {{"k", std::to_string(row)}}, &v->list->Object());
    } catch (const Engine::SceneLoadError& e) {
        if (row == 0) Engine::Log::Error("In-your-game row not made: " + std::string(e.what()));
        return nullptr;
    }
    auto* item = object ? object->GetComponent<GameRowItem>() : nullptr;
    if (!item) return object;
    item->row = row;
    FillRow(*item);
    if (item->globalToggle)
        item->connections += item->globalToggle->onValueChanged.AddListener(
            [this, row](bool on) { OnGlobalSwitch(row, on); });
    if (item->upButton)
        item->connections += item->upButton->onClick.AddListener([this, row] { OnMove(row, true); });
    if (item->downButton)
        item->connections +=
            item->downButton->onClick.AddListener([this, row] { OnMove(row, false); });
    if (item->removeButton)
        item->connections += item->removeButton->onClick.AddListener([this, row] { OnRemove(row); });
    return object;
}

void InYourGameScreenController::FillRow(GameRowItem& item) {
    RowTexts t = TextsOf(item.row);
    auto* v = ScreenView();
    // Not placed yet: the row is as wide as the list, less the list's sides once it is.
    float sides = v && v->list ? v->list->paddingLeft + v->list->paddingRight : 0;
    for (auto [label, line] : {std::pair{item.nameText, &t.name}, std::pair{item.infoText, &t.info},
                               std::pair{item.detailText, &t.detail}}) {
        if (!label) continue;
        label->SetText(*line);
        if (auto* rect = label->Object().GetComponent<Engine::UI::RectTransform>())
            FitLine(label, rect->GetRect().width - sides);
    }
    if (item.controls) item.controls->SetActive(t.hasSwitch);
    if (item.globalToggle) {
        item.globalToggle->SetIsOnWithoutNotify(t.on);
        item.globalToggle->SetInteractable(!changing);
    }
    if (item.placeText) item.placeText->SetText(t.place);
    if (item.upButton) {
        item.upButton->Object().SetActive(t.on);
        SetUsable(item.upButton, !changing && t.canGoUp);
    }
    if (item.downButton) {
        item.downButton->Object().SetActive(t.on);
        SetUsable(item.downButton, !changing && t.canGoDown);
    }
    if (item.removeButton) {
        item.removeButton->Object().SetActive(t.removable);
        item.removeButton->SetInteractable(!changing);
    }
    ShowPicture(item, PicturePathOf(item.row));
}

std::string InYourGameScreenController::PicturePathOf(int row) const {
    if (row < 0 || row >= RowCount()) return "";
    switch (tab) {
        case Tab::Packs:
            return contents->packs[row].icon;
        case Tab::Worlds:
            return contents->worlds[row].icon;
        case Tab::Templates:
            return contents->templates[row].icon;
    }
    return "";
}

// The grey frame stays while the picture is read, and for good when there is none or it is
// not a picture.
void InYourGameScreenController::ShowPicture(GameRowItem& item, const std::string& path) {
    if (!item.picture) return;
    auto known = pictureOf.find(path);
    bool ready = known != pictureOf.end() && !known->second.empty();
    if (ready) item.picture->SetSprite(Engine::UI::SpriteCache::Get(known->second));
    item.picture->Object().SetActive(ready);
    if (known != pictureOf.end() || path.empty() || !pictures) return;
    pictureOf[path] = "";  // being read
    std::weak_ptr<bool> weak = alive;
    pictures->Load(path, [this, weak, path](const std::string& sprite) {
        auto live = weak.lock();
        if (!live || !*live || sprite.empty()) return;
        pictureOf[path] = sprite;
        auto* v = ScreenView();
        if (!v || !v->list) return;
        int first = 0, last = -1;
        v->list->VisibleRange(first, last);
        for (int r = std::max(0, first - 1); r <= last + 1; ++r) {
            Engine::GameObject* o = v->list->RowObject(r);
            auto* row = o ? o->GetComponent<GameRowItem>() : nullptr;
            if (row && PicturePathOf(r) == path) ShowPicture(*row, path);
        }
    });
}

void InYourGameScreenController::ShowMessage() {
    auto* v = ScreenView();
    std::string key = messageKey;
    if (key.empty()) {
        if (!gamePacks)
            key = "ig_no_folder";
        else if (!contents)
            key = "ig_reading";
        else if (contents->folder.empty())
            key = "ig_no_folder";
        else if (RowCount() == 0)
            key = tab == Tab::Packs ? "ig_no_packs" : tab == Tab::Worlds ? "ig_no_worlds" : "ig_no_templates";
        else if (tab == Tab::Packs && contents->globalListDamaged)
            key = "ig_list_damaged";
    }
    shownMessage = key;
    if (!v || !v->messageText) return;
    v->messageText->Object().SetActive(!key.empty());
    if (key.empty()) return;
    if (auto* localized = v->messageText->Object().GetComponent<LocalizedText>())
        localized->SetKey(key);
}

void InYourGameScreenController::Start(
    std::function<void(std::function<void(Platform::GameChange)>)> change,
    const char* damagedKey) {
    auto* v = ScreenView();
    if (soundsManager) soundsManager->PlayClick();
    changing = true;
    messageKey.clear();
    if (v && v->list) {
        // The rows keep what was asked, and nothing is tapped, until it is written.
        int first = 0, last = -1;
        v->list->VisibleRange(first, last);
        for (int r = std::max(0, first - 1); r <= last + 1; ++r) {
            Engine::GameObject* o = v->list->RowObject(r);
            auto* row = o ? o->GetComponent<GameRowItem>() : nullptr;
            if (!row) continue;
            for (Engine::UI::Selectable* s :
                 {static_cast<Engine::UI::Selectable*>(row->globalToggle),
                  static_cast<Engine::UI::Selectable*>(row->upButton),
                  static_cast<Engine::UI::Selectable*>(row->downButton),
                  static_cast<Engine::UI::Selectable*>(row->removeButton)})
                if (s) s->SetInteractable(false);
        }
    }
    ShowMessage();
    std::weak_ptr<bool> weak = alive;
    change([this, weak, damagedKey](Platform::GameChange outcome) {
        auto live = weak.lock();
        if (!live || !*live) return;
        changing = false;
        if (outcome == Platform::GameChange::Damaged)
            messageKey = damagedKey;
        else if (outcome == Platform::GameChange::Failed)
            messageKey = "ig_failed";
        contents = nullptr;  // made again from the index, which has read what was written
        Refresh();
    });
}

void InYourGameScreenController::OnGlobalSwitch(int row, bool on) {
    if (changing || !gamePacks || tab != Tab::Packs || row >= RowCount()) {
        Refresh();
        return;
    }
    std::string uuid = contents->packs[row].uuid;
    Start([this, uuid, on](auto done) { gamePacks->SetGloballyOn(uuid, on, std::move(done)); });
}

void InYourGameScreenController::OnMove(int row, bool up) {
    if (changing || !gamePacks || tab != Tab::Packs || row >= RowCount()) return;
    std::string uuid = contents->packs[row].uuid;
    Start([this, uuid, up](auto done) { gamePacks->MoveInGlobalList(uuid, up, std::move(done)); });
}

void InYourGameScreenController::OnRemove(int row) {
    auto* v = ScreenView();
    if (changing || !gamePacks || tab != Tab::Packs || row >= RowCount() || !v) return;
    if (soundsManager) soundsManager->PlayClick();
    const auto& pack = contents->packs[row];
    asking = pack.uuid;
    askingText = WithValue(Text("ig_remove_confirm"), "name", Plain(pack.name));
    if (!pack.dependents.empty())
        askingText += "\n\n" + WithValue(Text("ig_remove_needed"), "names", Names(pack.dependents));
    if (v->confirmText) v->confirmText->SetText(askingText);
    if (v->confirm) v->confirm->SetActive(true);
}

std::string InYourGameScreenController::ConfirmText() const {
    return asking.empty() ? "" : askingText;
}

void InYourGameScreenController::OnConfirm(bool yes) {
    auto* v = ScreenView();
    if (v && v->confirm) v->confirm->SetActive(false);
    std::string uuid = std::move(asking);
    asking.clear();
    if (!yes || uuid.empty() || !gamePacks) {
        if (soundsManager) soundsManager->PlayClick();
        return;
    }
    Start([this, uuid](auto done) { gamePacks->RemovePack(uuid, std::move(done)); },
          "ig_removed_damaged");
}

}  // namespace Vantor::UI::InYourGameScreen
