// What every state shares: empty passes unless a state draws something, the
// composite of the render texture, the switch by name, alpha blending for
// the 2D passes, the input edges the states read and the continues of a run.
#pragma once

#include "engine/state/IGameState.h"

#include <string>

class GameState : public IGameState {
public:
    void Leave() override {}
    void RenderPrePass() override {}
    void RenderOpaque() override {}
    void RenderTransparent() override {}
    void Render2D() override {}
    void RenderHud() override {}
    void RenderDebug() override {}
    // The full-screen quad with the render texture.
    void RenderComposite() override;
};

// ChangeState(FindState(name)); false, switching nothing, when no state
// bears the name.
bool SwitchToState(const std::string& name);

// Blending by source alpha (on) and none (off).
void AlphaBlendOn();
void AlphaBlendOff();

// Edges: pressed in this frame and not in the one before.
bool AcceptPressed();  // start or select_option
bool PausePressed();   // start only
bool UpPushed();
bool DownPushed();
bool LeftPushed();
bool RightPushed();
bool BackPressed();  // exit_options

// The continues of one run; at 0 a lost game can only go back to the menu.
constexpr int maxContinues = 5;
extern int continuesLeft;
