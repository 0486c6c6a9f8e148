// The game is a machine of states: the state interface, the fixed table of
// the states, the current state and the switch, the per-frame render driver
// and the loading splash drawn once before anything is loaded.
#pragma once

#include <string>

class IGameState {
public:
    virtual ~IGameState() = default;
    // dt is the previous frame's duration in seconds; may switch the state.
    virtual void Update(float dt) = 0;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    virtual const std::string& GetName() = 0;
    virtual void Load() {}
    virtual void ReloadEffects() {}
    virtual void BeginFrame();
    virtual void EndFrame();
    virtual void BeginRenderToTexture();
    virtual void EndRenderToTexture();
    virtual void RenderPrePass() = 0;
    virtual void RenderOpaque() = 0;
    virtual void RenderTransparent() = 0;
    virtual void Render2D() = 0;
    virtual void RenderHud() = 0;
    virtual void RenderDebug() = 0;
    virtual void RenderComposite() = 0;
};

constexpr int kStateTableSize = 25;
// The 18 states in their fixed order, the rest null (filled statically by
// the states themselves). A state not built yet leaves a null in its place;
// the walks over the table step over such gaps.
extern IGameState* stateTable[kStateTableSize];
extern IGameState* currentState;

// The first state of the table bearing exactly this name, or null.
IGameState* FindState(const std::string& name);
// Leave the current state (if any), then enter `next`, which is current
// while its Enter runs. Null (a name no state bears) changes nothing.
void ChangeState(IGameState* next);
// Draws the current state's passes, through the render target when
// `renderToTexture` is set and the target exists, else directly; ends on
// the perspective camera.
void RenderFrame();
// One frame with the loading picture that suits the aspect ratio.
void ShowLoadingSplash();
// The state's passes drawn once as RenderFrame draws them, nothing culled,
// then cleared away instead of presented: the GL driver makes its program
// variants for the drawing states met there, not in a frame that is shown.
void DrawUnshownFrame(IGameState* state);
// True while DrawUnshownFrame draws: a pass may add what is not in the
// scene yet but will be (a kind of enemy, say).
bool DrawingUnshownFrame();
