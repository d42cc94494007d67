/*
 * Computes corners, centre and containment from one stored corner and a size, so no derived value
 * can go stale when a field is changed.
 */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner (x, y) and its size.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    constexpr Vector2 GetMin() const { return {x, y}; }
    constexpr Vector2 GetMax() const { return {x + width, y + height}; }
    constexpr Vector2 GetSize() const { return {width, height}; }
    constexpr Vector2 GetCenter() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // All four edges are inclusive: a point on a border shared by two rectangles is in both.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
