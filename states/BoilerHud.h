// The second planet's HUD: the time left and one face per burn the player
// may still survive; the face just lost blinks for 3 seconds; once the boss
// fight has begun, one flame per zone the boss needs hit, put out (a black
// cross) for each zone hit. The play state copies the planet logic's burn
// counts and the boss's hits into the inputs before Load (firedRetries),
// Update and Render.
#pragma once

#include "states/PlanetHud.h"

class BoilerHud : public PlanetHud {
public:
    void Load();
    // Reads the timer, runs the welcome banner and the blink.
    void Update(float dt);
    void RenderView(HudView view) override;
    void ReloadEffects();
    // Burns still allowed: firedRetries - firedCount.
    int Remaining() const { return firedRetries - firedCount; }

    // Inputs, from the planet logic.
    int firedRetries = 0;
    int firedCount = 0;
    bool bossShown = false;  // the boss's zones have been shown: the fight is on
    int bossZones = 0;       // hits that beat the boss
    int bossHits = 0;

    int shownFaces = 0;  // the remaining count the blink last took note of
    Object faceIcon;
    Object lostFaceIcon;
    Object bossZoneIcon;
    Object bossHitIcon;
    float blinkDuration = 0;
    float blinkElapsed = 0;
    bool blinkVisible = false;
    float blinkPhase = 0;

private:
    void UpdateBlink(float dt);
};
