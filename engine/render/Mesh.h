// Geometry in vertex and index buffers behind one interface, in three
// vertex formats with 16-bit indices. Builders fill the CPU arrays, copy
// them into the buffers once and free them.
#pragma once

#include "engine/render/RenderGlobals.h"
#include "platform/d3dx9/math/D3DXMath.h"

#include <vector>

struct CUSTOMVERTEX_TEXTURE_STRUCT {
    float x, y, z;
    float u, v;
};

struct CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT {
    float x, y, z;
    float nx, ny, nz;
    float tx, ty, tz;
    float u, v;
};

// The skinning palette's reach: bone ids run from 0 to kMaxBones - 1.
constexpr int kMaxBones = 40;

struct CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT {
    float x, y, z;
    float nx, ny, nz;
    float tx, ty, tz;
    float u, v;
    float weights[4];
    float boneIds[4];
};

static_assert(sizeof(CUSTOMVERTEX_TEXTURE_STRUCT) == 20);
static_assert(sizeof(CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT) == 44);
static_assert(sizeof(CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT) == 76);

struct MeshSubset {
    int startIndex;
    int primitiveCount;
};

class IMesh {
public:
    IMesh(int faceCount, int vertexCount);
    virtual ~IMesh();
    IMesh(const IMesh&) = delete;
    IMesh& operator=(const IMesh&) = delete;

    // A primitive count of -1 draws every triangle.
    virtual void Draw(int startIndex, int primitiveCount) = 0;
    // Nothing for a subset the mesh does not have.
    void DrawSubset(unsigned i);
    void DrawSubsetCount(unsigned i, int primitiveCount);
    virtual HRESULT CreateBuffers() = 0;
    virtual void FreeArrays() = 0;
    virtual void* Vertices() = 0;
    virtual unsigned short* Indices() = 0;
    virtual void ComputeBoundingSphere() = 0;

    int vertexCount;
    int faceCount;
    std::vector<MeshSubset*> subsets;
    D3DXVECTOR3 boxMin{0, 0, 0};
    D3DXVECTOR3 boxMax{0, 0, 0};
    D3DXVECTOR3 sphereCentre{0, 0, 0};
    float sphereRadius = 0;
};

template <class VERTEX>
class CoreMesh : public IMesh {
public:
    CoreMesh(int faceCount, int vertexCount)
        : IMesh(faceCount, vertexCount),
          vertices(new VERTEX[static_cast<size_t>(vertexCount)]),
          indices(new unsigned short[static_cast<size_t>(faceCount) * 3]) {}
    ~CoreMesh() override;

    void Draw(int startIndex, int primitiveCount) override;
    HRESULT CreateBuffers() override;
    void FreeArrays() override;
    void* Vertices() override { return vertices; }
    VERTEX* TypedVertices() { return vertices; }
    unsigned short* Indices() override { return indices; }
    void ComputeBoundingSphere() override;

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;

private:
    VERTEX* vertices;
    unsigned short* indices;
};

extern template class CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT>;
extern template class CoreMesh<CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT>;
extern template class CoreMesh<CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT>;
