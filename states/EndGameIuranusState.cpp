#include "states/EndGameIuranusState.h"

#include "engine/sound/SoundManager.h"
#include "states/IuranusSceneLists.h"
#include "states/IuranusState.h"
#include "states/StateNames.h"

EndGameIuranusState endGameIuranusState;

EndGameIuranusState::EndGameIuranusState()
    : timeline({"to_be_continued.dds", "credits_designers.dds", "credits_programmers.dds", "credits_artists.dds",
                "credits_sound.dds"},
               {4, 11, 16, 21, 26}, 27.1f) {}

const std::string& EndGameIuranusState::GetName() { return endGameIuranusStateName; }

void EndGameIuranusState::Load() { timeline.Load(); }

void EndGameIuranusState::ReloadEffects() { timeline.ReloadEffects(); }

void EndGameIuranusState::Enter() {
    EnterMenuLike();
    timeline.Reset();
    if (SoundManager* sound = SoundManager::Existing()) sound->PlayAmbient("to_be_continued");
}

void EndGameIuranusState::Update(float dt) { UpdateMenuLike(dt); }

void EndGameIuranusState::OnFadeInEnded() { timeline.Start(); }

void EndGameIuranusState::UpdateIdle(float dt) {
    if (timeline.Advance(dt, AcceptPressed())) {
        leaving = true;
    }
}

void EndGameIuranusState::SwitchAway() { SwitchToState(endIuranusToMenuStateName); }

void EndGameIuranusState::RenderOpaque() { IuranusState::RenderOpaqueScene(); }

void EndGameIuranusState::RenderTransparent() { IuranusSceneLists::RenderTransparent(true, false); }

void EndGameIuranusState::RenderContent() { timeline.Draw(); }
