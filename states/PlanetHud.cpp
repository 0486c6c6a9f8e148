#include "states/PlanetHud.h"

#include "engine/app/Game.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/logic/TimerManager.h"
#include "states/ScreenIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kWelcomeSeconds = 4;
constexpr float kTimeX = 0.85f;
constexpr float kTimeY = 0.86f;
constexpr float kTimeSize = 0.065f;
// The welcome banner's band (a picture four times as wide as high) along
// the foot of the screen, 0.75 of the screen's height wide: the hero, drawn
// in the middle, and what is round him stay in view, and the way ahead is
// up the screen, away from it. Its fade draws a square one screen high,
// which this scales to the band and lowers.
constexpr float kBannerWidth = 0.75f;
constexpr float kBannerHeight = kBannerWidth / 4;
constexpr float kBannerFoot = 0.05f;  // half screen heights between its foot and the screen's

}  // namespace

std::string ClockText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

void ReadTimerSeconds(const std::string& timerName, int& seconds) {
    if (const Timer* timer = TimerManager::Instance()->FindTimer(timerName)) {
        seconds = static_cast<int>(timer->duration - timer->elapsed);
    }
}

void PlanetHud::StartWelcome() {
    welcomeDuration = kWelcomeSeconds;
    welcomeElapsed = 0;
    welcomeAlpha = 0;
}

void PlanetHud::LoadClock(const std::string& bannerTexture) {
    PlaceScreenIcon(*this, "seconds_counter.dds", 0.87f, 0.82f, 0.13f, 0.13f);
    timeRenderer.Init();
    welcomeBanner.Init(bannerTexture);
    D3DXMATRIX scale, lower;
    D3DXMatrixScaling(&scale, kBannerWidth, kBannerHeight, 1);
    D3DXMatrixTranslation(&lower, 0, -1 + kBannerFoot + kBannerHeight, 0);
    welcomeBanner.transform = scale * lower;
}

void PlanetHud::ReadTimeout(const std::string& timerName) { ReadTimerSeconds(timerName, secondsLeft); }

void PlanetHud::UpdateWelcome(float dt) {
    if (welcomeElapsed >= welcomeDuration) {
        return;
    }
    welcomeElapsed += dt;
    const float c = welcomeElapsed;
    if (c >= 0 && c <= 3) {
        welcomeAlpha = std::min(c, 1.0f);
    } else if (c > 3 && c <= 4) {
        welcomeAlpha = std::clamp(1 - (c - 3), 0.0f, 1.0f);
    }
}

HudTimeLayout PlanetHud::NextTimeLayout(float now, bool inPlayState) {
    if (secondsLeft > 20) {
        return {kTimeX, kTimeY, kTimeSize, false};
    }
    const float p = std::sin(10 * now);
    HudTimeLayout layout{kTimeX - 0.02f * p, kTimeY, kTimeSize + 0.01f * p, false};
    layout.beep = p > 0.8f && previousPulse <= 0.8f && inPlayState;
    previousPulse = p;
    return layout;
}

void PlanetHud::RenderClock(const std::string& playState) {
    Object::Render();
    const bool inPlayState = currentState && currentState->GetName() == playState;
    const HudTimeLayout layout = NextTimeLayout(totalTime, inPlayState);
    if (layout.beep) {
        SoundManager::Instance()->PlaySample("timeout_beep");
    }
    timeRenderer.Render(layout.x, layout.y, layout.size, layout.size, "%s", ClockText(secondsLeft).c_str());
}

void PlanetHud::RenderWelcome(HudView view) {
    if (view == HudView::Play && welcomeElapsed < welcomeDuration && welcomeAlpha > 0) {
        welcomeBanner.Draw(welcomeAlpha * 0.7f);
    }
}

void PlanetHud::ReloadClockEffects() {
    Object::ReloadEffects();
    timeRenderer.ReloadEffect();
    welcomeBanner.ReloadEffect();
}
