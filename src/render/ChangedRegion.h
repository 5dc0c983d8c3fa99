#pragma once
// Which part of the picture changed since the last one drawn, so that a software target redraws
// and presents only that region: each item of a frame is described by its look (a signature of
// everything it is drawn from) and the pixels it can touch; an item whose look changed dirties
// where it was and where it is. When the lists do not line up item for item (a page opened or
// closed, a list entry came into view) the whole picture is redrawn.
#include <cstdint>
#include <optional>
#include <vector>

#include "render/DrawList.h"

namespace Engine::Render {

class ChangedRegion {
public:
    struct Entry {
        int kind = 0;
        const void* what = nullptr;
        uint64_t look = 0;
        PixelRect bounds;
        bool operator==(const Entry&) const = default;
    };
    // The entries of the items drawn (from `first`) and of the focus ring, when one shows.
    static std::vector<Entry> Describe(const std::vector<DrawItem>& items, size_t first,
                                       std::optional<Rect> focusRing, float ringWidth);

    // The region of `whole` that differs from the last picture (empty: none), and this one
    // becomes the last.
    PixelRect Next(std::vector<Entry> now, PixelRect whole);
    // The next picture is drawn whole (its target's pixels were lost or replaced).
    void Forget() { known = false; }

private:
    std::vector<Entry> last;
    PixelRect lastWhole;
    bool known = false;
};

}  // namespace Engine::Render
