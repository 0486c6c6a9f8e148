/*
 * Adds shape primitives to a skinned character mesh: tubes around one straight axis, tubes that
 * follow a path turning in the horizontal plane, ellipsoids and boxes. Each shape appends vertices
 * (position, normal, texture coordinates and bone influences) and triangles to the CalMeshBuilder
 * it is given. PixelRect turns a pixel rectangle of a square texture into the UvRect a shape maps
 * onto. Tubes take their influences ring by ring, so one tube can blend across a joint, while an
 * ellipsoid or box gives every vertex the same list.
 */
#include "CharacterShapes.h"

#include "Output.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr float kTwoPi = 6.28318531f;

CalVector Cross(const CalVector& a, const CalVector& b) {
    return CalVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const CalVector& a, const CalVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

CalVector Unit(CalVector v) {
    v.normalize();
    return v;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Quads between each ring of vertex ids and the next (each ring holds
// sides + 1 ids, its first and last at the same angle), two triangles each.
void JoinRings(CalMeshBuilder& mesh, const std::vector<std::vector<int>>& grid, int sides) {
    for (size_t r = 0; r + 1 < grid.size(); ++r) {
        for (int s = 0; s < sides; ++s) {
            const int a = grid[r][static_cast<size_t>(s)];
            const int b = grid[r][static_cast<size_t>(s + 1)];
            const int c = grid[r + 1][static_cast<size_t>(s + 1)];
            const int d = grid[r + 1][static_cast<size_t>(s)];
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(a, c, d);
        }
    }
}

}  // namespace

// For example, size 256 with x 128 and width 128 gives u0 = 128.5 / 256 ≈ 0.502 and u1 = 255.5 /
// 256 ≈ 0.998.
UvRect PixelRect(int size, int x, int y, int w, int h) {
    const float s = static_cast<float>(size);
    // Half a pixel in from every edge so that filtering never reaches the
    // neighbouring rectangle.
    return UvRect{(static_cast<float>(x) + 0.5f) / s, (static_cast<float>(y) + 0.5f) / s,
                  (static_cast<float>(x + w) - 0.5f) / s, (static_cast<float>(y + h) - 0.5f) / s};
}

void AddTube(CalMeshBuilder& mesh, const std::vector<TubeRing>& rings, int sides, const UvRect& uv, bool capStart,
             bool capEnd) {
    if (rings.size() < 2 || sides < 3) throw DatagenError("a tube needs two rings and three sides");
    // Every ring is built in the plane square to this single first-to-last axis, so a middle ring
    // whose centre lies off that line only shifts its ring sideways and does not tilt it.
    const CalVector axis = Unit(rings.back().centre - rings.front().centre);
    // The reference must not lie almost along the axis, or the projection below would shrink
    // towards zero before it is normalized.
    const CalVector reference = std::fabs(axis.x) > 0.9f ? CalVector(0, 1, 0) : CalVector(1, 0, 0);
    const CalVector e1 = Unit(reference - axis * Dot(reference, axis));
    const CalVector e2 = Cross(axis, e1);
    const CalVector front(0, -1, 0);
    // This is the angle in the e1/e2 plane that points towards -Y, the figure's front. When the
    // tube runs along Y itself, there is no front to find and 0 is used.
    const float frontAngle = std::fabs(Dot(front, axis)) > 0.99f ? 0.0f : std::atan2(Dot(front, e2), Dot(front, e1));

    // Side sides/2 lands exactly on frontAngle, so the middle column of the texture faces forward
    // and the seam at u0/u1 falls at the back. With 14 sides, side 7 is the front.
    auto angleOf = [&](int side) {
        const float u = static_cast<float>(side) / static_cast<float>(sides);
        return frontAngle + kTwoPi * (u - 0.5f);
    };
    std::vector<std::vector<int>> grid;
    for (size_t r = 0; r < rings.size(); ++r) {
        const TubeRing& ring = rings[r];
        const float v = Lerp(uv.v0, uv.v1, static_cast<float>(r) / static_cast<float>(rings.size() - 1));
        std::vector<int> row;
        for (int s = 0; s <= sides; ++s) {
            const float phi = angleOf(s);
            const float c = std::cos(phi);
            const float sn = std::sin(phi);
            const CalVector p = ring.centre + e1 * (ring.a * c) + e2 * (ring.b * sn);
            // The gradient of the ellipse, square to its edge, which keeps flattened rings lit
            // correctly; it is not normalized here.
            const CalVector n = e1 * (c / ring.a) + e2 * (sn / ring.b);
            const float u = Lerp(uv.u0, uv.u1, static_cast<float>(s) / static_cast<float>(sides));
            row.push_back(mesh.AddVertex(p, n, u, v, ring.influences));
        }
        grid.push_back(std::move(row));
    }
    JoinRings(mesh, grid, sides);
    // The caps get their own vertices with one flat normal, so their shading does not blend with
    // the sides. They are fans of `sides` triangles, textured from a disc whose radius is a
    // quarter of the rectangle, centred in it.
    auto cap = [&](const TubeRing& ring, const CalVector& normal) {
        const float cu = (uv.u0 + uv.u1) * 0.5f;
        const float cv = (uv.v0 + uv.v1) * 0.5f;
        const float ru = (uv.u1 - uv.u0) * 0.25f;
        const float rv = (uv.v1 - uv.v0) * 0.25f;
        const int centre = mesh.AddVertex(ring.centre, normal, cu, cv, ring.influences);
        std::vector<int> edge;
        for (int s = 0; s < sides; ++s) {
            const float phi = angleOf(s);
            const CalVector p = ring.centre + e1 * (ring.a * std::cos(phi)) + e2 * (ring.b * std::sin(phi));
            edge.push_back(
                mesh.AddVertex(p, normal, cu + ru * std::cos(phi), cv + rv * std::sin(phi), ring.influences));
        }
        for (int s = 0; s < sides; ++s) {
            mesh.AddTriangle(centre, edge[static_cast<size_t>(s)], edge[static_cast<size_t>((s + 1) % sides)]);
        }
    };
    // The start cap faces back along the axis, away from the tube.
    if (capStart) cap(rings.front(), axis * -1.0f);
    if (capEnd) cap(rings.back(), axis);
}

void AddBentTube(CalMeshBuilder& mesh, const std::vector<TubeRing>& rings, int sides, const UvRect& uv,
                 bool capStart, bool capEnd) {
    if (rings.size() < 2 || sides < 3) throw DatagenError("a tube needs two rings and three sides");
    // Each cross-section is spanned by a horizontal vector across the path and world up, so the
    // rings stay upright however the path turns.
    const CalVector up(0, 0, 1);
    const size_t last = rings.size() - 1;
    // The path's direction at a ring, and the horizontal axis across it.
    auto across = [&](size_t r) {
        // Neighbouring centres give the direction: a central difference inside the path and a
        // one-sided one at either end. Dropping z keeps only the horizontal turn.
        CalVector along = rings[std::min(r + 1, last)].centre - rings[r > 0 ? r - 1 : 0].centre;
        along.z = 0;
        return Unit(Cross(up, Unit(along)));
    };
    auto point = [&](size_t r, float phi) {
        const TubeRing& ring = rings[r];
        return ring.centre + across(r) * (ring.a * std::cos(phi)) + up * (ring.b * std::sin(phi));
    };
    std::vector<std::vector<int>> grid;
    for (size_t r = 0; r <= last; ++r) {
        const TubeRing& ring = rings[r];
        const CalVector side = across(r);
        const float v = Lerp(uv.v0, uv.v1, static_cast<float>(r) / static_cast<float>(last));
        std::vector<int> row;
        for (int s = 0; s <= sides; ++s) {
            const float fu = static_cast<float>(s) / static_cast<float>(sides);
            // Unlike AddTube, the seam is at phi 0, along the `across` direction, and is not
            // turned to face the front.
            const float phi = kTwoPi * fu;
            const CalVector n = side * (std::cos(phi) / ring.a) + up * (std::sin(phi) / ring.b);
            row.push_back(mesh.AddVertex(point(r, phi), n, Lerp(uv.u0, uv.u1, fu), v, ring.influences));
        }
        grid.push_back(std::move(row));
    }
    JoinRings(mesh, grid, sides);
    auto cap = [&](size_t r, const CalVector& normal) {
        const TubeRing& ring = rings[r];
        const float cu = (uv.u0 + uv.u1) * 0.5f;
        // Every cap vertex takes this one texture point, on the edge of the rectangle at that end
        // of the tube.
        const float cv = r == 0 ? uv.v0 : uv.v1;
        const int centre = mesh.AddVertex(ring.centre, normal, cu, cv, ring.influences);
        std::vector<int> edge;
        for (int s = 0; s < sides; ++s) {
            const float phi = kTwoPi * static_cast<float>(s) / static_cast<float>(sides);
            edge.push_back(mesh.AddVertex(point(r, phi), normal, cu, cv, ring.influences));
        }
        for (int s = 0; s < sides; ++s) {
            mesh.AddTriangle(centre, edge[static_cast<size_t>(s)], edge[static_cast<size_t>((s + 1) % sides)]);
        }
    };
    // The cap normals point outward along the path's end segments, taken in full 3D.
    if (capStart) cap(0, Unit(rings[0].centre - rings[1].centre));
    if (capEnd) cap(last, Unit(rings[last].centre - rings[last - 1].centre));
}

void AddEllipsoid(CalMeshBuilder& mesh, const CalVector& centre, const CalVector& radii, int slices, int stacks,
                  const UvRect& uv, const std::vector<CalInfluence>& influences) {
    if (slices < 3 || stacks < 2) throw DatagenError("an ellipsoid needs three slices and two stacks");
    std::vector<std::vector<int>> grid;
    for (int t = 0; t <= stacks; ++t) {
        const float fv = static_cast<float>(t) / static_cast<float>(stacks);
        // Theta runs from 0 at the top (+Z) to pi at the bottom.
        const float theta = fv * 3.14159265f;
        std::vector<int> row;
        for (int s = 0; s <= slices; ++s) {
            const float fu = static_cast<float>(s) / static_cast<float>(slices);
            // The offset makes fu = 0.5 give psi = -pi/2, the direction (0, -1, 0), so the middle
            // of the texture faces the front, as it does on a tube.
            const float psi = kTwoPi * (fu - 0.5f) - 1.57079633f;
            const CalVector d(std::sin(theta) * std::cos(psi), std::sin(theta) * std::sin(psi), std::cos(theta));
            const CalVector p(centre.x + radii.x * d.x, centre.y + radii.y * d.y, centre.z + radii.z * d.z);
            // Dividing by the radii gives the surface's gradient direction, so the normals follow
            // the stretched shape.
            const CalVector n(d.x / radii.x, d.y / radii.y, d.z / radii.z);
            row.push_back(mesh.AddVertex(p, n, Lerp(uv.u0, uv.u1, fu), Lerp(uv.v0, uv.v1, fv), influences));
        }
        grid.push_back(std::move(row));
    }
    for (int t = 0; t < stacks; ++t) {
        for (int s = 0; s < slices; ++s) {
            const int a = grid[static_cast<size_t>(t)][static_cast<size_t>(s)];
            const int b = grid[static_cast<size_t>(t)][static_cast<size_t>(s + 1)];
            const int c = grid[static_cast<size_t>(t + 1)][static_cast<size_t>(s + 1)];
            const int d = grid[static_cast<size_t>(t + 1)][static_cast<size_t>(s)];
            // The whole first row sits on the top pole and the last row on the bottom pole, so the
            // triangle of each quad that would collapse there is skipped. That gives slices × (2 ×
            // stacks − 2) triangles: 18 slices and 12 stacks make 396.
            if (t != 0) mesh.AddTriangle(a, b, c);
            if (t != stacks - 1) mesh.AddTriangle(a, c, d);
        }
    }
}

// Builds six faces, each with its own four vertices so that their normals stay flat: 24 vertices
// and 12 triangles. Every face shows the whole UV rectangle.
void AddBox(CalMeshBuilder& mesh, const CalVector& centre, const CalVector& half, const UvRect& uv,
            const std::vector<CalInfluence>& influences) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            CalVector n(0, 0, 0);
            n[static_cast<unsigned>(axis)] = sign;
            // Two axes spanning the face.
            CalVector s(0, 0, 0), t(0, 0, 0);
            // The face is spanned by the next two axes in cyclic order. For an X face, s is Y and
            // t is Z, so v0, the top of the rectangle, lands on the +Z edge.
            s[static_cast<unsigned>((axis + 1) % 3)] = 1;
            t[static_cast<unsigned>((axis + 2) % 3)] = 1;
            const CalVector faceCentre(centre.x + n.x * half.x, centre.y + n.y * half.y, centre.z + n.z * half.z);
            const CalVector hs(s.x * half.x, s.y * half.y, s.z * half.z);
            const CalVector ht(t.x * half.x, t.y * half.y, t.z * half.z);
            const int a = mesh.AddVertex(faceCentre - hs - ht, n, uv.u0, uv.v1, influences);
            const int b = mesh.AddVertex(faceCentre + hs - ht, n, uv.u1, uv.v1, influences);
            const int c = mesh.AddVertex(faceCentre + hs + ht, n, uv.u1, uv.v0, influences);
            const int d = mesh.AddVertex(faceCentre - hs + ht, n, uv.u0, uv.v0, influences);
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(a, c, d);
        }
    }
}

}  // namespace datagen
