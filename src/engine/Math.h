#pragma once
// Small value types shared by the runtime and the widget toolkit.
#include <cmath>
#include <cstdint>

namespace Engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float& operator[](int axis) { return axis == 0 ? x : y; }
    float operator[](int axis) const { return axis == 0 ? x : y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Axis-aligned rectangle, y up (bottom-left origin), as the layout math uses it.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // Strict test: touching edges do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return XMax() > o.XMin() && XMin() < o.XMax() && YMax() > o.YMin() && YMin() < o.YMax();
    }
    // The overlap of the two rects; empty (zero size) when they do not meet.
    constexpr Rect Intersect(const Rect& o) const {
        float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        float x1 = XMax() < o.XMax() ? XMax() : o.XMax();
        float y1 = YMax() < o.YMax() ? YMax() : o.YMax();
        return {x0, y0, x1 > x0 ? x1 - x0 : 0.f, y1 > y0 ? y1 - y0 : 0.f};
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color FromRgba(uint32_t rgba) {
        return {((rgba >> 24) & 0xff) / 255.f, ((rgba >> 16) & 0xff) / 255.f,
                ((rgba >> 8) & 0xff) / 255.f, (rgba & 0xff) / 255.f};
    }
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace Engine
