/*
 * Turns mesh files and Cal3D core meshes into meshes with normals, tangents and bounds, and caches
 * them by name. ReadMeshBytes checks the header and size and reads the file. ReadMeshFile then
 * decodes vertices, 1-based indices and the stored box. BuildCalMesh does the same for a skinned
 * submesh and derives the box from the positions. Both builders fill tangents, upload the buffers,
 * set the box, compute the sphere and free the CPU arrays, in that order. Failures return null,
 * and the cache keeps that null.
 */
#include "engine/render/MeshCache.h"

#include "engine/data/DataLocatorManager.h"

#include <cal3d/coremesh.h>
#include <cal3d/coresubmesh.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

// The counts, floats and indices are copied byte for byte, which only decodes correctly on a
// little-endian host.
static_assert(std::endian::native == std::endian::little, "mesh files are read in place as little-endian");

namespace {

using FileMesh = CoreMesh<CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT>;
using SkinnedMesh = CoreMesh<CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT>;

// 16-bit indices address vertices 0 to 65535, so 65536 is the most a mesh can use.
constexpr int64_t kMaxVertices = 65536;

// The bytes a mesh file's header asks for: 36 + 32 V + 12 F, with V and F
// the counts it holds. Anything that is not a regular file, counts out of
// range and files too short for their counts are refused before anything is
// allocated; bytes after the box are not read.
bool ReadMeshBytes(const std::string& path, std::vector<char>& bytes, int32_t& vertexCount, int32_t& faceCount) {
    // The error_code overloads turn filesystem failures into a false return instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    char header[12];
    if (!in || !in.read(header, sizeof header)) {
        return false;
    }
    // Bytes 4 to 7, the ignored count, are skipped.
    std::memcpy(&vertexCount, header, 4);
    std::memcpy(&faceCount, header + 8, 4);
    if (vertexCount < 0 || vertexCount > kMaxVertices || faceCount < 0) {
        return false;
    }
    // The 36 bytes are the 12-byte header plus the 24-byte box. Each vertex takes 8 floats (32
    // bytes) and each face 3 int32 (12 bytes). For V=3 and F=1 that is 36+96+12 = 144 bytes. The
    // wide type keeps 12*F from overflowing.
    const std::uintmax_t needed = 36 + 32 * static_cast<std::uintmax_t>(vertexCount) + 12 * static_cast<std::uintmax_t>(faceCount);
    if (size < needed) {
        return false;
    }
    // The allocation happens only after the size check, so a header cannot ask for more than the
    // file holds.
    bytes.resize(static_cast<size_t>(needed));
    std::memcpy(bytes.data(), header, sizeof header);
    return static_cast<bool>(in.read(bytes.data() + sizeof header, static_cast<std::streamsize>(needed - sizeof header)));
}

// memcpy reads unaligned values without aliasing problems. The caller must keep offset + sizeof(T)
// inside bytes.
template <class T>
T ReadAt(const std::vector<char>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

D3DXVECTOR3 AnyPerpendicular(const D3DXVECTOR3& n) {
    // Crossed with the axis it is least aligned with.
    const float ax = std::fabs(n.x);
    const float ay = std::fabs(n.y);
    const float az = std::fabs(n.z);
    // This picks the axis matching n's smallest component, so the cross product stays well away
    // from zero for a unit normal. For n=(0,0,1) the axis is X and the result is (0,1,0). A zero
    // normal falls through to (1,0,0).
    D3DXVECTOR3 axis = ax <= ay && ax <= az ? D3DXVECTOR3(1, 0, 0) : (ay <= az ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, 1));
    D3DXVECTOR3 p;
    D3DXVec3Cross(&p, &n, &axis);
    const float length = D3DXVec3Length(&p);
    return length > 1e-12f ? p / length : D3DXVECTOR3(1, 0, 0);
}

// Tangents of a built mesh's CPU vertices, written into their tangent field.
template <class VERTEX>
void FillTangents(VERTEX* vertices, int vertexCount, const unsigned short* indices, int faceCount) {
    // ComputeTangents takes separate arrays, so the vertices are split here. VERTEX needs
    // position, normal, u, v and tangent fields, which both normal formats have.
    std::vector<D3DXVECTOR3> positions(static_cast<size_t>(vertexCount));
    std::vector<D3DXVECTOR3> normals(static_cast<size_t>(vertexCount));
    // This is an array of float[2] pairs, matching the uvs parameter type.
    auto uvs = std::make_unique<float[][2]>(static_cast<size_t>(vertexCount));
    std::vector<D3DXVECTOR3> tangents(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const VERTEX& v = vertices[i];
        positions[static_cast<size_t>(i)] = D3DXVECTOR3(v.x, v.y, v.z);
        normals[static_cast<size_t>(i)] = D3DXVECTOR3(v.nx, v.ny, v.nz);
        uvs[static_cast<size_t>(i)][0] = v.u;
        uvs[static_cast<size_t>(i)][1] = v.v;
    }
    ComputeTangents(vertexCount, positions.data(), normals.data(), uvs.get(), faceCount, indices, tangents.data());
    for (int i = 0; i < vertexCount; ++i) {
        const D3DXVECTOR3& t = tangents[static_cast<size_t>(i)];
        vertices[i].tx = t.x;
        vertices[i].ty = t.y;
        vertices[i].tz = t.z;
    }
}

}  // namespace

MeshCache::~MeshCache() {
    // Null entries are cached too, and deleting them does nothing.
    for (auto& [name, mesh] : meshes) {
        delete mesh;
    }
}

// The cache key is the file name as given, not the full path.
IMesh* MeshCache::Load(const std::string& fileName) {
    auto found = meshes.find(fileName);
    if (found != meshes.end()) {
        return found->second;
    }
    IMesh* mesh = ReadMeshFile(DataLocatorManager::Instance()->GetPath("mesh") + fileName);
    meshes[fileName] = mesh;
    return mesh;
}

IMesh* MeshCache::LoadCalMesh(const std::string& key, CalCoreMesh* coreMesh) {
    // On a hit, coreMesh is ignored, so a second core mesh under the same key gets the first mesh.
    auto found = meshes.find(key);
    if (found != meshes.end()) {
        return found->second;
    }
    IMesh* mesh = BuildCalMesh(coreMesh);
    if (mesh) {
        // The rotation runs only when a mesh is first built, so each cached mesh's bounds are
        // turned exactly once.
        RotateMeshBoundsX(mesh);
    }
    meshes[key] = mesh;
    return mesh;
}

IMesh* ReadMeshFile(const std::string& path) {
    std::vector<char> bytes;
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    if (!ReadMeshBytes(path, bytes, vertexCount, faceCount)) {
        return nullptr;
    }

    // The unique_ptr frees the mesh and its arrays on the early return for a bad index.
    auto mesh = std::make_unique<FileMesh>(faceCount, vertexCount);
    CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT* vertices = mesh->TypedVertices();
    size_t offset = 12;
    for (int32_t i = 0; i < vertexCount; ++i, offset += 32) {
        float f[8];
        std::memcpy(f, bytes.data() + offset, sizeof f);
        // Tangents start at zero and are filled by FillTangents below.
        vertices[i] = {f[0], f[1], f[2], f[3], f[4], f[5], 0, 0, 0, f[6], f[7]};
    }
    unsigned short* indices = mesh->Indices();
    // Indices are counted from 1 in the file: with V=3, the values 1 to 3 become 0 to 2. A 0 or a
    // value above V rejects the whole file.
    for (int64_t k = 0; k < 3 * static_cast<int64_t>(faceCount); ++k, offset += 4) {
        const int32_t index = ReadAt<int32_t>(bytes, offset);
        if (index < 1 || index > vertexCount) {
            return nullptr;
        }
        indices[k] = static_cast<unsigned short>(index - 1);
    }
    // The offset is now 12+32V+12F, so the 24 box bytes end exactly at the size ReadMeshBytes
    // checked.
    float box[6];
    std::memcpy(box, bytes.data() + offset, sizeof box);

    // Tangents and the upload need the CPU arrays. The box must be set before
    // ComputeBoundingSphere, which centres on it. FreeArrays therefore comes last.
    FillTangents(vertices, vertexCount, indices, faceCount);
    mesh->CreateBuffers();
    mesh->boxMin = D3DXVECTOR3(box[0], box[1], box[2]);
    mesh->boxMax = D3DXVECTOR3(box[3], box[4], box[5]);
    mesh->ComputeBoundingSphere();
    mesh->FreeArrays();
    return mesh.release();
}

void ComputeTangents(int vertexCount, const D3DXVECTOR3* positions, const D3DXVECTOR3* normals,
                     const float (*uvs)[2], int faceCount, const unsigned short* indices, D3DXVECTOR3* tangents) {
    // With no vertices there is nothing to write, and tangents is left untouched.
    if (vertexCount <= 0) {
        return;
    }
    std::vector<D3DXVECTOR3> sums(static_cast<size_t>(vertexCount), D3DXVECTOR3(0, 0, 0));
    for (int f = 0; f < faceCount; ++f) {
        const unsigned short i1 = indices[3 * f];
        const unsigned short i2 = indices[3 * f + 1];
        const unsigned short i3 = indices[3 * f + 2];
        // Faces naming a vertex past the arrays are skipped rather than read out of bounds.
        if (i1 >= vertexCount || i2 >= vertexCount || i3 >= vertexCount) {
            continue;
        }
        const D3DXVECTOR3 e1 = positions[i2] - positions[i1];
        const D3DXVECTOR3 e2 = positions[i3] - positions[i1];
        const float s1 = uvs[i2][0] - uvs[i1][0];
        const float s2 = uvs[i3][0] - uvs[i1][0];
        const float t1 = uvs[i2][1] - uvs[i1][1];
        const float t2 = uvs[i3][1] - uvs[i1][1];
        // The determinant is zero when the triangle's texture coordinates are collinear. For
        // example, with uvs (0,0), (1,0) and (2,0): s1=1, s2=2 and t1=t2=0, so the determinant is
        // 0 and the face is skipped.
        const float determinant = s1 * t2 - s2 * t1;
        if (std::fabs(determinant) < 1e-12f) {
            continue;
        }
        const float r = 1.0f / determinant;
        // sdir is the model-space direction in which u increases across the face. It is added
        // unnormalised to each of the face's three vertices.
        const D3DXVECTOR3 sdir = (e1 * t2 - e2 * t1) * r;
        // A determinant just above the threshold can still overflow to inf; such faces are dropped
        // so they cannot poison the sums.
        if (!std::isfinite(sdir.x) || !std::isfinite(sdir.y) || !std::isfinite(sdir.z)) {
            continue;
        }
        sums[i1] += sdir;
        sums[i2] += sdir;
        sums[i3] += sdir;
    }
    for (int i = 0; i < vertexCount; ++i) {
        const D3DXVECTOR3& n = normals[i];
        const D3DXVECTOR3& t = sums[static_cast<size_t>(i)];
        // The normal's component is removed, which is exact for unit normals. For n=(0,0,1) and a
        // sum of (1,0,1), the result is (1,0,0). A sum that is zero or parallel to n falls back to
        // AnyPerpendicular.
        D3DXVECTOR3 orthogonal = t - n * D3DXVec3Dot(&n, &t);
        const float length = D3DXVec3Length(&orthogonal);
        tangents[i] = length > 1e-6f ? orthogonal / length : AnyPerpendicular(n);
    }
}

// Cal3D is built without exported type information, which the sanitizer's
// dynamic-type check of its classes would need.
__attribute__((no_sanitize("vptr"))) IMesh* BuildCalMesh(CalCoreMesh* coreMesh) {
    if (!coreMesh) {
        return nullptr;
    }
    const int submeshCount = coreMesh->getCoreSubmeshCount();
    if (submeshCount <= 0) {
        return nullptr;
    }
    CalCoreSubmesh* submesh = coreMesh->getCoreSubmesh(submeshCount == 1 ? 0 : 1);
    if (!submesh) {
        return nullptr;
    }
    const std::vector<CalCoreSubmesh::Vertex>& source = submesh->getVectorVertex();
    const std::vector<CalCoreSubmesh::Face>& faces = submesh->getVectorFace();
    // The 64-bit type lets the size be compared with kMaxVertices without narrowing.
    const int64_t vertexCount = static_cast<int64_t>(source.size());
    if (vertexCount == 0 || vertexCount > kMaxVertices) {
        return nullptr;
    }
    const std::vector<std::vector<CalCoreSubmesh::TextureCoordinate>>& maps =
        submesh->getVectorVectorTextureCoordinate();
    // A submesh without texture maps uses this empty list, and its vertices keep u and v at 0.
    static const std::vector<CalCoreSubmesh::TextureCoordinate> noCoordinates;
    const std::vector<CalCoreSubmesh::TextureCoordinate>& uv = maps.empty() ? noCoordinates : maps[0];

    const int faceCount = static_cast<int>(faces.size());
    auto mesh = std::make_unique<SkinnedMesh>(faceCount, static_cast<int>(vertexCount));
    CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT* vertices = mesh->TypedVertices();
    // The box is seeded from the first vertex, which the check above guarantees exists, so it
    // stays tight for meshes away from the origin.
    D3DXVECTOR3 low(source[0].position.x, source[0].position.y, source[0].position.z);
    D3DXVECTOR3 high = low;
    std::vector<CalCoreSubmesh::Influence> influences;
    for (size_t i = 0; i < source.size(); ++i) {
        const CalCoreSubmesh::Vertex& in = source[i];
        CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT& out = vertices[i];
        // Zeroing leaves unused weight slots at 0 with bone 0, so a vertex with fewer than four
        // influences gains no extra weight.
        out = {};
        out.x = in.position.x;
        out.y = in.position.y;
        out.z = in.position.z;
        out.nx = in.normal.x;
        out.ny = in.normal.y;
        out.nz = in.normal.z;
        if (i < uv.size()) {
            out.u = uv[i].u;
            out.v = uv[i].v;
        }
        influences = in.vectorInfluence;
        for (const CalCoreSubmesh::Influence& influence : influences) {
            // Every influence is checked before truncation, so an out-of-range bone rejects the
            // mesh even if its weight would be dropped.
            if (influence.boneId < 0 || influence.boneId >= kMaxBones) {
                return nullptr;
            }
        }
        // For weights 0.4, 0.3, 0.2, 0.05 and 0.05, the first four are kept, with total 0.95,
        // giving about 0.421, 0.316, 0.211 and 0.053. Four or fewer influences are used as given.
        // stable_sort keeps equal weights in source order.
        if (influences.size() > 4) {
            // The four strongest, scaled back to the whole weight.
            std::stable_sort(influences.begin(), influences.end(),
                             [](const auto& a, const auto& b) { return a.weight > b.weight; });
            influences.resize(4);
            float total = 0;
            for (const auto& influence : influences) {
                total += influence.weight;
            }
            if (total > 0) {
                for (auto& influence : influences) {
                    influence.weight /= total;
                }
            }
        }
        for (size_t j = 0; j < influences.size(); ++j) {
            out.weights[j] = influences[j].weight;
            // Bone ids are stored as floats to fit the float4 bone-index element of the skinned
            // declaration.
            out.boneIds[j] = static_cast<float>(influences[j].boneId);
        }
        low.x = std::min(low.x, out.x);
        low.y = std::min(low.y, out.y);
        low.z = std::min(low.z, out.z);
        high.x = std::max(high.x, out.x);
        high.y = std::max(high.y, out.y);
        high.z = std::max(high.z, out.z);
    }
    unsigned short* indices = mesh->Indices();
    for (int f = 0; f < faceCount; ++f) {
        for (int k = 0; k < 3; ++k) {
            // Taking the ids from last to first reverses each triangle's winding.
            const auto id = faces[static_cast<size_t>(f)].vertexId[2 - k];
            if (id < 0 || static_cast<int64_t>(id) >= vertexCount) {
                return nullptr;
            }
            indices[3 * f + k] = static_cast<unsigned short>(id);
        }
    }

    FillTangents(vertices, static_cast<int>(vertexCount), indices, faceCount);
    mesh->CreateBuffers();
    mesh->boxMin = low;
    mesh->boxMax = high;
    mesh->ComputeBoundingSphere();
    mesh->FreeArrays();
    return mesh.release();
}

// -1.5707964 is -pi/2 as a float. For example, (1,2,3) becomes (1,3,-2). The radius is unchanged
// because a rotation keeps distances.
void RotateMeshBoundsX(IMesh* mesh) {
    if (!mesh) {
        return;
    }
    D3DXMATRIX rotation;
    D3DXMatrixRotationX(&rotation, -1.5707964f);
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &mesh->boxMin, &rotation);
    mesh->boxMin = turned;
    D3DXVec3TransformCoord(&turned, &mesh->boxMax, &rotation);
    mesh->boxMax = turned;
    D3DXVec3TransformCoord(&turned, &mesh->sphereCentre, &rotation);
    mesh->sphereCentre = turned;
}
