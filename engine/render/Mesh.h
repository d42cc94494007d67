#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// A point of a mesh: where it is in the graphic's local space (y up) and
// where it samples the texture (0..1, v up: (0, 0) is the picture's
// lower-left corner).
struct MeshVertex {
    Vector2 position;
    Vector2 uv;
};

// Triangles in a graphic's local space, as vertices and indices (three per
// triangle). Built by ImageMesh, drawn by Renderer.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    // Every four vertices make an axis-aligned rectangle (AddQuad only): the
    // renderer may copy them as rectangles.
    bool quadsOnly = true;

    bool IsEmpty() const { return indices.empty(); }
    void Clear() {
        vertices.clear();
        indices.clear();
        quadsOnly = true;
    }
    // An axis-aligned rectangle (two triangles; vertices lower-left,
    // upper-left, upper-right, lower-right); nothing when it has no area.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax);
    void AddTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
};

}  // namespace engine
