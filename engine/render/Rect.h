/*
 * Holds a rectangle as a corner plus a size and derives its far edges and centre on demand, so
 * changing x or y moves it without resizing.
 */
#pragma once
#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle, origin at its bottom-left corner (pixels or uv units).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    bool operator==(const Rect&) const = default;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // The left and bottom edges are inside, the right and top ones outside: (0, 0, 10, 10) holds
    // (0, 0) but not (10, 5). Zero-sized rectangles contain nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }

    template <class D>
    static void Describe(D& d) {
        d.Field("x", &Rect::x);
        d.Field("y", &Rect::y);
        d.Field("width", &Rect::width);
        d.Field("height", &Rect::height);
    }
};

}  // namespace engine
