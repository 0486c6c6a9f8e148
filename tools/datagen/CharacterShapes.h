// The solids the generated characters are made of, added to a Cal3D mesh:
// tubes for limbs and bodies, ellipsoids for heads and bellies, boxes for
// feet. Each maps its surface onto one rectangle of the character's texture.
#pragma once

#include "Cal3dWriter.h"

#include <vector>

namespace datagen {

// A texture rectangle in texture coordinates (v = 0 is the top row).
struct UvRect {
    float u0, v0, u1, v1;
};

// A rectangle of a square texture of `size` pixels, in pixels.
UvRect PixelRect(int size, int x, int y, int w, int h);

// One cross-section of a tube: an ellipse about `centre` with radius `a`
// along the tube's first side axis and `b` along the second, skinned by
// `influences`.
struct TubeRing {
    CalVector centre;
    float a;
    float b;
    std::vector<CalInfluence> influences;
};

// Rings are joined in order; the side axes are fixed from the direction
// first ring -> last ring (the first one lies in the plane of that
// direction and +X, or +Y when the tube runs along X). Texture u runs
// around (u = 0.5 on the -Y side for a vertical tube), v along. The ends
// are closed with flat caps when asked.
void AddTube(CalMeshBuilder& mesh, const std::vector<TubeRing>& rings, int sides, const UvRect& uv, bool capStart,
             bool capEnd);

// A tube along a path that bends in the XY plane (a lip round a mouth): each
// ring is an ellipse about its centre, `a` across the path in that plane and
// `b` along Z, turned to face the path's direction there. Texture u runs
// round the ring, from its left (Z x the path's direction) over its top,
// v along the path. The ends are closed with flat caps when asked.
void AddBentTube(CalMeshBuilder& mesh, const std::vector<TubeRing>& rings, int sides, const UvRect& uv,
                 bool capStart, bool capEnd);

// An ellipsoid with radii along X, Y and Z; u runs around Z with its middle
// facing -Y (the front), v from the top (+Z) to the bottom.
void AddEllipsoid(CalMeshBuilder& mesh, const CalVector& centre, const CalVector& radii, int slices, int stacks,
                  const UvRect& uv, const std::vector<CalInfluence>& influences);

// An axis-aligned box; every face shows the whole rectangle.
void AddBox(CalMeshBuilder& mesh, const CalVector& centre, const CalVector& half, const UvRect& uv,
            const std::vector<CalInfluence>& influences);

}  // namespace datagen
