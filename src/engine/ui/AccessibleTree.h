#pragma once
// What a screen reader sees of a part of the UI: a tree of nodes (buttons, toggles, texts,
// lists), each with its role, its name (the words it shows), its state and its place on the
// screen. AccessibleTreeBuilder makes one from a scene object (the page in front); a node keeps
// its id for as long as its object lives, so a reader can follow it from one tree to the next.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

// The spoken name of a widget that shows no words (an icon button), on the widget's object.
class IAccessibleLabel {
public:
    virtual ~IAccessibleLabel() = default;
    virtual std::string SpokenName() const = 0;
};

enum class AccessibleRole { Window, Page, Button, Toggle, Text, List, ListItem, ScrollView, Entry };

struct AccessibleNode {
    int id = 0;  // 1, 2, ... (0 is the application itself)
    int parent = 0;
    std::vector<int> children;
    AccessibleRole role = AccessibleRole::Text;
    std::string name;
    bool focusable = false;
    bool focused = false;
    bool checked = false;  // toggles
    bool enabled = true;
    // Entries: the text typed so far and the caret's place in it (code points).
    std::string text;
    int caret = 0;
    Rect screen;  // screen pixels, y down
};

struct AccessibleTree {
    std::vector<AccessibleNode> nodes;  // nodes[0] is the window
    int focused = 0;                    // id of the focused node, 0 for none
    const AccessibleNode* Find(int id) const;
};

class AccessibleTreeBuilder {
public:
    // The window node named `title`, holding the page `page` (may be null) and what is on it.
    AccessibleTree Build(const std::string& title, GameObject* page, GameObject* focused);
    // The object behind a node of the last tree; null when it is gone.
    GameObject* ObjectOf(int id) const;

private:
    int IdOf(GameObject* o);
    void Walk(GameObject* o, int parent, AccessibleTree& tree, GameObject* focused);
    int Add(AccessibleTree& tree, int parent, AccessibleRole role, GameObject* o, std::string name);

    std::unordered_map<const GameObject*, int> ids;
    std::unordered_map<int, GameObject*> objects;  // of the last tree
    int nextId = 2;                                // 1 is the window
};

// The words shown under `o` (its texts and those below it, markup removed), in order.
std::string ShownWords(GameObject* o);

}  // namespace Engine::UI
