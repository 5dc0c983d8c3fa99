#pragma once
// VirtualList: a vertical list of any length inside a ScrollRect's content, of which only the
// rows in view (and one more at each end) exist as objects. It sizes the content for all rows,
// asks `makeRow` for a row when it comes into view and destroys it when it leaves (through
// `releaseRow` when set), so drawing, hit testing and layout cost the same for 10 rows or
// 10,000. Rows are placed like a VerticalLayoutGroup that controls their width and height.
// Runs in the layout pass, after the scroll views have clamped. Main thread only.
#include <functional>
#include <map>

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"

namespace Engine::UI {

class ScrollRect;

class VirtualList : public Component {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    float rowHeight = 100;
    ScrollRect* scrollRect = nullptr;  // the scroll view whose content this object is

    // A new row's object under this one (null: the row stays empty).
    std::function<GameObject*(int row)> makeRow;
    // Called before a row's object is destroyed.
    std::function<void(int row, GameObject& object)> releaseRow;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

    void SetCount(int rows);
    int Count() const { return count; }
    // Drops every row (they are made again when in view), e.g. after the data changed.
    void Reload();
    // The row's object while it exists, else null.
    GameObject* RowObject(int row) const;
    int LiveRows() const { return static_cast<int>(rows.size()); }
    // Where a row is (world rect, canvas units), whether or not its object exists.
    Rect RowWorldRect(int row) const;
    // Rows first..last (inclusive) in view, [0, -1] when none.
    void VisibleRange(int& first, int& last) const;

    // The layout pass.
    void ApplyLayout();

private:
    void Release(int row, GameObject* object);
    void Place(GameObject& object, int row) const;

    int count = 0;
    std::map<int, GameObject*> rows;
};

}  // namespace Engine::UI
