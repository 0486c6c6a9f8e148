// Helpers of the world tests: meshes with a chosen box and sphere that need
// no device, a device of the game's own start-up steps, probes that find
// where a collision object really is, matrix builders, and one depth-tested
// frame drawn and read back.
#pragma once

#include "engine/app/Game.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderGlobals.h"
#include "platform/harness/Harness.h"
#include "platform/d3dx9/math/D3DXMath.h"
#include "platform/solid/Solid.h"

#include <gtest/gtest.h>

#include <memory>

namespace worldtest {

// A mesh that only carries bounds (its arrays are never drawn).
inline std::unique_ptr<IMesh> BoundsMesh(D3DXVECTOR3 boxMin, D3DXVECTOR3 boxMax, float sphereRadius = 0) {
    auto mesh = std::make_unique<CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT>>(1, 3);
    mesh->boxMin = boxMin;
    mesh->boxMax = boxMax;
    mesh->sphereCentre = (boxMin + boxMax) / 2.0f;
    mesh->sphereRadius = sphereRadius;
    return mesh;
}

// The game's window and device (for textures, effects and draws).
class Device {
public:
    Device() { ready = game.CreateMainWindow() && game.CreateDevice(); }
    ~Device() { game.Shutdown(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    Game game;
    bool ready = false;
};

// Whether a tiny sphere at p lies inside the collision object.
inline bool Inside(DT_ObjectHandle object, const D3DXVECTOR3& p) {
    DT_ShapeHandle dot = DT_NewSphere(0.001f);
    DT_ObjectHandle probe = DT_CreateObject(nullptr, dot);
    const DT_Vector3 at = {p.x, p.y, p.z};
    DT_SetPosition(probe, at);
    DT_Vector3 point;
    const bool hit = DT_GetCommonPoint(object, probe, point);
    DT_DestroyObject(probe);
    DT_DeleteShape(dot);
    return hit;
}

// The extent of the object from p along the unit direction d: inside at
// reach - margin, outside at reach + margin.
inline ::testing::AssertionResult ReachesTo(DT_ObjectHandle object, const D3DXVECTOR3& p, const D3DXVECTOR3& d,
                                            float reach, float margin = 0.01f) {
    const bool in = Inside(object, p + d * (reach - margin));
    const bool out = Inside(object, p + d * (reach + margin));
    if (in && !out) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected the surface at " << reach << " (inside just before: " << in
                                         << ", inside just after: " << out << ")";
}

inline D3DXMATRIX Rows(D3DXVECTOR3 right, D3DXVECTOR3 up, D3DXVECTOR3 front, D3DXVECTOR3 position) {
    return D3DXMATRIX(right.x, right.y, right.z, 0, up.x, up.y, up.z, 0, front.x, front.y, front.z, 0, position.x,
                      position.y, position.z, 1);
}

inline D3DXMATRIX RotationY(float angle, D3DXVECTOR3 position = {0, 0, 0}) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, angle);
    m._41 = position.x;
    m._42 = position.y;
    m._43 = position.z;
    return m;
}

inline D3DXVECTOR3 Row(const D3DXMATRIX& m, int r) { return D3DXVECTOR3(m.m[r][0], m.m[r][1], m.m[r][2]); }

inline ::testing::AssertionResult Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-4f) {
    const D3DXVECTOR3 d = a - b;
    if (D3DXVec3Length(&d) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Runs draw() with the depth test and depth writes on, then turns both off.
template <typename Draw>
void WithDepthTest(Draw draw) {
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    direct3DDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    draw();
    direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
}

// Clears to black, runs draw() between BeginScene and EndScene with the
// depth test and depth writes on, presents and reads the frame back.
template <typename Draw>
harness::Frame DrawFrame(Draw draw) {
    harness::CaptureFrames(true);
    direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    direct3DDevice->BeginScene();
    WithDepthTest(draw);
    direct3DDevice->EndScene();
    direct3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
    harness::CaptureFrames(false);
    return harness::LastFrame();
}

}  // namespace worldtest
