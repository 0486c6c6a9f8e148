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
