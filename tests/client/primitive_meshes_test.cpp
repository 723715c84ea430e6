/*
 * Walks the triangles MakeShape returns for each solid in kSolids and checks that the surface is
 * closed, faces outward, spans -0.5 to 0.5 on each axis and gets cheaper in the coarse detail
 * unless it is a box. Edges are keyed by the positions of their ends, and the map of walked edges
 * is rebuilt for each shape.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "client/PrimitiveMeshes.h"

namespace {

using client::Detail;
using client::MakeShape;
using client::Primitive;
using client::UnitShape;

using Corner = std::tuple<float, float, float>;
using Edge = std::pair<Corner, Corner>;

// Positions stand in for indices here, so vertices that share a place but not an index count as
// one corner. The match is exact: corners a rounding error apart would leave their edges without a
// partner.
Corner At(const UnitShape& shape, uint32_t index) {
    const glm::vec3& p = shape.positions[index];
    return {p.x, p.y, p.z};
}

struct Made {
    const char* name;
    Primitive primitive;
    float capsuleRatio;
};

const Made kSolids[] = {
    {"box", Primitive::Box, 1.0f},
    {"cylinder", Primitive::Cylinder, 1.0f},
    {"sphere", Primitive::Sphere, 1.0f},
    {"capsule 1:2", Primitive::Capsule, 2.0f},
    {"capsule 1:7", Primitive::Capsule, 7.0f},
};

// Every solid, at either detail, is closed and faces out, so that back faces can be culled
// without leaving a hole; and it fills its unit extent, so both details draw the same size.
TEST(PrimitiveMeshes, EverySolidIsClosedFacesOutAndFillsItsExtent) {
    for (const Made& made : kSolids) {
        for (const Detail detail : {Detail::Fine, Detail::Coarse}) {
            const UnitShape shape = MakeShape(made.primitive, detail, made.capsuleRatio);
            const std::string what =
                std::string(made.name) + (detail == Detail::Fine ? ", fine" : ", coarse");
            ASSERT_FALSE(shape.indices.empty()) << what;
            ASSERT_EQ(shape.indices.size() % 3, 0u) << what;

            // Each edge is walked once each way: by its two faces, in opposite directions.
            std::map<Edge, int> walked;
            for (size_t i = 0; i < shape.indices.size(); i += 3) {
                const uint32_t* t = &shape.indices[i];
                const glm::vec3 a = shape.positions[t[0]];
                const glm::vec3 b = shape.positions[t[1]];
                const glm::vec3 c = shape.positions[t[2]];
                // The cross product is the normal given by the winding, and a + b + c is three
                // times the triangle's centre. These solids are convex around the origin, so the
                // two must point the same way.
                EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f)
                    << what << ": triangle " << i / 3 << " faces in";
                for (int k = 0; k < 3; ++k) {
                    ++walked[{At(shape, t[k]), At(shape, t[(k + 1) % 3])}];
                }
            }
            for (const auto& [edge, times] : walked) {
                EXPECT_EQ(times, 1) << what << ": an edge is walked twice the same way";
                const auto back = walked.find({edge.second, edge.first});
                EXPECT_TRUE(back != walked.end() && back->second == 1)
                    << what << ": an edge with one face only";
            }

            // Low starts above and high below the expected bounds, so the first vertex replaces
            // both.
            glm::vec3 low(1.0f);
            glm::vec3 high(-1.0f);
            for (const glm::vec3& p : shape.positions) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(low[axis], -0.5f, 1e-6f) << what << ", axis " << axis;
                EXPECT_NEAR(high[axis], 0.5f, 1e-6f) << what << ", axis " << axis;
            }
        }
    }
}

TEST(PrimitiveMeshes, CoarseRoundShapesHaveFewerTrianglesAndBoxesLoseNone) {
    for (const Made& made : kSolids) {
        const size_t fine =
            MakeShape(made.primitive, Detail::Fine, made.capsuleRatio).indices.size();
        const size_t coarse =
            MakeShape(made.primitive, Detail::Coarse, made.capsuleRatio).indices.size();
        if (made.primitive == Primitive::Box) {
            EXPECT_EQ(coarse, fine);
        } else {
            // Indices come three to a triangle, so their ratio is that of the triangles;
            // multiplying instead of dividing avoids rounding. With 300 fine indices, up to 200
            // coarse ones pass.
            EXPECT_LE(coarse * 3, fine * 2) << made.name << ": at most two thirds";
        }
    }
}

}  // namespace
