// Static meshes from the game's mesh files (folder "mesh") and skinned
// meshes built once from Cal3D core meshes, each shared by pointer and owned
// here until the cache is destroyed.
//
// Mesh file, little-endian, no header:
//   int32 V, int32 (ignored), int32 F,
//   V x 8 float32 (position, normal, u, v),
//   F x 3 int32 vertex indices counted from 1,
//   3 float32 box minimum, 3 float32 box maximum.
// Front faces are clockwise as seen by the viewer. Tangents are computed on
// load; the box is taken as stored.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/render/Mesh.h"

#include <map>
#include <string>

class CalCoreMesh;

class MeshCache : public Singleton<MeshCache> {
public:
    ~MeshCache();
    // The mesh of a file of the "mesh" folder. A file that fails to load is
    // remembered as null and never read again.
    IMesh* Load(const std::string& fileName);
    // The skinned mesh of a core mesh, under the caller's key (the core
    // model's name), bounds turned by RotateMeshBoundsX. Null (and
    // remembered) for a core mesh that cannot be converted.
    IMesh* LoadCalMesh(const std::string& key, CalCoreMesh* coreMesh);

private:
    friend class Singleton<MeshCache>;
    MeshCache() = default;
    std::map<std::string, IMesh*> meshes;
};

// A mesh in the NORMAL_TAN_TEXTURE format, or null for a file that cannot
// be opened, is short, or holds counts or indices out of range.
IMesh* ReadMeshFile(const std::string& path);

// Per-vertex tangents from the triangles' texture directions, made
// perpendicular to the normal. Triangles with degenerate texture
// coordinates add nothing; a vertex left without a direction gets some unit
// vector perpendicular to its normal.
void ComputeTangents(int vertexCount, const D3DXVECTOR3* positions, const D3DXVECTOR3* normals,
                     const float (*uvs)[2], int faceCount, const unsigned short* indices, D3DXVECTOR3* tangents);

// The skinned mesh of a core mesh's submesh (submesh 0 when it has exactly
// one, else submesh 1), faces reversed. Each vertex keeps its four largest
// influences, renormalised. Null for a null core mesh, a missing or empty
// submesh, more than 65536 vertices, or a face or bone id out of range.
IMesh* BuildCalMesh(CalCoreMesh* coreMesh);

// Turns the box corners and the sphere centre by -pi/2 about X, as the
// Cal3D loader turns the skeleton: (x, y, z) becomes (x, z, -y).
void RotateMeshBoundsX(IMesh* mesh);
