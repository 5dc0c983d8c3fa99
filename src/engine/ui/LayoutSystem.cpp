#include "engine/ui/LayoutSystem.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "engine/Scene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/VirtualList.h"

namespace Engine::UI {

namespace {

uint64_t version = 1;
uint64_t builtVersion = 0;
uint64_t builtHierarchy = 0;
bool building = false;
std::vector<Component*> controllers;
// A teardown does not disable components: a new runtime starts with none.
const int resetControllers = ProcessStatics::Register([] {
    controllers.clear();
    ++version;
});

struct Sizes {
    float min = 0, pref = 0, flex = 0;
};

template <class T>
T* Live(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

float SizeOn(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

int Depth(const GameObject* o) {
    int d = 0;
    for (; o->Parent(); o = o->Parent()) ++d;
    return d;
}

// One driver of the pass, in the order it runs: parents before children; on one object the
// fitter (own size) before the group (children), the scroll-snap list after both.
struct Step {
    Component* component;
    int depth;
    int kind;  // 0 fitter, 1 group, 2 scroll-snap, 3 scroll view (clamped last), 4 virtual list
};

// One axis of the layout pass.
class AxisPass {
public:
    explicit AxisPass(int axis) : axis(axis) {}

    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            GameObject& o = s.component->Object();
            switch (s.kind) {
                case 0:
                    Fit(o, *static_cast<ContentSizeFitter*>(s.component));
                    break;
                case 1:
                    Arrange(o, *static_cast<LayoutGroup*>(s.component));
                    break;
                case 2:
                    static_cast<ScrollSnap*>(s.component)->ApplyLayout();
                    break;
                case 3:
                    if (axis == 1) static_cast<ScrollRect*>(s.component)->Clamp();
                    break;
                case 4:
                    if (axis == 1) static_cast<VirtualList*>(s.component)->ApplyLayout();
                    break;
            }
        }
    }

private:
    struct Child {
        GameObject* object;
        RectTransform* rt;
    };

    std::vector<Child> LayoutChildren(const GameObject& o) {
        std::vector<Child> out;
        for (GameObject* c : o.Children()) {
            if (!c->ActiveInHierarchy() || c->IsDestroyed()) continue;
            auto* rt = c->GetComponent<RectTransform>();
            if (!rt) continue;
            if (auto* e = Live<LayoutElement>(*c); e && e->ignoreLayout) continue;
            out.push_back({c, rt});
        }
        return out;
    }

    Sizes ChildSizes(const Child& c, const LayoutGroup& g) {
        Sizes s;
        if (g.ControlsSize(axis)) {
            s = Get(*c.object, c.rt);
        } else {
            s.min = s.pref = SizeOn(c.rt->WorldRect(), axis);
        }
        if (g.ForceExpand(axis)) s.flex = std::max(s.flex, 1.f);
        return s;
    }

    // Min, preferred and flexible size of an object on this axis (memoised for the pass).
    Sizes Get(const GameObject& o, RectTransform* rt) {
        if (auto it = sizes.find(&o); it != sizes.end()) return it->second;
        Sizes s;
        if (auto* g = Live<LayoutGroup>(o)) {
            auto kids = LayoutChildren(o);
            bool main = g->MainAxis() == axis;
            for (const Child& c : kids) {
                Sizes cs = ChildSizes(c, *g);
                if (main) {
                    s.min += cs.min;
                    s.pref += cs.pref;
                    s.flex += cs.flex;
                } else {
                    s.min = std::max(s.min, cs.min);
                    s.pref = std::max(s.pref, cs.pref);
                    s.flex = std::max(s.flex, cs.flex);
                }
            }
            float extra = g->PaddingTotal(axis);
            if (main && kids.size() > 1) extra += g->spacing * (kids.size() - 1);
            s.min += extra;
            s.pref += extra;
        } else if (auto* t = Live<Text>(o)) {
            s.pref = axis == 0 ? t->PreferredWidth() : t->PreferredHeight(rt->WorldRect().width);
        } else if (auto* img = Live<Image>(o); img && img->sprite && img->sprite->valid) {
            s.pref = axis == 0 ? img->sprite->rect.width : img->sprite->rect.height;
        }
        if (auto* e = Live<LayoutElement>(o)) {
            float mn = axis == 0 ? e->minWidth : e->minHeight;
            float pf = axis == 0 ? e->preferredWidth : e->preferredHeight;
            float fx = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
            if (mn >= 0) s.min = mn;
            if (pf >= 0) s.pref = pf;
            if (fx >= 0) s.flex = fx;
        }
        s.pref = std::max(s.pref, s.min);
        sizes[&o] = s;
        return s;
    }

    void Fit(GameObject& o, const ContentSizeFitter& f) {
        if (f.Fit(axis) != ContentSizeFitter::PreferredSize) return;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return;
        Rect parent = rt->ParentWorldRect();
        rt->sizeDelta[axis] =
            Get(o, rt).pref - SizeOn(parent, axis) * (rt->anchorMax[axis] - rt->anchorMin[axis]);
        RectTransform::Touch();
        // Sizes below depend on this one.
        sizes.clear();
    }

    void Place(RectTransform* rt, float offset, float size, const LayoutGroup& g) {
        float start = g.PaddingStart(axis) + offset;
        if (axis == 0) {
            rt->anchorMin.x = rt->anchorMax.x = 0;
            rt->sizeDelta.x = size;
            rt->anchoredPosition.x = start + size * rt->pivot.x;
        } else {
            rt->anchorMin.y = rt->anchorMax.y = 1;
            rt->sizeDelta.y = size;
            rt->anchoredPosition.y = -(start + size * (1 - rt->pivot.y));
        }
        RectTransform::Touch();
    }

    void Arrange(GameObject& o, const LayoutGroup& g) {
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return;
        auto kids = LayoutChildren(o);
        if (kids.empty()) return;
        const float inner = SizeOn(rt->WorldRect(), axis) - g.PaddingTotal(axis);
        const float frac =
            axis == 0 ? HorizontalFraction(g.childAlignment) : VerticalFraction(g.childAlignment);
        const bool control = g.ControlsSize(axis);
        if (g.MainAxis() != axis) {
            for (const Child& c : kids) {
                Sizes s = ChildSizes(c, g);
                float size = SizeOn(c.rt->WorldRect(), axis);
                if (control)
                    size = s.flex > 0 ? std::max(inner, s.min)
                                      : std::max(s.min, std::min(inner, s.pref));
                Place(c.rt, (inner - size) * frac, size, g);
            }
            return;
        }
        std::vector<Sizes> s;
        float sumMin = 0, sumPref = 0, sumFlex = 0;
        for (const Child& c : kids) {
            s.push_back(ChildSizes(c, g));
            sumMin += s.back().min;
            sumPref += s.back().pref;
            sumFlex += s.back().flex;
        }
        const float avail = inner - g.spacing * (kids.size() - 1);
        float t = 1, extra = 0;
        if (avail >= sumPref)
            extra = avail - sumPref;
        else if (sumPref > sumMin)
            t = std::clamp((avail - sumMin) / (sumPref - sumMin), 0.f, 1.f);
        else
            t = 0;
        std::vector<float> slots;
        float used = g.spacing * (kids.size() - 1);
        for (const Sizes& cs : s) {
            float slot = cs.min + (cs.pref - cs.min) * t;
            if (sumFlex > 0) slot += extra * cs.flex / sumFlex;
            slots.push_back(slot);
            used += slot;
        }
        float pos = sumFlex > 0 ? 0 : (inner - used) * frac;
        for (size_t i = 0; i < kids.size(); ++i) {
            float size = control ? slots[i] : SizeOn(kids[i].rt->WorldRect(), axis);
            Place(kids[i].rt, pos + (slots[i] - size) * frac, size, g);
            pos += slots[i] + g.spacing;
        }
    }

    int axis;
    std::unordered_map<const GameObject*, Sizes> sizes;
};

bool Within(const GameObject* o, const GameObject* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

void Layout(const GameObject* root) {
    std::vector<Step> steps;
    for (Component* c : controllers) {
        if (!c->IsActiveAndEnabled() || c->Object().IsDestroyed()) continue;
        if (root && !Within(&c->Object(), root)) continue;
        int kind = dynamic_cast<ContentSizeFitter*>(c) ? 0
                   : dynamic_cast<LayoutGroup*>(c)     ? 1
                   : dynamic_cast<ScrollSnap*>(c)      ? 2
                   : dynamic_cast<ScrollRect*>(c)      ? 3
                                                       : 4;
        steps.push_back({c, Depth(&c->Object()), kind});
    }
    if (steps.empty()) return;
    // Scroll views clamp after every size is known; virtual lists then fill what is in view.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
        if ((a.kind >= 3) != (b.kind >= 3)) return b.kind >= 3;
        if (a.kind >= 3 && a.kind != b.kind) return a.kind < b.kind;
        return a.depth != b.depth ? a.depth < b.depth : a.kind < b.kind;
    });
    AxisPass(0).Run(steps);
    AxisPass(1).Run(steps);
}

}  // namespace

void LayoutSystem::MarkDirty() {
    RectTransform::Touch();
    if (!building) ++version;
}

uint64_t LayoutSystem::Version() {
    return version + HierarchyVersion();
}

void LayoutSystem::AddController(Component* c) {
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end())
        controllers.push_back(c);
    MarkDirty();
}

void LayoutSystem::RemoveController(Component* c) {
    controllers.erase(std::remove(controllers.begin(), controllers.end(), c), controllers.end());
    MarkDirty();
}

void LayoutSystem::Rebuild(Scene& scene) {
    // Sibling order and activation count as changes too.
    if ((builtVersion == version && builtHierarchy == HierarchyVersion()) || building) return;
    building = true;
    Layout(nullptr);
    building = false;
    builtVersion = version;
    builtHierarchy = HierarchyVersion();
}

void LayoutSystem::Rebuild(GameObject* root) {
    if (root) Rebuild(root->GetScene());
}

void LayoutSystem::RebuildSubtree(GameObject* object) {
    if (!object || building) return;
    building = true;
    Layout(object);
    building = false;
    ++version;
}

bool LayoutSystem::ClipRectOf(const GameObject& object, Rect& clip) {
    if (auto* scroll = Live<ScrollRect>(object)) {
        clip = scroll->ClipRect();
        return true;
    }
    if (auto* snap = Live<ScrollSnap>(object)) {
        clip = snap->ClipRect();
        return true;
    }
    return false;
}

}  // namespace Engine::UI
