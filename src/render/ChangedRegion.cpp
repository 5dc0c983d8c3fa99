/*
 * Reduces each draw item to an entry with a hash of its look and a pixel box, and compares the
 * list with the one kept from the previous call. Describe keeps no state; Next compares and then
 * replaces the kept list, so it is meant to be called once for each picture, with the entries in
 * draw order. Equal hashes count as equal looks, so a new property that affects drawing has to be
 * fed into the hash as well.
 */
#include "render/ChangedRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace Engine::Render {

namespace {
// FNV-1a over the fields a look is made of.
struct Look {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value. A struct with padding would add indeterminate bytes, so
    // it needs an overload that feeds its fields one by one.
    template <class T>
    Look& operator<<(const T& v) {
        Bytes(&v, sizeof v);
        return *this;
    }
    // The length follows the characters, so that "ab" then "c" differs from "a" then "bc". A
    // std::string must be passed as a string_view: otherwise the template above is chosen and
    // hashes the string object instead of its text.
    Look& operator<<(std::string_view s) {
        Bytes(s.data(), s.size());
        return *this << s.size();
    }
    Look& operator<<(const Rect& r) { return *this << r.x << r.y << r.width << r.height; }
    Look& operator<<(const Color& c) { return *this << c.r << c.g << c.b << c.a; }
    Look& operator<<(const SDL_FRect& r) { return *this << r.x << r.y << r.w << r.h; }
    Look& operator<<(const PixelRect& r) { return *this << r.x << r.y << r.w << r.h; }
};

// The whole pixels a screen rect touches, `margin` more on every side.
PixelRect Around(const SDL_FRect& r, float margin) {
    // Rounds outward: x 10.4, width 5.2 and margin 1 give 9 to 17, a width of 8.
    int x0 = int(std::floor(r.x - margin)), y0 = int(std::floor(r.y - margin));
    int x1 = int(std::ceil(r.x + r.w + margin)), y1 = int(std::ceil(r.y + r.h + margin));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

ChangedRegion::Entry Picture(const DrawItem& item) {
    const auto& image = *static_cast<const Engine::UI::Image*>(item.what);
    SDL_FRect dst = ToScreen(image.DrawRect(), item.press);
    Look look;
    look << dst << image.rotation << image.color << item.press.tint << int(image.type) << item.clip;
    if (const Engine::UI::Sprite* sprite = image.GetSprite())
        look << std::string_view(sprite->file) << sprite->rect << sprite->valid;
    PixelRect bounds;
    // A 30 x 40 picture has a reach of 25, so its box is 50 x 50 around the centre whatever the
    // angle, plus the margin of 2.
    if (image.rotation != 0) {
        // Turned about its centre: within the circle through its corners.
        float reach = std::hypot(dst.w, dst.h) / 2;
        bounds =
            Around({dst.x + dst.w / 2 - reach, dst.y + dst.h / 2 - reach, 2 * reach, 2 * reach}, 2);
    } else {
        bounds = Around(dst, 1);
    }
    return {item.kind, item.what, look.h, Intersection(bounds, item.clip)};
}

ChangedRegion::Entry Label(const DrawItem& item) {
    const auto& text = *static_cast<const Engine::UI::Text*>(item.what);
    Look look;
    look << text.color.a << item.press.tint << item.clip;
    PixelRect bounds;
    // A clear or empty text keeps empty bounds but still yields an entry, so the lists of two
    // frames keep lining up.
    if (text.color.a > 0 && !text.GetText().empty())
        for (const Engine::UI::TextRun& run : text.Layout().runs) {
            SDL_FRect line = ToScreen(run.rect, item.press);
            look << std::string_view(run.text) << line << run.color << run.size << run.bold
                 << run.italic << run.underline;
            // Glyphs may reach past the line box: accents above, slanted or overhanging ends.
            bounds = Union(bounds, Around(line, std::max(4.f, line.h * 0.6f)));
        }
    return {item.kind, item.what, look.h, Intersection(bounds, item.clip)};
}

ChangedRegion::Entry Bar(const DrawItem& item) {
    const auto& scroll = *static_cast<const Engine::UI::ScrollRect*>(item.what);
    Rect thumb;
    float alpha = 0;
    Look look;
    look << item.clip;
    PixelRect bounds;
    // A hidden bar hashes its clip alone and has empty bounds; when it appears, only the bar's own
    // box becomes dirty.
    if (scroll.Scrollbar(thumb, alpha)) {
        SDL_FRect r = ToScreen(thumb, item.press);
        look << r << alpha;
        bounds = Around(r, 1);
    }
    return {item.kind, item.what, look.h, Intersection(bounds, item.clip)};
}
}  // namespace

std::vector<ChangedRegion::Entry> ChangedRegion::Describe(const std::vector<DrawItem>& items,
                                                          size_t first,
                                                          std::optional<Rect> focusRing,
                                                          float ringWidth) {
    std::vector<Entry> entries;
    // `first` must not exceed the item count, or the unsigned subtraction wraps. The extra one is
    // the ring's entry.
    entries.reserve(items.size() - first + 1);
    for (size_t i = first; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        switch (item.kind) {
            case DrawItem::Picture:
                entries.push_back(Picture(item));
                break;
            case DrawItem::Label:
                entries.push_back(Label(item));
                break;
            case DrawItem::Bar:
                entries.push_back(Bar(item));
                break;
        }
    }
    // Pushed even when no ring shows, so that focus coming or going changes a look and not the
    // length of the list.
    Entry ring{-1, nullptr, 0, {}};
    if (focusRing) {
        const Rect& r = *focusRing;
        Look look;
        look << r;
        ring.look = look.h;
        // The ring width is not hashed, but it changes these bounds, which Next compares too. A
        // width of 2 gives a margin of 7.
        ring.bounds = Around({r.x, r.y, r.width, r.height}, 3 * ringWidth + 1);
    }
    entries.push_back(ring);
    return entries;
}

PixelRect ChangedRegion::Next(std::vector<Entry> now, PixelRect whole) {
    PixelRect changed;
    if (!known || !(whole == lastWhole) || now.size() != last.size()) {
        changed = whole;
    } else {
        for (size_t i = 0; i < now.size(); ++i) {
            const Entry &a = last[i], &b = now[i];
            // Entries are matched by position and address; the first mismatch makes the remaining
            // comparisons pointless.
            if (a.kind != b.kind || a.what != b.what) {
                changed = whole;
                break;
            }
            // Both boxes are needed, the old one to erase and the new one to draw: a move from
            // columns 0-10 to 20-30 dirties 0-30.
            if (a.look != b.look || !(a.bounds == b.bounds))
                changed = Union(changed, Union(a.bounds, b.bounds));
        }
    }
    last = std::move(now);
    lastWhole = whole;
    known = true;
    // The ring's bounds are not clipped to the target, so the result is cut here.
    return Intersection(changed, whole);
}

}  // namespace Engine::Render
