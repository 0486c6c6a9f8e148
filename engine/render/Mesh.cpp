/*
 * Stores indexed triangle geometry and draws it on the shared Direct3D device, in one of three
 * vertex formats. IMesh holds the counts, bounds and draw ranges, and CoreMesh keeps the CPU
 * vertex and index arrays and the GPU buffers. Builders fill the arrays first and then call
 * CreateBuffers to copy them to the GPU. ComputeBoundingSphere must run while the arrays still
 * exist, and FreeArrays comes last. Draw needs both buffers and the device; without any of them it
 * draws nothing.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstring>

IMesh::IMesh(int faceCount, int vertexCount) : vertexCount(vertexCount), faceCount(faceCount) {
    // Every mesh starts with one subset, starting at index 0 and covering all faceCount triangles.
    // DrawSubset(0) therefore draws the whole mesh. The destructor owns and deletes every subset
    // pointer.
    subsets.push_back(new MeshSubset{0, faceCount});
}

IMesh::~IMesh() {
    for (MeshSubset* subset : subsets) {
        delete subset;
    }
}

void IMesh::DrawSubset(unsigned i) {
    if (i < subsets.size()) {
        Draw(subsets[i]->startIndex, subsets[i]->primitiveCount);
    }
}

// Passing -1 as primitiveCount reaches Draw unchanged, and Draw then uses faceCount.
void IMesh::DrawSubsetCount(unsigned i, int primitiveCount) {
    if (i < subsets.size()) {
        Draw(subsets[i]->startIndex, primitiveCount);
    }
}

namespace {

// These overloads are picked at compile time from a null pointer of the vertex type. A vertex type
// without an overload therefore fails to build rather than drawing with the wrong layout.
IDirect3DVertexDeclaration9* DeclarationOf(const CUSTOMVERTEX_TEXTURE_STRUCT*) { return vertexDeclTexture; }
IDirect3DVertexDeclaration9* DeclarationOf(const CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT*) {
    return vertexDeclNormalTangentTexture;
}
IDirect3DVertexDeclaration9* DeclarationOf(const CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT*) {
    return vertexDeclSkinned;
}

}  // namespace

template <class VERTEX>
CoreMesh<VERTEX>::~CoreMesh() {
    if (vertexBuffer) {
        vertexBuffer->Release();
    }
    if (indexBuffer) {
        indexBuffer->Release();
    }
    FreeArrays();
}

template <class VERTEX>
void CoreMesh<VERTEX>::Draw(int startIndex, int primitiveCount) {
    if (!direct3DDevice || !vertexBuffer || !indexBuffer) {
        return;
    }
    if (primitiveCount < 0) {
        primitiveCount = faceCount;
    }
    direct3DDevice->SetIndices(indexBuffer);
    direct3DDevice->SetStreamSource(0, vertexBuffer, 0, sizeof(VERTEX));
    direct3DDevice->SetVertexDeclaration(DeclarationOf(static_cast<const VERTEX*>(nullptr)));
    // The base vertex and minimum index are 0, and all vertexCount vertices are declared
    // reachable. startIndex counts indices, not triangles.
    direct3DDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertexCount),
                                         static_cast<UINT>(startIndex), static_cast<UINT>(primitiveCount));
}

template <class VERTEX>
HRESULT CoreMesh<VERTEX>::CreateBuffers() {
    // Old buffers are released first, so a second call rebuilds them instead of leaking. They also
    // stay null if a later step fails.
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    if (indexBuffer) {
        indexBuffer->Release();
        indexBuffer = nullptr;
    }
    // The CPU arrays must still exist, so this must run before FreeArrays.
    if (!direct3DDevice || !vertices || !indices) {
        return D3DERR_INVALIDCALL;
    }
    const UINT vertexBytes = static_cast<UINT>(vertexCount) * sizeof(VERTEX);
    // Each face takes three 16-bit indices, or 6 bytes. For example, 100 faces need 600 bytes, and
    // 10 vertices of 44 bytes need 440.
    const UINT indexBytes = static_cast<UINT>(faceCount) * 6;
    HRESULT result =
        direct3DDevice->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vertexBuffer, nullptr);
    if (FAILED(result)) {
        return result;
    }
    result = direct3DDevice->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                               &indexBuffer, nullptr);
    if (FAILED(result)) {
        return result;
    }
    void* data = nullptr;
    result = vertexBuffer->Lock(0, vertexBytes, &data, 0);
    if (FAILED(result)) {
        return result;
    }
    std::memcpy(data, vertices, vertexBytes);
    result = vertexBuffer->Unlock();
    if (FAILED(result)) {
        return result;
    }
    result = indexBuffer->Lock(0, indexBytes, &data, 0);
    if (FAILED(result)) {
        return result;
    }
    std::memcpy(data, indices, indexBytes);
    return indexBuffer->Unlock();
}

template <class VERTEX>
void CoreMesh<VERTEX>::FreeArrays() {
    delete[] vertices;
    delete[] indices;
    // Nulling the pointers means a later call or the destructor deletes nothing twice.
    vertices = nullptr;
    indices = nullptr;
}

template <class VERTEX>
void CoreMesh<VERTEX>::ComputeBoundingSphere() {
    // The centre is the box midpoint, not the vertex average, so boxMin and boxMax must be set
    // first. The radius is the distance from that centre to the farthest vertex. It is 0 once the
    // arrays are freed.
    sphereCentre = (boxMin + boxMax) / 2.0f;
    float largest = 0;
    for (int i = 0; vertices && i < vertexCount; ++i) {
        float dx = vertices[i].x - sphereCentre.x;
        float dy = vertices[i].y - sphereCentre.y;
        float dz = vertices[i].z - sphereCentre.z;
        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    }
    sphereRadius = std::sqrt(largest);
}

// Explicit instantiation of the three vertex formats; the header's extern declarations make other
// files link to these.
template class CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT>;
template class CoreMesh<CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT>;
template class CoreMesh<CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT>;
