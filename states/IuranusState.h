// The play state of the first planet. Each frame: the camera, the player,
// the minds and animations of the enemies (and the planet's elements), the
// particles, the surface partition (every 0.1 s, and at once after a
// restart), the contacts and the planet logic, each gated by its enable
// flag, then the HUD; then the switch to the end, lost or pause state. Its
// two scene passes are the iuranus lists the other iuranus states reuse.
#pragma once

#include "states/CameraAndPlayer.h"
#include "states/GameState.h"
#include "states/IuranusHud.h"

#include <string>

class IuranusState : public GameState {
public:
    void Load() override;
    void ReloadEffects() override;
    // Unless resumed (restartOnEnter cleared): the follow camera over the
    // player and the event "iuranus_restart_planet"; the partition is
    // brought up to date in the next frame. The first time after a load of
    // the effects, an unshown frame of the state is drawn.
    void Enter() override;
    // The camera stops shaking.
    void Leave() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;
    void RenderHud() override;

    // The scene lists, as the other iuranus states draw them.
    static void RenderOpaqueScene();
    static void RenderTransparentScene();

    float repartitionPeriod = 0.1f;
    float repartitionTimer = 0;
    IuranusHud hud;
    bool restartOnEnter = true;
    bool forceRepartition = true;
    // The unshown frame was drawn with the effects in force.
    bool drawnUnshown = false;

private:
    // The HUD takes the planet logic's counts; Enter does it too, so the
    // frame a run starts or continues in shows no count of the run before.
    void TakeHudCounts();
};

extern IuranusState iuranusState;

// The follow camera of a run on the first planet, from its start and after
// a Continue.
extern const FollowCameraTuning iuranusPlayCamera;
