// What both planet HUDs share: the record is the seconds-counter icon
// itself, with the time left on the planet's time-out timer (pulsing, and
// beeping in the play state, in the last 20 seconds) and the welcome
// banner that fades in and out when the planet is entered. Drawn under the
// orthogonal camera with alpha blending on (the HUD pass sets it).
#pragma once

#include "engine/screen/Fade.h"
#include "engine/text/UINumberRender.h"
#include "world/objects/Object.h"

#include <string>

// Where the time is drawn this frame, and whether the beep sounds.
struct HudTimeLayout {
    float x = 0;
    float y = 0;
    float size = 0;
    bool beep = false;
};

// What a HUD is drawn under: the play itself, or the pause or game-over
// screen, whose title and choices take the middle of the screen.
enum class HudView { Play, Paused, GameOver };

// "m:ss" of whole seconds.
std::string ClockText(int seconds);

class PlanetHud : public Object {
public:
    // The HUD of the play.
    void Render() override { RenderView(HudView::Play); }
    // Under a pause or game-over screen the welcome banner, which stands
    // still there, is left out.
    virtual void RenderView(HudView view) = 0;
    // Sets the welcome banner going: 4 seconds from now (the planet's init
    // state does this when it is left).
    void StartWelcome();
    // The time's place and size at `now`: steady above 20 seconds left,
    // else pulsing; the beep when the pulse crosses 0.8 upwards in the play
    // state. Moves the previous pulse on only while pulsing.
    HudTimeLayout NextTimeLayout(float now, bool inPlayState);

    UINumberRender timeRenderer;
    int secondsLeft = 0;
    float welcomeAlpha = 0;
    float welcomeDuration = 0;
    float welcomeElapsed = 0;
    TextureFade welcomeBanner;
    float previousPulse = 1;

protected:
    // The seconds icon, the time renderer and the banner with its picture.
    void LoadClock(const std::string& bannerTexture);
    // Whole seconds left on the timer, when it exists.
    void ReadTimeout(const std::string& timerName);
    // Fades in over the first second, stays until 3, fades out by 4.
    void UpdateWelcome(float dt);
    // The icon and the time; the beep only while the named play state is current.
    void RenderClock(const std::string& playState);
    // Only over the play.
    void RenderWelcome(HudView view);
    void ReloadClockEffects();
};

// Whole seconds left on the named timer (truncated toward zero); `seconds`
// unchanged when there is no such timer.
void ReadTimerSeconds(const std::string& timerName, int& seconds);
