/*
 * Builds boxes and upright rounded shapes, then tests them for overlap in 3D or, seen from above,
 * works out how to push a circle clear of one. The builders fill the bounds together with the
 * axis, so Overlaps can reject on bounds before choosing a finer test by kind. The rounded tests
 * count touching as overlap, while a circle of positive radius that just touches an outline gets
 * no push.
 */
#include "engine/physics/detail/Shape.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine::detail {

namespace {

// How far apart two intervals on one axis are; zero when they meet.
float Gap(float aMin, float aMax, float bMin, float bMax) {
    // For ordered intervals at most one difference is positive: [0, 1] and [3, 4] give max(0, 2,
    // -4) = 2.
    return std::max({0.0f, bMin - aMax, aMin - bMax});
}

bool RoundedTouchesBox(const Shape& rounded, const Shape& box) {
    const glm::vec3& p = rounded.axisBase;
    const float dx = Gap(p.x, p.x, box.bounds.min.x, box.bounds.max.x);
    const float dz = Gap(p.z, p.z, box.bounds.min.z, box.bounds.max.z);
    // The segment is a single point in x and z and an interval only in y, so the three gaps
    // together give its shortest distance to the box.
    const float dy = Gap(p.y, p.y + rounded.axisLength, box.bounds.min.y, box.bounds.max.y);
    return dx * dx + dy * dy + dz * dz <= rounded.radius * rounded.radius;
}

bool RoundedTouchesRounded(const Shape& a, const Shape& b) {
    const float dx = a.axisBase.x - b.axisBase.x;
    const float dz = a.axisBase.z - b.axisBase.z;
    const float dy =
        Gap(a.axisBase.y, a.axisBase.y + a.axisLength, b.axisBase.y, b.axisBase.y + b.axisLength);
    const float reach = a.radius + b.radius;
    return dx * dx + dy * dy + dz * dz <= reach * reach;
}

bool PushOutOfBox(const glm::vec2& c, float r, const Bounds& box, Push& push) {
    const glm::vec2 lo(box.min.x, box.min.z);
    const glm::vec2 hi(box.max.x, box.max.z);
    const glm::vec2 nearest = glm::clamp(c, lo, hi);
    const glm::vec2 away = c - nearest;
    const float distanceSq = away.x * away.x + away.y * away.y;
    // Zero means the centre is inside or on the edge, where there is no direction to normalise.
    if (distanceSq > 0.0f) {
        if (distanceSq >= r * r) {
            return false;
        }
        const float distance = std::sqrt(distanceSq);
        push.normal = away / distance;
        push.depth = r - distance;
        return true;
    }
    // The centre is inside: leave by the nearest face.
    const float toFace[4] = {c.x - lo.x, hi.x - c.x, c.y - lo.y, hi.y - c.y};
    // Must keep the order of toFace, since one index picks from both.
    const glm::vec2 faceNormal[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int nearestFace =
        static_cast<int>(std::min_element(toFace, toFace + 4) - static_cast<const float*>(toFace));
    push.normal = faceNormal[nearestFace];
    // The radius is added so the whole circle gets out: a centre 0.2 inside with radius 0.5 moves
    // 0.7.
    push.depth = toFace[nearestFace] + r;
    return true;
}

bool PushOutOfCircle(const glm::vec2& c, float r, const glm::vec2& other, float otherR,
                     Push& push) {
    const glm::vec2 away = c - other;
    const float reach = r + otherR;
    const float distanceSq = away.x * away.x + away.y * away.y;
    if (distanceSq >= reach * reach) {
        return false;
    }
    const float distance = std::sqrt(distanceSq);
    // Coinciding centres give no direction, so +x stands in and avoids dividing by zero.
    push.normal = distance > 1e-6f ? away / distance : glm::vec2(1.0f, 0.0f);
    push.depth = reach - distance;
    return true;
}

}  // namespace

Shape BoxShape(const glm::vec3& center, const glm::vec3& halfExtents) {
    Shape shape;
    shape.kind = Shape::Kind::Box;
    shape.bounds = {center - halfExtents, center + halfExtents};
    return shape;
}

Shape SphereShape(const glm::vec3& center, float radius) {
    return CapsuleShape(center, radius, 0.0f);
}

Shape CapsuleShape(const glm::vec3& center, float radius, float height) {
    Shape shape;
    shape.kind = Shape::Kind::Rounded;
    shape.radius = std::max(radius, 0.0f);
    // Height includes both caps: height 2 with radius 0.5 leaves a segment of 1. A sphere's height
    // of 0 clamps to no segment.
    shape.axisLength = std::max(height - 2.0f * shape.radius, 0.0f);
    shape.axisBase = center - glm::vec3(0.0f, shape.axisLength * 0.5f, 0.0f);
    const glm::vec3 reach(shape.radius);
    shape.bounds = {shape.axisBase - reach,
                    shape.axisBase + glm::vec3(0.0f, shape.axisLength, 0.0f) + reach};
    return shape;
}

bool Overlaps(const Shape& a, const Shape& b) {
    if (!a.bounds.Overlaps(b.bounds)) {
        return false;
    }
    const bool aBox = a.kind == Shape::Kind::Box;
    const bool bBox = b.kind == Shape::Kind::Box;
    if (aBox && bBox) {
        return true;
    }
    if (aBox) {
        return RoundedTouchesBox(b, a);
    }
    if (bBox) {
        return RoundedTouchesBox(a, b);
    }
    return RoundedTouchesRounded(a, b);
}

// Heights are ignored, so a solid far above or below the circle still pushes it.
bool PenetrationFromAbove(const glm::vec2& c, float r, const Shape& solid, Push& push) {
    if (solid.kind == Shape::Kind::Box) {
        return PushOutOfBox(c, r, solid.bounds, push);
    }
    return PushOutOfCircle(c, r, glm::vec2(solid.axisBase.x, solid.axisBase.z), solid.radius, push);
}

}  // namespace engine::detail
