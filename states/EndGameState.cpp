/*
 * Shared closing pages: a five-page timeline run through the menu-like flow. The timeline starts
 * when the fade-in ends and advances in the idle update until it ends or an accept arrives.
 * SwitchAway then moves to the menu-flight state named at construction.
 */
#include "states/EndGameState.h"

#include "engine/sound/SoundManager.h"

EndGameState::EndGameState(const std::string& menuFlightState)
    : timeline({"to_be_continued.dds", "credits_designers.dds", "credits_programmers.dds", "credits_artists.dds",
                "credits_sound.dds"},
               {4, 11, 16, 21, 26}, 27.1f),
      menuFlight(menuFlightState) {}

void EndGameState::Load() { timeline.Load(); }

void EndGameState::ReloadEffects() { timeline.ReloadEffects(); }

void EndGameState::Enter() {
    EnterMenuLike();
    timeline.Reset();
    if (SoundManager* sound = SoundManager::Existing()) sound->PlayAmbient("to_be_continued");
}

void EndGameState::Update(float dt) { UpdateMenuLike(dt); }

void EndGameState::OnFadeInEnded() { timeline.Start(); }

void EndGameState::UpdateIdle(float dt) {
    if (timeline.Advance(dt, AcceptPressed())) {
        leaving = true;
    }
}

void EndGameState::SwitchAway() { SwitchToState(menuFlight); }

void EndGameState::RenderContent() { timeline.Draw(); }
