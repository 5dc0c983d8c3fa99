#include "engine/ui/AccessibleTree.h"

#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VirtualList.h"

namespace Engine::UI {

namespace {

void Append(std::string& to, const std::string& words) {
    if (words.empty()) return;
    if (!to.empty()) to += ' ';
    to += words;
}

std::string PlainOf(const Text& t) {
    std::string plain = RichText::Parse(t.GetText(), t.richText).PlainText();
    // One line for the reader: breaks become spaces.
    for (char& c : plain)
        if (c == '\n') c = ' ';
    return plain;
}

// An icon's spoken name wins over words (there are none); else the words it shows.
std::string LabelOr(GameObject* o, std::string words) {
    for (auto& c : o->Components())
        if (auto* l = dynamic_cast<IAccessibleLabel*>(c.get()); l && c->IsActiveAndEnabled())
            return l->SpokenName();
    return words;
}

Rect ScreenRectOf(GameObject* o) {
    auto* rt = o->GetComponent<RectTransform>();
    return rt ? Canvas::CanvasToScreenRect(rt->WorldRect()) : Rect{};
}

}  // namespace

std::string ShownWords(GameObject* o) {
    std::string words;
    if (!o || !o->ActiveInHierarchy()) return words;
    if (auto* t = o->GetComponent<Text>(); t && t->IsActiveAndEnabled()) Append(words, PlainOf(*t));
    for (GameObject* child : o->Children()) Append(words, ShownWords(child));
    return words;
}

const AccessibleNode* AccessibleTree::Find(int id) const {
    for (const AccessibleNode& n : nodes)
        if (n.id == id) return &n;
    return nullptr;
}

int AccessibleTreeBuilder::IdOf(GameObject* o) {
    auto it = ids.find(o);
    if (it != ids.end()) return it->second;
    int id = nextId++;
    ids[o] = id;
    return id;
}

GameObject* AccessibleTreeBuilder::ObjectOf(int id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
}

AccessibleTree AccessibleTreeBuilder::Build(const std::string& title, GameObject* page,
                                            GameObject* focused) {
    AccessibleTree tree;
    objects.clear();
    AccessibleNode window;
    window.id = 1;
    window.role = AccessibleRole::Window;
    window.name = title;
    window.screen = {0, 0, float(ScreenInfo::Get().width), float(ScreenInfo::Get().height)};
    tree.nodes.push_back(window);
    if (page && page->ActiveInHierarchy()) {
        int pageId = Add(tree, 1, AccessibleRole::Page, page, "");
        for (GameObject* child : page->Children()) Walk(child, pageId, tree, focused);
        // The page's name: its first text (the title in its header), when it has one.
        for (AccessibleNode& n : tree.nodes)
            if (n.parent != 0 && n.role == AccessibleRole::Text && tree.nodes[1].name.empty())
                tree.nodes[1].name = n.name;
    }
    for (const AccessibleNode& n : tree.nodes)
        if (n.focused) tree.focused = n.id;
    // Forget objects no longer shown, so a new object at a freed address gets a new id.
    std::unordered_set<const GameObject*> live;
    for (auto& [id, o] : objects) live.insert(o);
    for (auto it = ids.begin(); it != ids.end();)
        it = live.count(it->first) ? std::next(it) : ids.erase(it);
    return tree;
}

int AccessibleTreeBuilder::Add(AccessibleTree& tree, int parent, AccessibleRole role,
                               GameObject* o, std::string name) {
    AccessibleNode n;
    n.id = IdOf(o);
    n.parent = parent;
    n.role = role;
    n.name = std::move(name);
    n.screen = ScreenRectOf(o);
    objects[n.id] = o;
    for (AccessibleNode& p : tree.nodes)
        if (p.id == parent) p.children.push_back(n.id);
    tree.nodes.push_back(std::move(n));
    return tree.nodes.back().id;
}

void AccessibleTreeBuilder::Walk(GameObject* o, int parent, AccessibleTree& tree,
                                 GameObject* focused) {
    if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
    if (auto* toggle = o->GetComponent<Toggle>(); toggle && toggle->IsActiveAndEnabled()) {
        // A switch is named by the label beside it in its row.
        std::string name;
        if (GameObject* row = o->Parent())
            for (GameObject* sibling : row->Children())
                if (sibling != o && !sibling->GetComponent<Selectable>())
                    Append(name, ShownWords(sibling));
        // A chip or a segment shows its own words.
        if (name.empty()) name = ShownWords(o);
        int id = Add(tree, parent, AccessibleRole::Toggle, o, LabelOr(o, name));
        AccessibleNode& n = tree.nodes.back();
        n.focusable = true;
        n.focused = o == focused;
        n.checked = toggle->IsOn();
        n.enabled = toggle->IsInteractable();
        (void)id;
        return;
    }
    if (auto* field = o->GetComponent<TextField>(); field && field->IsActiveAndEnabled()) {
        // Named by its placeholder, which says what to type; the typed text is its value.
        Add(tree, parent, AccessibleRole::Entry, o, LabelOr(o, field->Label()));
        AccessibleNode& n = tree.nodes.back();
        n.focusable = true;
        n.focused = o == focused || field->IsEditing();
        n.enabled = field->IsInteractable();
        n.text = field->GetText();
        n.caret = Utf8Length(std::string_view(n.text).substr(0, field->Edit().Caret()));
        return;
    }
    if (auto* button = o->GetComponent<Button>(); button && button->IsActiveAndEnabled()) {
        bool inList = o->Parent() && o->Parent()->GetComponent<VirtualList>();
        Add(tree, parent, inList ? AccessibleRole::ListItem : AccessibleRole::Button, o,
            LabelOr(o, ShownWords(o)));
        AccessibleNode& n = tree.nodes.back();
        n.focusable = true;
        n.focused = o == focused;
        n.enabled = button->IsInteractable();
        return;
    }
    int inside = parent;
    if (o->GetComponent<VirtualList>())
        inside = Add(tree, parent, AccessibleRole::List, o, "");
    else if (o->GetComponent<ScrollRect>())
        inside = Add(tree, parent, AccessibleRole::ScrollView, o, "");
    else if (auto* t = o->GetComponent<Text>(); t && t->IsActiveAndEnabled()) {
        std::string words = PlainOf(*t);
        if (!words.empty()) Add(tree, parent, AccessibleRole::Text, o, words);
    }
    for (GameObject* child : o->Children()) Walk(child, inside, tree, focused);
}

}  // namespace Engine::UI
