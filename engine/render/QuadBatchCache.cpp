/*
 * Builds and caches meshes of unit quads centred on the origin, stacked by quad index in z and
 * keyed by quad count. A count is clamped to 1..16384 because 4*16384 = 65536 vertices is the most
 * 16-bit indices reach. The clamped value is also the key, so 0 and 1 share a mesh.
 */
#include "engine/render/QuadBatchCache.h"

#include <algorithm>

QuadBatchCache::~QuadBatchCache() {
    for (auto& [count, mesh] : meshes) {
        delete mesh;
    }
}

IMesh* QuadBatchCache::Get(int count) {
    count = std::clamp(count, 1, 16384);
    auto found = meshes.find(count);
    if (found != meshes.end()) {
        return found->second;
    }
    IMesh* mesh = BuildQuadBatch(count);
    meshes[count] = mesh;
    return mesh;
}

IMesh* BuildQuadBatch(int count) {
    count = std::clamp(count, 1, 16384);
    auto* mesh = new CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT>(2 * count, 4 * count);
    CUSTOMVERTEX_TEXTURE_STRUCT* v = mesh->TypedVertices();
    unsigned short* index = mesh->Indices();
    // Texture coordinates are u = x+0.5 and v = 0.5-y, so corner (-0.5,0.5) maps to (0,0).
    const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    for (int q = 0; q < count; ++q) {
        for (int c = 0; c < 4; ++c) {
            float x = corners[c][0];
            float y = corners[c][1];
            v[4 * q + c] = {x, y, static_cast<float>(q), x + 0.5f, 0.5f - y};
        }
        // Two triangles per quad, (0,1,2) and (1,3,2), both clockwise in x and y.
        const int quad[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 1, 4 * q + 3, 4 * q + 2};
        for (int k : quad) {
            *index++ = static_cast<unsigned short>(k);
        }
    }
    mesh->CreateBuffers();
    mesh->boxMin = D3DXVECTOR3(-0.5f, -0.5f, 0.0f);
    mesh->boxMax = D3DXVECTOR3(0.5f, 0.5f, static_cast<float>(count - 1));
    mesh->ComputeBoundingSphere();
    mesh->FreeArrays();
    return mesh;
}
