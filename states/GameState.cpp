/*
 * The helpers every state calls: the composite draw, the switch by name, two blend toggles on the
 * global device, and input edges read from the one shared ioStatus.
 */
#include "states/GameState.h"

#include "engine/input/IOStatus.h"
#include "engine/render/RenderGlobals.h"
#include "states/ScreenQuad.h"

// The run starts with the full count of continues.
int continuesLeft = maxContinues;

void GameState::RenderComposite() { screenQuad.Render(); }

bool SwitchToState(const std::string& name) {
    IGameState* next = FindState(name);
    if (!next) {
        return false;
    }
    ChangeState(next);
    return true;
}

void AlphaBlendOn() {
    direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // The result is src·α + dest·(1−α). For example, an alpha of 0.25 keeps three quarters of what
    // was already drawn.
    direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void AlphaBlendOff() { direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }

bool AcceptPressed() { return IsJustPressed(ioStatus.start) || IsJustPressed(ioStatus.select_option); }

bool PausePressed() { return IsJustPressed(ioStatus.start); }

bool UpPushed() { return IsUpJustPushed(ioStatus.directionFlags); }

bool DownPushed() { return IsDownJustPushed(ioStatus.directionFlags); }

// Left and right compare the current and last flags directly. A direction held across two frames
// gives false.
bool LeftPushed() { return ioStatus.directionFlags.left && !ioStatus.directionFlags.leftLast; }

bool RightPushed() { return ioStatus.directionFlags.right && !ioStatus.directionFlags.rightLast; }

bool BackPressed() { return IsJustPressed(ioStatus.exit_options); }
