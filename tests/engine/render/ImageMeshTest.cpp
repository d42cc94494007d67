/*
 * Checks the triangle lists ImageMesh builds for simple, sliced and filled images, with no scene
 * or renderer involved. Coverage is measured by Area(), which leaves the tests independent of how
 * a shape is cut into triangles: a gap lowers the sum and an overlap raises it. Since area says
 * nothing about placement, vertex positions and texture coordinates are checked as well where they
 * matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ImageMesh.h"

namespace vorn::test {
namespace {

using engine::ImageMesh;
using engine::Mesh;
using engine::Rect;
using engine::SliceBorder;

// Sums half the absolute cross product of two sides of each triangle, so winding does not matter:
// (0,0), (10,0), (10,5) gives |10 * 5 - 10 * 0| / 2 = 25. Writing the bound as i + 2 < size keeps
// an empty mesh at 0 without unsigned underflow.
float Area(const Mesh& mesh) {
    float area = 0.f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]].position;
        const auto& b = mesh.vertices[mesh.indices[i + 1]].position;
        const auto& c = mesh.vertices[mesh.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.f;
    }
    return area;
}

TEST(ImageMeshTest, SlicedPatchesSitOnTheBorders) {
    Mesh mesh;
    // Borders run left, bottom, right, top, first in rectangle units and then as fractions of the
    // picture. The flag says whether the centre patch is built.
    ImageMesh::BuildSliced({0, 0, 100, 60}, {10, 5, 20, 15}, {0.1f, 0.05f, 0.2f, 0.15f}, true,
                           mesh);
    // Nine patches of two triangles each. Fatal, because vertices are read by index below.
    ASSERT_EQ(mesh.indices.size(), 9u * 6u);
    EXPECT_FLOAT_EQ(Area(mesh), 6000.f);
    // The lower-left patch: 10 x 5 at the origin, sampling 0..0.1 x 0..0.05.
    EXPECT_EQ(mesh.vertices[0].position, (engine::Vector2{0, 0}));
    // Relies on vertex order within a patch: lower-left first, the opposite corner third. Counting
    // two back from the end reaches that same corner of the last patch.
    EXPECT_EQ(mesh.vertices[2].position, (engine::Vector2{10, 5}));
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 0.1f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.y, 0.05f);
    // The upper-right patch ends at the rectangle's corner and the picture's.
    const auto& last = mesh.vertices[mesh.vertices.size() - 2];
    EXPECT_EQ(last.position, (engine::Vector2{100, 60}));
    EXPECT_EQ(last.uv, (engine::Vector2{1, 1}));

    Mesh hollow;
    ImageMesh::BuildSliced({0, 0, 100, 60}, {10, 5, 20, 15}, {}, false, hollow);
    EXPECT_EQ(hollow.indices.size(), 8u * 6u);
    // The hole is what the borders leave: 100 - 10 - 20 = 70 wide and 60 - 5 - 15 = 40 high.
    EXPECT_FLOAT_EQ(Area(hollow), 6000.f - 70.f * 40.f);
}

TEST(ImageMeshTest, BordersWiderThanTheRectangleShrinkInProportion) {
    Mesh mesh;
    // 30 + 10 of border in 20: three quarters and one quarter.
    ImageMesh::BuildSliced({0, 0, 20, 100}, {30, 0, 10, 0}, {0.3f, 0, 0.1f, 0}, true, mesh);
    float leftEnd = 0.f;
    for (const auto& v : mesh.vertices) {
        // The inner end of the left border is found by its texture coordinate, which stays 0.3
        // while the position shrinks to 20 * 30 / 40 = 15. If no vertex carried it, leftEnd would
        // stay 0 and fail below.
        if (std::abs(v.uv.x - 0.3f) < 1e-6f) leftEnd = v.position.x;
        EXPECT_GE(v.position.x, 0.f);
        EXPECT_LE(v.position.x, 20.f);
    }
    EXPECT_FLOAT_EQ(leftEnd, 15.f);
    // The shrunken borders, 15 and 5, use up the whole width, so the centre column has no width
    // and the area is still 20 * 100.
    EXPECT_FLOAT_EQ(Area(mesh), 2000.f);
}

// For the radial rows, the centre, the middle of the top edge and a top corner span 40 * 20 / 2 =
// 400, an eighth of the rectangle. Three eighths are therefore 1200.
TEST(ImageMeshTest, FilledImagesCoverTheirAmount) {
    const Rect rect{10, 10, 80, 40};
    const struct {
        ImageMesh::Fill method;
        float amount;
        float area;  // of the 3200
    } cases[] = {
        {ImageMesh::Fill::Horizontal, 0.25f, 800.f},
        {ImageMesh::Fill::Vertical, 0.5f, 1600.f},
        {ImageMesh::Fill::Horizontal, 0.f, 0.f},
        {ImageMesh::Fill::Horizontal, 2.f, 3200.f},  // clamped
        // Radial: at each eighth of the turn the sector reaches a corner or
        // an edge's middle, so the area is exact there.
        {ImageMesh::Fill::Radial360, 0.125f, 400.f},
        {ImageMesh::Fill::Radial360, 0.375f, 1200.f},
        {ImageMesh::Fill::Radial360, 0.5f, 1600.f},
        {ImageMesh::Fill::Radial360, 1.f, 3200.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        Mesh mesh;
        ImageMesh::BuildFilled(rect, c.method, c.amount, true, mesh);
        EXPECT_NEAR(Area(mesh), c.area, 0.01f);
    }
}

TEST(ImageMeshTest, RadialFillSweepsFromTheTopInItsDirection) {
    const Rect rect{0, 0, 100, 100};
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise);
        Mesh mesh;
        ImageMesh::BuildFilled(rect, ImageMesh::Fill::Radial360, 0.25f, clockwise, mesh);
        // A quarter turn from the top: the top-right (or top-left) quarter of the square.
        float minX = 100, maxX = 0, minY = 100;
        for (const auto& v : mesh.vertices) {
            // The extremes start at the opposite ends of the square, so the vertices pull them in
            // to the real extent.
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            // The filled part must show its own piece of the picture, not the whole picture
            // squeezed into it. With a square of side 100 at the origin, that makes uv simply
            // position / 100.
            EXPECT_FLOAT_EQ(v.uv.x, v.position.x / 100.f);
            EXPECT_FLOAT_EQ(v.uv.y, v.position.y / 100.f);
        }
        EXPECT_FLOAT_EQ(minY, 50.f);
        // The side on the centre line is the left one when clockwise (x 50..100) and the right one
        // otherwise (x 0..50).
        EXPECT_FLOAT_EQ(clockwise ? minX : maxX, 50.f);
        EXPECT_FLOAT_EQ(clockwise ? maxX : minX, clockwise ? 100.f : 0.f);
    }
}

TEST(ImageMeshTest, SimpleImagesKeepTheirAspectWhenAsked) {
    Mesh stretched;
    ImageMesh::BuildSimple({0, 0, 100, 50}, stretched);
    EXPECT_FLOAT_EQ(Area(stretched), 5000.f);
    Mesh fitted;
    // A 1:2 picture in a 100 x 50 rectangle: 25 x 50, placed by the pivot's x.
    ImageMesh::BuildSimple({0, 0, 100, 50}, fitted, 0.5f, {1.f, 0.5f});
    EXPECT_FLOAT_EQ(Area(fitted), 1250.f);
    // The picture leaves 100 - 25 = 75 of width free, and a pivot x of 1 puts all of it on the
    // left. The height is filled, so the pivot's y has nothing to shift.
    EXPECT_FLOAT_EQ(fitted.vertices[0].position.x, 75.f);
    Mesh empty;
    // A rectangle without width gives no triangles at all, rather than flat ones.
    ImageMesh::BuildSimple({0, 0, 0, 50}, empty);
    EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
}  // namespace vorn::test
