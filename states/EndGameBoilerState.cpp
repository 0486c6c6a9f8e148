#include "states/EndGameBoilerState.h"

#include "engine/camera/Camera.h"
#include "engine/sound/SoundManager.h"
#include "states/BoilerSceneLists.h"
#include "states/StateNames.h"

EndGameBoilerState endGameBoilerState;

EndGameBoilerState::EndGameBoilerState()
    : timeline({"to_be_continued.dds", "credits_designers.dds", "credits_programmers.dds", "credits_artists.dds",
                "credits_sound.dds"},
               {4, 11, 16, 21, 26}, 27.1f) {}

const std::string& EndGameBoilerState::GetName() { return endGameBoilerStateName; }

void EndGameBoilerState::Load() { timeline.Load(); }

void EndGameBoilerState::ReloadEffects() { timeline.ReloadEffects(); }

void EndGameBoilerState::Enter() {
    if (currentCamera) currentCamera->UseDummyController();
    EnterMenuLike();
    timeline.Reset();
    if (SoundManager* sound = SoundManager::Existing()) sound->PlayAmbient("to_be_continued");
}

void EndGameBoilerState::Update(float dt) { UpdateMenuLike(dt); }

void EndGameBoilerState::OnFadeInEnded() { timeline.Start(); }

void EndGameBoilerState::UpdateIdle(float dt) {
    if (timeline.Advance(dt, AcceptPressed())) {
        leaving = true;
    }
}

void EndGameBoilerState::SwitchAway() { SwitchToState(endBoilerToMenuStateName); }

void EndGameBoilerState::RenderOpaque() {
    BoilerSceneLists::OpaqueParts parts;
    parts.animatedObjects = false;
    BoilerSceneLists::RenderOpaque(parts);
}

void EndGameBoilerState::RenderTransparent() {
    BoilerSceneLists::TransparentParts parts;
    parts.shadows = false;
    parts.lavaDistortion = false;
    BoilerSceneLists::RenderTransparent(parts);
}

void EndGameBoilerState::RenderContent() { timeline.Draw(); }
