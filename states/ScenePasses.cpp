/*
 * Sets the Direct3D render states of the scene passes through the one device, each step a few
 * SetRenderState calls. The opaque pass turns the depth test and depth writes on, and its end
 * draws the static scenery under alpha test and blending before turning both depth states off. The
 * transparent pass then tests depth without writing.
 */
#include "states/ScenePasses.h"

#include "engine/render/RenderGlobals.h"
#include "states/GameState.h"
#include "world/objects/StaticObjectManager.h"

namespace {

// With D3DCMP_GREATEREQUAL, only pixels whose alpha is 5 or more on the 0 to 255 scale pass.
constexpr DWORD kAlphaReference = 5;

void SetState(D3DRENDERSTATETYPE state, DWORD value) { direct3DDevice->SetRenderState(state, value); }

// Touches only the test and never the writes, so each caller sets writes itself.
void DepthTestOn() {
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

}  // namespace

void BeginOpaquePass() {
    DepthTestOn();
    SetState(D3DRS_ZWRITEENABLE, TRUE);
}

void EndOpaquePassWithScenery() {
    AlphaTestOn();
    AlphaBlendOn();
    RenderExisting<StaticObjectManager>();
    AlphaBlendOff();
    AlphaTestOff();
    // BeginTransparentPass does not set writes, so it relies on this line to leave them off.
    SetState(D3DRS_ZWRITEENABLE, FALSE);
    SetState(D3DRS_ZENABLE, FALSE);
}

void BeginTransparentPass() {
    AlphaBlendOn();
    DepthTestOn();
}

void BlendAddedOn() {
    SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ONE);
}

void EndTransparentPass() {
    SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetState(D3DRS_ZENABLE, FALSE);
    AlphaBlendOff();
}

void AlphaTestOn() {
    SetState(D3DRS_ALPHATESTENABLE, TRUE);
    SetState(D3DRS_ALPHAREF, kAlphaReference);
    SetState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

void AlphaTestOff() { SetState(D3DRS_ALPHATESTENABLE, FALSE); }
