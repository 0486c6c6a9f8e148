// Flat rectangles and grids in the XY plane, shared by (half width, half
// height, vertices per axis); (1, 1, 2) is the full-screen quad under the
// orthogonal camera.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/render/Mesh.h"

#include <map>
#include <vector>

class GridMeshCache : public Singleton<GridMeshCache> {
public:
    ~GridMeshCache();
    // The vertex count is held to 2..256 (a grid needs two per axis, and
    // 16-bit indices reach no further).
    IMesh* Get(float halfWidth, float halfHeight, int verticesPerAxis);

private:
    friend class Singleton<GridMeshCache>;
    GridMeshCache() = default;
    std::map<std::vector<float>, IMesh*> meshes;
};

IMesh* BuildGrid(int verticesPerAxis, float halfWidth, float halfHeight);
