#include "engine/ui/VirtualList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Engine::UI {

void VirtualList::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Field("spacing", spacing);
    v.Field("rowHeight", rowHeight);
    v.Field("scrollRect", scrollRect);
}

void VirtualList::OnEnable() {
    LayoutSystem::AddController(this);
}

void VirtualList::OnDisable() {
    LayoutSystem::RemoveController(this);
}

void VirtualList::OnDestroyed() {
    rows.clear();  // the objects go with this one
}

void VirtualList::SetCount(int n) {
    count = std::max(0, n);
    for (auto it = rows.begin(); it != rows.end();) {
        if (it->first < count) {
            ++it;
            continue;
        }
        Release(it->first, it->second);
        it = rows.erase(it);
    }
    LayoutSystem::MarkDirty();
}

void VirtualList::Reload() {
    auto old = std::move(rows);
    rows.clear();
    for (auto& [row, object] : old) Release(row, object);
    LayoutSystem::MarkDirty();
}

GameObject* VirtualList::RowObject(int row) const {
    auto it = rows.find(row);
    return it == rows.end() ? nullptr : it->second;
}

void VirtualList::Release(int row, GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    if (releaseRow) releaseRow(row, *object);
    object->Destroy();
}

void VirtualList::VisibleRange(int& first, int& last) const {
    first = 0;
    last = -1;
    auto* content = GetComponent<RectTransform>();
    RectTransform* view = scrollRect ? scrollRect->ViewRect() : nullptr;
    if (!content || count == 0) return;
    float stride = std::max(1.f, rowHeight + spacing);
    Rect c = content->WorldRect();
    // Without a scroll view every row counts as in view.
    float top = 0, bottom = c.height;
    if (view) {
        Rect v = view->WorldRect();
        top = c.YMax() - v.YMax();
        bottom = top + v.height;
    }
    first = std::max(0, static_cast<int>(std::floor((top - paddingTop) / stride)));
    last = std::min(count - 1, static_cast<int>(std::floor((bottom - paddingTop) / stride)));
    if (last < first) {
        first = 0;
        last = -1;
    }
}

Rect VirtualList::RowWorldRect(int row) const {
    auto* content = GetComponent<RectTransform>();
    if (!content) return {};
    Rect c = content->WorldRect();
    float top = c.YMax() - paddingTop - float(row) * (rowHeight + spacing);
    return {c.x + paddingLeft, top - rowHeight, c.width - paddingLeft - paddingRight, rowHeight};
}

void VirtualList::Place(GameObject& object, int row) const {
    auto* rt = object.GetComponent<RectTransform>();
    if (!rt) return;
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-(paddingLeft + paddingRight), rowHeight};
    rt->anchoredPosition = {
        paddingLeft - (paddingLeft + paddingRight) * rt->pivot.x,
        -(paddingTop + row * (rowHeight + spacing)) - rowHeight * (1 - rt->pivot.y)};
    RectTransform::Touch();
}

void VirtualList::ApplyLayout() {
    auto* content = GetComponent<RectTransform>();
    if (!content) return;
    float height = count > 0
                       ? paddingTop + paddingBottom + count * rowHeight + (count - 1) * spacing
                       : paddingTop + paddingBottom;
    Rect parent = content->ParentWorldRect();
    content->sizeDelta.y = height - parent.height * (content->anchorMax.y - content->anchorMin.y);
    RectTransform::Touch();
    if (scrollRect) scrollRect->Clamp();

    int first = 0, last = -1;
    VisibleRange(first, last);
    // One row beyond each end, so a short scroll shows no gap before the next pass.
    first = std::max(0, first - 1);
    last = std::min(count - 1, last + 1);
    for (auto it = rows.begin(); it != rows.end();) {
        bool gone = it->second && it->second->IsDestroyed();
        if (it->first >= first && it->first <= last && !gone) {
            ++it;
            continue;
        }
        Release(it->first, it->second);
        it = rows.erase(it);
    }
    for (int row = first; row <= last; ++row) {
        auto it = rows.find(row);
        if (it == rows.end()) {
            // A row that could not be made stays empty (null) until it leaves the view.
            it = rows.emplace(row, makeRow ? makeRow(row) : nullptr).first;
        }
        if (it->second) Place(*it->second, row);
    }
}

}  // namespace Engine::UI
