// Meshes of N unit quads told apart by their z (the quad's index), for
// particle emitters and blob shadows.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/render/Mesh.h"

#include <map>

class QuadBatchCache : public Singleton<QuadBatchCache> {
public:
    ~QuadBatchCache();
    // 1..16384 quads (the reach of 16-bit indices).
    IMesh* Get(int count);

private:
    friend class Singleton<QuadBatchCache>;
    QuadBatchCache() = default;
    std::map<int, IMesh*> meshes;
};

IMesh* BuildQuadBatch(int count);
