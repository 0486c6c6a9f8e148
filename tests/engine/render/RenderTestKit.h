// A window and device for render tests, the game's own start-up steps,
// read-back of what a mesh holds in its buffers, and mesh files written by
// hand (so that a test can also make them lie).
#pragma once

#include "engine/app/Game.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderGlobals.h"
#include "platform/harness/Harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RenderDevice {
public:
    // Render tests read back what they draw, frame or not.
    RenderDevice() {
        harness::SetDrawing(true);
        ready = game.CreateMainWindow() && game.CreateDevice();
    }
    ~RenderDevice() { game.Shutdown(); }
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    Game game;
    bool ready = false;
};

struct Corner {
    float p[3];
    float n[3];
    float uv[2];
};

inline void PutInt(std::string& out, int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
inline void PutFloat(std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// A mesh file with counts that may differ from the data that follows
// (the ignored second count is 0).
inline std::string MeshBytes(int32_t vertexCount, int32_t faceCount, const std::vector<Corner>& corners,
                             const std::vector<int32_t>& faceIndices, const float box[6]) {
    std::string out;
    PutInt(out, vertexCount);
    PutInt(out, 0);
    PutInt(out, faceCount);
    for (const Corner& c : corners) {
        for (float f : c.p) PutFloat(out, f);
        for (float f : c.n) PutFloat(out, f);
        for (float f : c.uv) PutFloat(out, f);
    }
    for (int32_t i : faceIndices) PutInt(out, i);
    for (int k = 0; k < 6; ++k) PutFloat(out, box[k]);
    return out;
}

// The vertices a mesh put into its vertex buffer.
template <class VERTEX>
std::vector<VERTEX> BufferedVertices(IMesh* mesh) {
    auto* typed = dynamic_cast<CoreMesh<VERTEX>*>(mesh);
    std::vector<VERTEX> out;
    if (!typed || !typed->vertexBuffer) {
        ADD_FAILURE() << "no vertex buffer of that format";
        return out;
    }
    void* data = nullptr;
    const UINT bytes = typed->vertexBuffer->Length();
    if (FAILED(typed->vertexBuffer->Lock(0, bytes, &data, 0))) {
        ADD_FAILURE() << "cannot lock the vertex buffer";
        return out;
    }
    out.resize(bytes / sizeof(VERTEX));
    std::memcpy(out.data(), data, out.size() * sizeof(VERTEX));
    typed->vertexBuffer->Unlock();
    return out;
}

// The indices a mesh put into its index buffer.
template <class VERTEX>
std::vector<unsigned short> BufferedIndices(IMesh* mesh) {
    auto* typed = dynamic_cast<CoreMesh<VERTEX>*>(mesh);
    std::vector<unsigned short> out;
    if (!typed || !typed->indexBuffer) {
        ADD_FAILURE() << "no index buffer of that format";
        return out;
    }
    void* data = nullptr;
    const UINT bytes = typed->indexBuffer->Length();
    if (FAILED(typed->indexBuffer->Lock(0, bytes, &data, 0))) {
        ADD_FAILURE() << "cannot lock the index buffer";
        return out;
    }
    out.resize(bytes / 2);
    std::memcpy(out.data(), data, bytes);
    typed->indexBuffer->Unlock();
    return out;
}
