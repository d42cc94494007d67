/*
 * Appends rectangles and triangles to a mesh, offsetting the indices by the vertices already there
 * so that many shapes can share one mesh.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) {
    if (!(max.x > min.x) || !(max.y > min.y)) return;
    const int first = static_cast<int>(vertices.size());
    vertices.push_back({min, uvMin});
    vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}});
    vertices.push_back({max, uvMax});
    vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
}

void Mesh::AddTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    // Even one loose triangle breaks the groups of four, so the flag stays off until Clear().
    quadsOnly = false;
    const int first = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (int i : {0, 1, 2}) indices.push_back(first + i);
}

}  // namespace engine
