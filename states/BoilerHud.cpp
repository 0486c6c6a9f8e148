/*
 * Draws the boiler planet's HUD on top of PlanetHud's clock and welcome banner. Load places four
 * icons, and Update runs the timer, the banner and the blink. UpdateBlink compares the remaining
 * burns with shownFaces: a drop starts a 3-second blink of the lost face. RenderView draws the
 * remaining faces, the blinking lost face and the boss's zones, only in the play and pause states.
 */
#include "states/BoilerHud.h"

#include "engine/state/IGameState.h"
#include "states/ScreenIcon.h"

#include <cmath>

namespace {

// Faces start at the left and step right by 0.1325 per face.
constexpr float kFaceX = -0.9f;
constexpr float kFaceStep = 0.1325f;
constexpr float kFaceY = 0.83f;
// The boss's zones, in a row across the top's middle.
constexpr float kBossStep = 0.13f;
constexpr float kBossY = 0.83f;

}  // namespace

void BoilerHud::Load() {
    LoadClock("welcome_boiler.dds");
    PlaceScreenIcon(faceIcon, "happy_face.dds", 0, 0, 0.065f, 0.065f);
    PlaceScreenIcon(lostFaceIcon, "fired_face_low.dds", 0, 0, 0.065f, 0.065f);
    PlaceScreenIcon(bossZoneIcon, "boss_zone.dds", 0, 0, 0.065f, 0.065f);
    PlaceScreenIcon(bossHitIcon, "boss_zone_hit.dds", 0, 0, 0.065f, 0.065f);
    // Taken from the retries, so the first lost burn is seen as a drop.
    shownFaces = firedRetries;
}

void BoilerHud::Update(float dt) {
    ReadTimeout("boiler_planet_timeout");
    UpdateWelcome(dt);
    UpdateBlink(dt);
}

void BoilerHud::UpdateBlink(float dt) {
    const int remaining = Remaining();
    // Both times start at 0, so no blink is running before the first drop.
    if (blinkDuration <= blinkElapsed) {
        blinkVisible = false;
        // The count is back to none (a new run): follow the remaining
        // count up, so that the next burn blinks again.
        if (firedCount == 0) {
            shownFaces = remaining;
        }
    } else if (firedCount != 0) {
        blinkElapsed += dt;
        // At 20 radians a second the sine repeats about every 0.31 s, giving about nine and a half
        // flashes over 3 s.
        blinkPhase += 20 * dt;
        blinkVisible = std::sin(blinkPhase) > 0;
    } else {
        blinkElapsed = blinkDuration + blinkElapsed;
        shownFaces = remaining;
        blinkVisible = false;
    }
    // For example, with shownFaces 3 and 2 remaining, a 3-second blink starts and the lost face
    // shows in slot 2.
    if (remaining < shownFaces) {
        shownFaces = remaining;
        blinkDuration = 3;
        blinkElapsed = 0;
    }
}

void BoilerHud::RenderView(HudView view) {
    RenderClock("boiler_state");
    const std::string state = currentState ? currentState->GetName() : std::string();
    if (state == "boiler_state" || state == "pause_boiler_state") {
        const int remaining = Remaining();
        for (int i = 0; i < remaining; ++i) {
            faceIcon.SetPosition(D3DXVECTOR3(kFaceX + kFaceStep * static_cast<float>(i), kFaceY, 0));
            faceIcon.Render();
        }
        if (blinkVisible) {
            // The lost face stands in the slot just after the remaining ones, where it was before
            // the burn.
            lostFaceIcon.SetPosition(D3DXVECTOR3(kFaceX + kFaceStep * static_cast<float>(remaining), kFaceY, 0));
            lostFaceIcon.Render();
        }
        if (bossShown) {
            for (int i = 0; i < bossZones; ++i) {
                // The first bossHits zones are drawn hit and the rest are drawn whole.
                Object& icon = i < bossHits ? bossHitIcon : bossZoneIcon;
                // The row is centred on 0: with 3 zones, x is -0.13, 0 and 0.13.
                icon.SetPosition(D3DXVECTOR3(kBossStep * (static_cast<float>(i) - 0.5f * static_cast<float>(bossZones - 1)), kBossY, 0));
                icon.Render();
            }
        }
    }
    RenderWelcome(view);
}

void BoilerHud::ReloadEffects() {
    ReloadClockEffects();
    faceIcon.ReloadEffects();
    lostFaceIcon.ReloadEffects();
    bossZoneIcon.ReloadEffects();
    bossHitIcon.ReloadEffects();
}
