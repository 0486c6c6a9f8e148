/*
 * Get clamps the vertex count, then looks up or builds the mesh under a key of the three values as
 * floats; the cache owns and deletes the meshes. Keys compare exactly, so sizes differing only by
 * rounding build separate meshes.
 */
#include "engine/render/GridMeshCache.h"

#include <algorithm>

GridMeshCache::~GridMeshCache() {
    for (auto& [key, mesh] : meshes) {
        delete mesh;
    }
}

IMesh* GridMeshCache::Get(float halfWidth, float halfHeight, int verticesPerAxis) {
    verticesPerAxis = std::clamp(verticesPerAxis, 2, 256);
    std::vector<float> key{halfWidth, halfHeight, static_cast<float>(verticesPerAxis)};
    auto found = meshes.find(key);
    if (found != meshes.end()) {
        return found->second;
    }
    IMesh* mesh = BuildGrid(verticesPerAxis, halfWidth, halfHeight);
    meshes[key] = mesh;
    return mesh;
}

IMesh* BuildGrid(int n, float a, float b) {
    n = std::clamp(n, 2, 256);
    // n x n vertices and two triangles per cell; at the largest n, 256, the highest index 65535
    // still fits an unsigned short.
    auto* mesh = new CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT>(2 * (n - 1) * (n - 1), n * n);
    CUSTOMVERTEX_TEXTURE_STRUCT* v = mesh->TypedVertices();
    D3DXVECTOR3 low(0, 0, 0);
    D3DXVECTOR3 high(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            float fi = static_cast<float>(i) / static_cast<float>(n - 1);
            float fj = static_cast<float>(j) / static_cast<float>(n - 1);
            CUSTOMVERTEX_TEXTURE_STRUCT& vertex = v[i * n + j];
            // x runs from -a to a along i, y from -b to b along j; at n = 2, vertex i = 1, j = 0
            // is (a, -b, 0) with uv (1, 1).
            vertex = {2 * a * (fi - 0.5f), 2 * b * (fj - 0.5f), 0.0f, fi, 1.0f - fj};
            low.x = std::min(low.x, vertex.x);
            low.y = std::min(low.y, vertex.y);
            high.x = std::max(high.x, vertex.x);
            high.y = std::max(high.y, vertex.y);
        }
    }
    unsigned short* index = mesh->Indices();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            const int d = j + n * i;
            // Two triangles per cell: at n = 3, cell d = 1 gives 1, 2, 4 and 2, 5, 4.
            const int cell[6] = {d, d + 1, d + n, d + 1, d + n + 1, d + n};
            for (int k : cell) {
                *index++ = static_cast<unsigned short>(k);
            }
        }
    }
    mesh->CreateBuffers();
    mesh->boxMin = low;
    mesh->boxMax = high;
    mesh->ComputeBoundingSphere();
    mesh->FreeArrays();
    return mesh;
}
