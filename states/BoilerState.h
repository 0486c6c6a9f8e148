// The play state of the second planet. Each frame: the landing shake's end,
// the burn of a player fallen within 23 of the centre ("on_player_fired"),
// the camera, the player, the fireballs, fire platforms and bosses, the
// animations, levers and canons, the particles, the player's flicker, the
// contacts, the planet logic and the HUD; then the switch to the end, lost
// or pause state. On the render-to-texture path a lava distortion object
// refracts the picture; scripts can switch the atmospheres off.
#pragma once

#include "world/objects/Object.h"
#include "planets/script/AtmospheresSwitch.h"
#include "states/BoilerHud.h"
#include "states/CameraAndPlayer.h"
#include "states/GameState.h"

#include <string>

class BoilerState : public GameState, public AtmospheresSwitch {
public:
    void Load() override;
    void ReloadEffects() override;
    // Unless resumed (restartOnEnter cleared): the follow camera, the
    // sphere controller, "idle", the flags cleared and "boiler_init". The
    // first time after a load of the effects, an unshown frame of the state
    // is drawn.
    void Enter() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;
    void RenderHud() override;

    // Drawn unless flickering in the half period where the sine is not
    // positive.
    bool PlayerShown() const;

    float flickerSine = 1.0f;
    float flickerPhase = 0;
    Object lavaDistortion;
    BoilerHud hud;
    bool restartOnEnter = true;
    // The unshown frame was drawn with the effects in force.
    bool drawnUnshown = false;

private:
    // The HUD takes the planet logic's burn counts.
    void TakeHudCounts();
};

extern BoilerState boilerState;

// The follow camera of a run on the second planet, from the landing and
// after a Continue.
extern const FollowCameraTuning boilerPlayCamera;

// The landing shake, started by the arrival and ended by the play state
// after 0.3 s.
extern bool landingShakeActive;
extern float landingShakeTime;

// A player nearer than this to the boiler's centre is burnt.
constexpr float kBoilerBurnRadius = 23.0f;
