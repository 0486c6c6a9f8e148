// A window and device for render tests, the game's own start-up steps,
// plus read-back of what a mesh holds in its buffers.
#pragma once

#include "engine/app/Game.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class RenderDevice {
public:
    RenderDevice() {
        ready = game.CreateMainWindow() && game.CreateDevice();
    }
    ~RenderDevice() { game.Shutdown(); }
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    Game game;
    bool ready = false;
};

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
